/*
 * Checks keyed content libraries at two levels: a small library of named words shows the rules for
 * loading, adding, finding, collecting and saving, and the library manager shows how nine real
 * libraries are stored together. Input is built as bytes with the tag helpers and loaded through a
 * record reader. The result is mostly judged by saving again and comparing bytes, so lost, extra
 * or reordered entries fail alike. The manager tests share one instance, whose current set of
 * libraries depends on a flag in the host.
 */
#include "support/ContentBytes.h"
#include "support/EngineTest.h"
#include "support/TraceCapture.h"

#include <lumora/render/textures/TextureLibrary.h>
#include <lumora/scene/content/LibraryDefinitions.h>
#include <lumora/scene/content/LibraryManager.h>

#include <thread>

namespace lumora::zandel {
namespace {

using namespace test;
using namespace test::content;

/// A resource that is known by name and can be told to fail.
struct Word : Referenced {
    const String& GetID() const { return name; }
    bool Load(Deserializer& reader)
    {
        // Both attributes are required, so an entry that lacks either one fails to load.
        return reader.ReadAttribute("Name"_id, name) && reader.ReadAttribute("Value"_id, value);
    }

    bool Save(Serializer& writer)
    {
        ScopedTag tag(writer, "Any"_id, "Word"_id);
        return writer.WriteAttribute("Name"_id, name) && writer.WriteAttribute("Value"_id, value);
    }

    String name;
    /// A negative one cannot be prepared.
    int value = 0;
};

struct WordLibrary : Library<Word, String> {
    // Must be the hash of the tag that the tests wrap the entries in, since the library is stored
    // under it.
    uint32_t GetTypeHash() const override { return "Words"_id; }
    bool PrepareEntry(Word* word) override { return word->value >= 0; }
    void OnEntryReloaded(Word*) override { ++reloads; }

    int reloads = 0;
};

// Builds the same bytes as Word::Save, so one helper gives both the input and the expected output.
// Another `type` makes an entry that names a class this library does not hold.
Bytes WordTag(std::u16string_view name, int value, const char* type = "Word")
{
    return Tag("Any", type, Attribute("Name", Utf16(name)) + Attribute("Value", Raw(value)));
}

Ref<Word> MakeWord(const String& name, int value = 0)
{
    const auto word = MakeRef<Word>();
    word->name = name;
    word->value = value;
    return word;
}

class LibraryTest : public EngineTest {
protected:
    // Entries are created from the class name in their tag, so Word has to be registered before a
    // load.
    LibraryTest() { ClassFactory::Instance()->AddType(new ClassContainerT<Word>(u"Word")); }

    bool Load(const Bytes& entries, bool reload = false)
    {
        const auto reader = OpenRecords(Tag("Words", entries));
        const bool loaded = words.Load(*reader, true, reload);
        // Checked after a failed load as well: one that stops at a bad entry must still leave the
        // reader at depth 1.
        EXPECT_EQ(reader->GetDepth(), 1u);
        return loaded;
    }

