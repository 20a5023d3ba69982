#pragma once

#include <lumora/foundation/core/Export.h>

namespace lumora::zandel {

/// The platform's player for one clip. Each operation answers whether it succeeded, or holds.
class ZANDEL_API ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;

    virtual bool Play() = 0;
    virtual bool Pause() = 0;
    virtual bool Rewind() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsPaused() = 0;
    /// Takes the encoded audio, which stays the caller's.
    virtual bool Load(const void* data, unsigned int size) = 0;
};

/// A new player, which the caller owns. This platform's plays nothing, and answers false to everything.
ZANDEL_API ISoundPlayer* CreateSoundPlayer();

} // namespace lumora::zandel
