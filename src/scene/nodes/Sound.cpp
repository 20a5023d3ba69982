/*
 * Plays a clip from the current sound clip library through a player. Load makes the player, finds
 * the clip by SoundClipID and hands its waveform over; after that each update starts the player
 * whenever it is not playing. The playback methods return false while there is no player.
 */
#include <lumora/scene/nodes/Sound.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/scene/content/LibraryManager.h>

namespace lumora::zandel {

Sound::Sound()
{
    RegisterSoundProperties();
}

Sound::Sound(const Sound& other) : Node(other)
{
    // The properties come first, because LookUpClip reads the copied SoundClipID. The player is
    // not taken over from the other node.
    Properties::Copy(*this, other);
    RegisterSoundProperties();
    LookUpClip();
}

Sound::~Sound() = default;

void Sound::RegisterProperties()
{
    Node::RegisterProperties();
    RegisterSoundProperties();
}

void Sound::RegisterSoundProperties()
{
    Properties::Register(*this, m_propertyList);
}

void Sound::LookUpClip()
{
    if (SoundClipID.GetValue() != NoClip)
        m_clip = LibraryManager::Instance()->GetCurrentSoundClipLibrary()->Find(SoundClipID);
}

void Sound::SetSoundClip(SoundClip* clip)
{
    // Null keeps the present clip. Neither SoundClipID nor what the player has loaded changes
    // here.
    if (clip)
        m_clip = clip;
}

bool Sound::Load(Deserializer& reader)
{
    if (!m_player)
        m_player.Reset(CreateSoundPlayer());
    if (!m_player || !Node::Load(reader))
        return false;

    LookUpClip();
    if (!m_clip)
        return false;

    const Binary& waveform = m_clip->Waveform;
    return m_player->Load(waveform.GetData(), waveform.GetSize());
}

void Sound::Emit(MemoryTracer* tracer)
{
    Node::Emit(tracer);
    tracer->EmitTag(Sound::GetClassName(), TagType::ClassName);
    tracer->EmitObject(m_clip.Get());
}

void Sound::InternalUpdate(GraphicsDevice&, const RealFloat&, const RealFloat&, bool)
{
    if (!IsPlaying())
        Play();
}

bool Sound::Play()
{
    return m_player && m_player->Play();
}

bool Sound::Pause()
{
    return m_player && m_player->Pause();
}

bool Sound::Rewind()
{
    return m_player && m_player->Rewind();
}

bool Sound::IsPlaying()
{
    return m_player && m_player->IsPlaying();
}

bool Sound::IsPaused()
{
    return m_player && m_player->IsPaused();
}

} // namespace lumora::zandel
