#pragma once

#include <lumora/foundation/core/Version.h>

#include <cstdint>

namespace lumora::zandel {

/// The content version stamps at which the stored format changed, each named after what it brought.
struct ContentStamp {
    enum Enum : uint32_t {
        FontLibrary = 2,
        TopDownTextures = 3,
        SpriteVertices = 3,
        Revision = 4,
        StaticMeshLibrary = 4,
        PackedSpriteVertices = 5,
        MeshLibrary = 6,
        CameraPivot = 7,
        MaterialInstances = 8,
        CommonMeshIndices = 9,
        EasingOnAllTracks = 10,
        TrackDefaults = 11,
        SpriteVertexLists = 14,
        VariableBoneNames = 15,
        TextureOpacity = 17,
        OpaqueRegions = 17,
        NinePatchInfoLibrary = 18,
    };
};

} // namespace lumora::zandel