    WordLibrary words;
};

TEST_F(LibraryTest, LoadPassesOverWhatItCannotUseAndSavesTheRestInOrder)
{
    EXPECT_EQ(SavedBy(words), Tag("Words"));

    const TraceCapture traces;
    // Of seven entries two survive. The second is of an unknown class, the third of a wrong one,
    // the fourth has no attributes, the fifth repeats the key "b" and loses to the first, and the
    // sixth cannot be prepared. The load still succeeds, and the order stays b, a as stored, not
    // sorted.
    EXPECT_TRUE(Load(WordTag(u"b", 1) + WordTag(u"unregistered", 2, "Nothing") + WordTag(u"wrong kind", 3, "Texture") +
                     Tag("Any", "Word", "") + WordTag(u"b", 4) + WordTag(u"unprepared", -1) + WordTag(u"a", 5)));

    EXPECT_EQ(SavedBy(words), Tag("Words", WordTag(u"b", 1) + WordTag(u"a", 5)));
    EXPECT_EQ(traces.Count("[Library] - Unable to prepare entry in library, skipping.\n"), 1);
}

TEST_F(LibraryTest, LoadFailsWithoutItsTagOrAnEntrysType)
{
    EXPECT_FALSE(words.Load(*OpenRecords(""), true, false));
    // An entry without a type ends the load: "a" came before it and stays, "b" comes after it and
    // is not read.
    EXPECT_FALSE(Load(WordTag(u"a", 1) + Tag("Any") + WordTag(u"b", 2)));
    EXPECT_EQ(SavedBy(words), Tag("Words", WordTag(u"a", 1)));
}

TEST_F(LibraryTest, ReloadKeepsTheHeldObject)
{
    ASSERT_TRUE(Load(WordTag(u"a", 1)));
    const Ref<Word> held = words.Find(u"a");

    // The entry "a" is read into the object that is already held, so its value changes from 1 to 2
    // behind the same pointer. "b" is new and does not count as a reload.
    EXPECT_TRUE(Load(WordTag(u"a", 2) + WordTag(u"b", 3), true));
    EXPECT_EQ(words.Find(u"a"), held);
    EXPECT_EQ(held->value, 2);
    EXPECT_EQ(words.reloads, 1);

    // Unlike in a first load, an entry that can no longer be prepared makes a reload fail. It also
    // leaves the library, so `held` is the last reference.
    EXPECT_FALSE(Load(WordTag(u"a", -1), true));
    EXPECT_TRUE(held->IsUnique());
    EXPECT_EQ(SavedBy(words), Tag("Words", WordTag(u"b", 3)));
}

TEST_F(LibraryTest, ARefusedEntryIsNotReferenced)
{
    const auto twin = MakeWord(u"a");
    const auto unprepared = MakeWord(u"b", -1);
    // The temporary reference ends with this statement, so from here on the library alone keeps
    // the word alive, and its key "a" is taken when `twin` arrives.
    EXPECT_TRUE(words.Add(MakeWord(u"a").Get(), true));
    EXPECT_FALSE(words.Add(nullptr, true));
    EXPECT_FALSE(words.Add(twin.Get(), true));
    EXPECT_FALSE(words.Add(unprepared.Get(), true));
    EXPECT_TRUE(twin->IsUnique() && unprepared->IsUnique());
    // The flag asks for preparation. Without it the word that was just refused is accepted.
    EXPECT_TRUE(words.Add(unprepared.Get(), false));
}

TEST_F(LibraryTest, FindsEveryKeyThroughGrowthRemovalAndCollection)
{
    constexpr int Count = 1000;
    const auto name = [](int i) { return String::Format(u"%d", i); };

    std::vector<Ref<Word>> used;
    for (int i = 0; i < Count; ++i) {
        const auto word = MakeWord(name(i), i);
        ASSERT_TRUE(words.Add(word.Get(), true));
        // Every third word is held here as well, 334 in all, and those are the ones a collection
        // has to spare.
        if (i % 3 == 0)
            used.push_back(word);
    }
    // Word 3 is still held in `used`, so its absence later is due to this removal and not to the
    // collection. Removing an unknown key must change nothing.
    words.Remove(u"3");
    words.Remove(u"absent");
    words.GarbageCollection(false);

    // Steps through the entry list next to the ascending keys, which proves that removals keep the
    // order of insertion. It advances only when a word is found with the right value, because the
    // condition below short-circuits, and ends at 333.
    uint32_t position = 0;
    for (int i = 0; i < Count; ++i) {
        const Ref<Word> word = words.Find(name(i));
        ASSERT_EQ(bool(word), i % 3 == 0 && i != 3) << i;
        ASSERT_TRUE(!word || (word->value == i && word == words.GetEntries()[position++]));
    }
    EXPECT_EQ(words.GetCount(), position);

    words.Clear();
    EXPECT_FALSE(words.Find(u"0"));
    EXPECT_TRUE(used[0]->IsUnique());
}

TEST_F(LibraryTest, TheSecondaryLookupAnswersFirstAndOnlyADeepCollectionPrunesIt)
{
    const auto own = MakeWord(u"a", 1);
    words.Add(own.Get(), true);
    const auto lookup = MakeRef<SecondaryLookup<Word, String>>();
    // Only the lookup holds this word, while `own` is also held by the test. That difference
    // decides which of the two a deep collection may drop.
    lookup->items.Add({u"a", MakeWord(u"a", 2)});
    words.SetSecondaryLookup(lookup);

    words.GarbageCollection(false);
    EXPECT_EQ(words.Find(u"a")->value, 2);
    words.GarbageCollection(true);
    EXPECT_EQ(words.Find(u"a"), own);
}

TEST_F(LibraryTest, OneThreadFindsWhileAnotherAdds)
{
    // Added before the thread starts, so each lookup below must succeed, however far the other
    // thread has got.
    words.Add(MakeWord(u"first").Get(), true);
    std::thread adder([&] {
        for (int i = 0; i < 2000; ++i)
            words.Add(MakeWord(String::Format(u"%d", i)).Get(), true);
    });
    // The check must not leave the function early: destroying a thread that was not joined ends
    // the process.
    for (int i = 0; i < 2000; ++i)
        EXPECT_TRUE(words.Find(u"first"));
    adder.join();
}

class LibraryManagerTest : public HostedEngineTest {
protected:
    static Bytes Textures(uint32_t id)
    {
        return Tag("TextureLibrary", Tag("Type", "Texture", PropertyTag("ID", Raw(id))));
    }
    bool Load(const Bytes& libraries, uint32_t stamp = 18)
    {
        return manager.LoadLibraries(*OpenRecords(libraries, stamp), true, false);
    }
    bool HasTexture(uint32_t id) { return bool(manager.GetCurrentTextureLibrary()->Find(id)); }

