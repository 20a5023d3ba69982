#pragma once

#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/scene/nodes/ISoundPlayer.h>
#include <lumora/scene/nodes/Node.h>
#include <lumora/scene/nodes/SoundClip.h>

namespace lumora::zandel {

/// A node that plays a `SoundClip` through the platform's player, which it makes when it is first loaded.
///
/// This platform's player refuses every clip. So `Load` answers false, and a timeline leaves its sounds out.
class ZANDEL_API Sound : public Node {
    ZANDEL_REFLECT(Sound, Node)

public:
    /// As `SoundClipID`: none.
    static constexpr unsigned int NoClip = 0;

    Sound();
    /// The copy looks its clip up anew, and has no player.
    Sound(const Sound& other);
    ~Sound() override;

    /// Answers whether the player took the clip; false without a clip.
    bool Load(Deserializer& reader) override;
    void Emit(MemoryTracer* tracer) override;

    /// These five pass on the player's answer; false without a player.
    virtual bool Play();
    virtual bool Pause();
    virtual bool Rewind();
    virtual bool IsPlaying();
    virtual bool IsPaused();

    virtual SoundClip* GetSoundClip() { return m_clip.Get(); }
    /// Null is ignored.
    virtual void SetSoundClip(SoundClip* clip);

    RealProperty Volume{1.0f};
    /// The clip's key in the current sound-clip library.
    ExtendedProperty<unsigned int> SoundClipID{NoClip};
    using Properties =
        PropertyTable<PropertyRow<"Volume"_id, &Sound::Volume>, PropertyRow<"SoundClipID"_id, &Sound::SoundClipID>>;

protected:
    void RegisterProperties() override;
    /// Starts the sound whenever it is not playing. A timeline's update does not come here.
    void InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                        bool synchronous) override;

private:
    void RegisterSoundProperties();
    void LookUpClip();

    Ref<SoundClip> m_clip;
    ScopedPointer<ISoundPlayer> m_player;
};

} // namespace lumora::zandel
