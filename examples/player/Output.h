#pragma once

#include <lumora/render/device/GraphicsDevice.h>

#include <cstdio>

// Both answer false on failure, with the reason in `errno` when it was the system's.

namespace player {

/// Prints a line for each node of the tree, depth first. A tab or line break in a name is written as \t, \n or \r.
bool DumpTree(const lumora::zandel::Node& root, std::FILE* stream);

/// Prints a line for each hit, in order: the node's path, and the point in the node's own space.
bool PrintHits(const lumora::List<lumora::zandel::SelectionPoint>& hits, std::FILE* stream);

/// Writes what the device shows, as an RGB image of 8 bits a channel.
bool WritePng(lumora::zandel::GraphicsDevice& device, const char* path);

} // namespace player