    // The instance outlives a single test, so what a test loads is not tied to this fixture's
    // lifetime.
    LibraryManager& manager = *LibraryManager::Instance();
};

TEST_F(LibraryManagerTest, SavesAllNineTagsInOrder)
{
    EXPECT_EQ(Saved([&](Serializer& writer) { return manager.SaveLibraries(writer); }), WithAllLibraries());
}

TEST_F(LibraryManagerTest, TheStampDecidesWhichTagsAreRequired)
{
    // Both bounds are inclusive. StaticMeshLibrary, for example, may be missing at stamp 3, is
    // required at 4 and 5, and may be missing again from 6 on.
    const struct {
        const char* name;
        uint32_t first, last;
    } required[] = {{"TextureLibrary", 0, 18}, {"FontLibrary", 2, 18},      {"StaticMeshLibrary", 4, 5},
                    {"FontTTFLibrary", 0, 18}, {"SoundClipLibrary", 0, 18}, {"NinePatchInfoLibrary", 18, 18}};

    for (const auto& missing : required) {
        Bytes others;
        // Leaves out one tag at a time, told apart by the address of its row. The others are
        // present at every stamp, so only the missing one can fail the load.
        for (const auto& library : required)
            others += &library != &missing ? Tag(library.name) : "";
        for (uint32_t stamp = 0; stamp <= 18; ++stamp)
            EXPECT_EQ(Load(others, stamp), stamp < missing.first || stamp > missing.last) << missing.name << stamp;
    }

    // The load fails for want of the later libraries, but the textures read before that stay.
    EXPECT_FALSE(Load(Textures(1)));
    EXPECT_TRUE(HasTexture(1));
}

TEST_F(LibraryManagerTest, ContentOfEveryStampIsSavedAsTheCurrentOne)
{
    // `opacity` stands for the two trailing fields that the stored texture lacks and the saved one
    // gains.
    const auto texture = [](const Bytes& opacity) {
        const Bytes one = Raw(1);
        return Tag("Type", "Texture",
                   PropertyTag("ID", Raw(7)) + PropertyTag("Name", "") + PropertyTag("Width", one) +
                       PropertyTag("Height", one) + PropertyTag("SourceWidth", one) + PropertyTag("SourceHeight", one) +
                       PropertyTag("Format", Raw(6)) + PropertyTag("Pixels", "rgb\xFF") +
                       PropertyTag("Levels", Raw(1, 1, 0, 4)) + PropertyTag("DisableCompression", Raw(true)) +
                       PropertyTag("AssetName", Utf16(u"")) + PropertyTag("Premultiply", Raw(false)) + opacity);
    };
    const Bytes peer = Attribute("PeerID", Raw(Hash("p"))) + Attribute("PeerOutputID", Raw(Hash("Variable_Out")));
    const Bytes block = Tag("MaterialBlock", "MaterialBlock_VertexGlobalVariable<Vector4>",
                            Attribute("Name", Utf16(u"p")) + Attribute("PersistentProperties", Raw(true)));
    const Bytes materials = Tag(
        "MaterialLibrary", Tag("Material", "Material",
                               PropertyTag("ID", Raw(9)) + block + Tag("Position_In", peer) + Tag("Color_In", peer)));
    const Bytes stored = WithAllLibraries(materials + Tag("StaticMeshLibrary") + Tag("TextureLibrary", texture("")));

    for (uint32_t stamp = 0; stamp <= 18; ++stamp) {
        // Where the stored texture does not say whether it is opaque, stamps below 17 yield true
        // and later ones false.
        const Bytes opacity = PropertyTag("FullyOpaque", Raw(stamp < 17)) + Attribute("DataDecompressedSize", Raw(0));
        ASSERT_TRUE(Load(stored, stamp)) << stamp;
        EXPECT_EQ(Saved([&](Serializer& writer) { return manager.SaveLibraries(writer); }),
                  Tag("TextureLibrary", texture(opacity)) + Tag("FontLibrary") + Tag("FontTTFLibrary") +
                      Tag("SoundClipLibrary") + Tag("SkeletonLibrary") + Tag("SkeletalAnimationLibrary") +
                      Tag("MeshLibrary") + materials + Tag("NinePatchInfoLibrary"))
            << stamp;
        // Without this the next stamp would meet IDs that are already loaded.
        manager.ClearCurrentLibraries();
    }
}

TEST_F(LibraryManagerTest, AnEntryOfAnyOtherClassIsPassedOverInEveryLibrary)
{
    const Bytes strangers = Tag("Type", "Timeline", "") + Tag("Type", "Text", "") + Tag("Type", "ParticleSystem", "") +
                            Tag("Type", "MaterialConfig", "") + Tag("Type", "MaterialBlock_Blender", "") +
                            Tag("Type", "ShaderPolicyManager", "") + Tag("Type", "VertexData", "");
    Bytes libraries;
    for (const char* name : {"Texture", "Font", "FontTTF", "SoundClip", "Skeleton", "SkeletalAnimation", "Mesh",
                             "Material", "NinePatchInfo"})
        libraries += Tag(name + Bytes("Library"), strangers);

    EXPECT_TRUE(Load(libraries));
    EXPECT_EQ(Saved([&](Serializer& writer) { return manager.SaveLibraries(writer); }), WithAllLibraries());
}

TEST_F(LibraryManagerTest, TheHostChoosesTheSet)
{
    ASSERT_TRUE(Load(WithAllLibraries(Textures(1))));
    // Switching the flag swaps the whole set: texture 1 is out of sight, not lost, and returns
    // once the flag is reset.
    host.secondContext = true;
    ASSERT_TRUE(Load(WithAllLibraries(Textures(2))));
    EXPECT_TRUE(HasTexture(2) && !HasTexture(1));

    manager.ClearCurrentLibraries();
    EXPECT_FALSE(HasTexture(2));
    host.secondContext = false;
    EXPECT_TRUE(HasTexture(1));
}

TEST_F(LibraryManagerTest, CollectsAndClearsBothSets)
{
    host.secondContext = true;
    // The second load adds to the same set, which then holds textures 1 and 2.
    ASSERT_TRUE(Load(WithAllLibraries(Textures(1))) && Load(WithAllLibraries(Textures(2))));
    TextureLibrary& second = *manager.GetCurrentTextureLibrary();
    const Ref<Texture> used = second.Find(2);
    // Switched back before collecting, so both calls below have to reach a set that is not the
    // current one.
    host.secondContext = false;

    manager.GarbageCollection(false);
    EXPECT_EQ(second.GetEntries(), List<Texture*>{used.Get()});
    manager.ClearAllLibraries();
    EXPECT_EQ(second.GetCount(), 0u);
}

} // namespace
} // namespace lumora::zandel
