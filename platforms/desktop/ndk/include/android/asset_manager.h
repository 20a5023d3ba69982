#pragma once

#include <cstddef>
#include <sys/types.h>

// The assets of a package, which on a desktop are the files below one folder.

extern "C" {

struct AAssetManager;
struct AAsset;

enum { AASSET_MODE_UNKNOWN = 0 };

/// Null for what is no file below the manager's folder, for an absolute name and for one that contains "..".
AAsset* AAssetManager_open(AAssetManager* manager, const char* name, int mode);

off_t AAsset_getLength(AAsset* asset);
/// The whole content, valid until the asset is closed. It is aligned to at least 4 bytes, unless the name ends in
/// ".unaligned": such an asset lies as in a package that was never aligned.
const void* AAsset_getBuffer(AAsset* asset);
/// Reads on from where the last read ended. Answers the number of bytes: 0 at the end, negative on failure.
int AAsset_read(AAsset* asset, void* buffer, size_t count);
void AAsset_close(AAsset* asset);
}
