#include <lumora/scene/nodes/ISoundPlayer.h>

namespace lumora::zandel {

namespace {

/// The platform has no audio output.
class AudioPlayer final : public ISoundPlayer {
public:
    bool Play() override { return false; }
    bool Pause() override { return false; }
    bool Rewind() override { return false; }
    bool IsPlaying() override { return false; }
    bool IsPaused() override { return false; }
    bool Load(const void*, unsigned int) override { return false; }
};

} // namespace

ISoundPlayer* CreateSoundPlayer()
{
    return new AudioPlayer;
}

} // namespace lumora::zandel
