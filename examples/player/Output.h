#pragma once

#include "Frame.h"

#include <lumora/render/device/GraphicsDevice.h>

#include <cstdio>
#include <string>
#include <vector>

// Both answer false on failure, with the reason in `errno` when it was the system's.

namespace player {

/// The back-end library that draws on the device, by the name that the engine loads it by ("zandelGLES20" or
/// "zandelGraphics"); empty when the device is the engine's own.
std::string GetBackendName(const lumora::zandel::GraphicsDevice& device);

/// Prints a line for each node of the tree, depth first. A tab or line break in a name is written as \t, \n or \r.
bool DumpTree(const lumora::zandel::Node& root, std::FILE* stream);

/// Prints a line for each hit, in order: the node's path, the point in the node's own space, and the rectangle of the
/// surface that holds its hit area.
bool PrintHits(const std::vector<Hit>& hits, std::FILE* stream);

/// What a surface showed: red, green and blue bytes from the top row down. Empty when the device could not tell.
struct Picture {
    std::vector<unsigned char> rgb;
    int width = 0;
    int height = 0;
};

Picture ReadPicture(lumora::zandel::GraphicsDevice& device);
/// As an RGB image of 8 bits a channel.
bool WritePng(const Picture& picture, const char* path);
/// Writes what the device shows.
inline bool WritePng(lumora::zandel::GraphicsDevice& device, const char* path)
{
    return WritePng(ReadPicture(device), path);
}

/// Tints each area of `picture` in which a touch names one node (`MapHits`) in a colour of the node's own, outlined,
/// and prints a line for each node, in the order of the map: its path and its colour.
void PaintHitAreas(Picture& picture, const std::vector<const lumora::zandel::Node*>& map, std::FILE* legend);

} // namespace player
