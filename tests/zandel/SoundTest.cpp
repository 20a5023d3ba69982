#include "support/EngineTest.h"
#include "support/SceneBuilder.h"
#include "support/TimelineFiles.h"

#include <lumora/scene/nodes/Sound.h>

namespace lumora::zandel {
namespace {

using namespace test;
using namespace test::content;

class SoundTest : public EngineTest {
protected:
    static Bytes SoundTag(uint32_t clip)
    {
        return NodeTag("Sound", u"sound", PropertyTag("Volume", Raw(0.5f)) + PropertyTag("SoundClipID", Raw(clip)));
    }

    const Ref<Timeline> timeline = LoadTimeline(
        *OpenFile(TimelineFile(NodeTag("Timeline", u"root", SoundTag(7) + SoundTag(8) + NodeTag("Null", u"after")),
                               ClipLibraryTag(7, "wave"))),
        true);
};

TEST_F(SoundTest, NoSoundLoadsSoATimelineLeavesThemOut)
{
    EXPECT_EQ(ChildNames(*timeline), "after");

    for (const uint32_t clip : {0, 7, 8}) {
        Sound sound;
        EXPECT_FALSE(sound.Play() || sound.Pause() || sound.Rewind() || sound.IsPlaying() || sound.IsPaused());
        EXPECT_FALSE(sound.Load(*Open(SoundTag(clip))));
        EXPECT_EQ(sound.Volume.GetValue(), 0.5f);
        EXPECT_EQ(sound.GetSoundClip() != nullptr, clip == 7);
    }
}

TEST_F(SoundTest, ACopyLooksItsClipUpAgain)
{
    Sound sound;
    const Ref<SoundClip> own = new SoundClip;
    sound.SetSoundClip(own.Get());
    sound.SetSoundClip(nullptr);
    EXPECT_EQ(sound.GetSoundClip(), own.Get());
    EXPECT_EQ(Sound(sound).GetSoundClip(), nullptr);

    sound.SoundClipID = 7;
    const Ref<Sound> clone = zandel_cast<Sound>(sound.Clone());
    ASSERT_TRUE(clone->GetSoundClip());
    EXPECT_EQ(clone->GetSoundClip()->GetID(), 7u);
    EXPECT_EQ(SavedBy(*clone), SavedBy(sound));
}

TEST_F(SoundTest, AClipIsStoredWithItsFourProperties)
{
    const Bytes tag = Tag("Type", "SoundClip",
                          PropertyTag("Name", Utf16(u"click")) + PropertyTag("Format", Raw(3)) +
                              PropertyTag("Waveform", "wave!") + PropertyTag("ID", Raw(9)));
    SoundClip clip;
    EXPECT_EQ(clip.Format.GetValue(), -1);
    ASSERT_TRUE(clip.Load(*Open(tag)));
    EXPECT_EQ(SavedBy(clip), tag);
}

} // namespace
} // namespace lumora::zandel
