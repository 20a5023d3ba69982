/*
 * Builds serialised material graphs as byte strings, loads them, and checks the result by saving
 * it again, looking blocks up or asking for a configuration. The constants describe one small
 * graph: a shared vertex variable feeds the position, and a chooser between a red literal and that
 * variable feeds the colour. Ladder makes deep graphs whose number of paths doubles with each
 * further block. Other tests wire blocks by hand and call Init. Saving writes the reached blocks
 * in a fixed order, so one comparison of saved bytes covers content, wiring and order.
 */
#include "MaterialFixture.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/diagnostics/MemoryTracer.h>

namespace lumora::test {
namespace {

using MaterialGraph = EngineTest;

// These constants are built from one another and are initialised in order of definition, so
// FromShared has to precede Pick, and Simple has to come last.
const Bytes Shared = BlockTag("VertexGlobalVariable<Vector4>", "shared");
const Bytes FromShared = Peer("shared", "Variable_Out");
const Bytes Red = BlockTag("Literal<Color>", "red", Attribute("Value", Raw(1.0f, 0.0f, 0.0f, 1.0f)));
const Bytes Pick = ChooserTag("pick", Peer("red", "Value_Out"), FromShared);
const Bytes FromPick = Peer("pick", "Result_Out");
// The blocks stand in the order in which saving writes them, so a material loaded from Simple also
// saves as Simple.
const Bytes Simple = MaterialTag(9, Shared + Red + Pick, FromShared, FromPick);

/// `count` blocks, each of which reads the one before it twice.
Bytes Ladder(uint32_t count)
{
    // The shared variable counts as the first block: Ladder(3) holds shared, step1 and step2. From
    // step2 there are 2 * 2 = 4 paths back to shared, and in general 2^(count - 1).
    Bytes blocks = Shared;
    Bytes last = FromShared;
    for (uint32_t i = 1; i < count; ++i) {
        const std::string name = "step" + std::to_string(i);
        // Reads `last` by reference, so both inputs of a step must be built before `last` moves on
        // to that step's own output; otherwise the step would read itself.
        const auto input = [&](const char* pin) {
            return Tag("MaterialInput", Attribute("InputID", Raw(Hash(pin))) + last);
        };
        blocks += BlockTag("BinaryOp4", name, Attribute("Operation", Raw(0)) + input("Left_In") + input("Right_In"));
        last = Peer(name, "Result_Out");
    }
    return MaterialTag(1, blocks, last, last);
}

TEST_F(MaterialGraph, SavesWhatItReachesInFilingOrder)
{
    // Each of these is dropped for its own reason: a tag without a usable block class, a class
    // nobody knows, a literal without its value, and a block that no input leads to. None of them
    // makes the load fail.
    const Bytes skipped = Tag("MaterialBlock", "Texture", Identity("noBlock")) + BlockTag("Unheard", "unknown") +
                          BlockTag("Literal<Real>", "withoutValue") + BlockTag("Texture", "unreachable");
    // Red is stored first here but saved second. The walk starts at Position_In and files shared;
    // Color_In then leads to pick, whose inputs are filed before it, giving shared, red, pick.
    const auto material = LoadMaterial(MaterialTag(9, Red + skipped + Shared + Pick, FromShared, FromPick));
    ASSERT_TRUE(material);
    EXPECT_EQ(SavedBy(*material), Simple);

    const auto* pick = material->FindBlock<MaterialBlock_Chooser<Vector4>>("pick"_id);
    ASSERT_TRUE(pick);
    // The chooser and Position_In must meet in the same block object, not in two copies of it.
    EXPECT_EQ(pick->Choice1_In.GetPeerBlock(), material->GetBlocks()[0]);
    EXPECT_EQ(material->Position_In.GetPeerBlock(), material->GetBlocks()[0]);
    EXPECT_EQ(material->Color_In.GetPeer(), &pick->Result_Out);
    // The ID alone does not suffice: pick exists, but not as a Vector3 chooser. Red is part of the
    // saved graph, yet a lookup by ID does not return the literal.
    EXPECT_FALSE(material->FindBlock<MaterialBlock_Chooser<Vector3>>("pick"_id));
    EXPECT_FALSE(material->FindBlock<MaterialBlock_Literal<Color>>("red"_id));
}

TEST_F(MaterialGraph, ReadsTheCapitalisedIntClassesAndDoesNotCheckPinTypes)
{
    // One block feeds both position and colour, so with an integer class the load also shows that
    // an integer output may be wired to those inputs.
    const auto withType = [](const char* type) {
        const Bytes peer = Peer("n", "Variable_Out");
        return MaterialTag(1, BlockTag(type, "n", {}, true), peer, peer);
    };
    const auto material = LoadMaterial(withType("VertexGlobalVariable<Int>"));
    ASSERT_TRUE(material);
    EXPECT_EQ(SavedBy(*material), withType("VertexGlobalVariable<int>"));

    // The instance below names its material by the value 1, the ID used in withType, so the
    // material has to be in the library before the instance is loaded.
    Materials().Add(material.Get(), true);
    MaterialProperty instance;
    const Bytes value = Attribute("ID", Raw(Hash("n"))) + Attribute("VariableValue", Raw(42));
    ASSERT_TRUE(instance.Load(*OpenRecords(
        Attribute("Value", Raw(1)) +
        Tag("MaterialProperties", Tag("MaterialBlock", "MaterialBlock_VertexGlobalVariable<Int>", value)))));
    // The record spells the class with "Int" while the slot is looked up through the C++ type int;
    // both must lead to the same slot for 42 to arrive.
    EXPECT_EQ(*instance.GetValue(instance.FindSlot<MaterialBlock_VertexGlobalVariable<int>>("n"_id)), 42);
}

TEST_F(MaterialGraph, MalformedGraphsFailAloneAndSayWhy)
{
    // Feeds the colour from a local variable whose inputs are the varying part; everything around
    // them is valid, so a failure comes from those inputs.
    const auto local = [](const Bytes& inputs) {
        return MaterialTag(1, Shared + BlockTag("VertexLocalVariable<Vector4>", "local", inputs), FromShared,
                           Peer("local", "Value_Out"));
    };
    const std::string noPeer = "Material::Load - Can't find peer block for ";
    // The message gives the input's ID as the decimal hash of the pin name, because that hash is
    // what the data stores.
    const std::string noInitializer = noPeer + "input " + std::to_string(Hash("Initializer_In")) + "\n";
    // An empty trace means that the load fails silently, and the exact comparison below checks
    // that too. The second case shows that a block cannot find itself as a peer while its inputs
    // are read. Duplicate IDs fail even when, as with red here, no input leads to the blocks. The
    // last case is one block deeper than the limit.
    const struct {
        Bytes tag;
        std::string trace;
    } cases[] = {
        {local(InputTag("Initializer_In", "later")), noInitializer},
        {local(InputTag("Initializer_In", "local", "Value_Out")), noInitializer},
        {local(InputTag("Wrong_In", "shared")), ""},
        {local(InputTag("Initializer_In", "shared", "Wrong_Out")), ""},
        {local(Tag("MaterialInput", FromShared)), ""},
        {local({}), "Material::Load - Init failure\n"},
        {MaterialTag(1, Shared + Red + Red, FromShared, FromShared),
         "Material::Load - Duplicate block IDs exist in this material\n"},
        {MaterialTag(1, Shared, FromPick, FromShared), noPeer + "Position_In\n"},
        {MaterialTag(1, Shared, FromShared, FromPick), noPeer + "Color_In\n"},
        {MaterialTag(1, Shared, FromShared, Peer("shared", "Wrong_Out")), ""},
        {MaterialTag(1, Shared, FromShared, {}), ""},
        {MaterialTag(1, Tag("MaterialBlock", Identity("untyped")) + Shared, FromShared, FromShared), ""},
        {Ladder(Material::MaxGraphDepth + 1), ""},
    };

    Bytes all;
    for (const auto& [tag, trace] : cases) {
        // The number of bytes gathered so far tells the cases apart in a failure report, since it
        // grows with each case; the first one reports 0.
        SCOPED_TRACE(all.size());
        // A new capture for each case keeps the messages of earlier loads out of the comparison.
        const TraceCapture traces(false);
        EXPECT_FALSE(LoadMaterial(tag));
        EXPECT_EQ(traces.GetText(), trace);
        all += tag;
    }

    const TraceCapture quiet;
    // All the broken materials precede the good one, so the library has to step over each of them
    // and still report success, ending up with material 9 alone.
    EXPECT_TRUE(Materials().Load(*OpenRecords(Tag("MaterialLibrary", all + Simple)), true, false));
    EXPECT_EQ(Materials().GetCount(), 1u);
    EXPECT_TRUE(Materials().Find(9));
}

TEST_F(MaterialGraph, SurvivesAnyDamagedByte)
{
    const TraceCapture quiet;
    const Bytes file = File(Simple);
    for (size_t i = 0; i < file.size(); ++i) {
        // The masks flip the lowest bit, bit 4 and all eight bits, so a byte is changed slightly,
        // changed in its upper half, and inverted.
        for (const char flipped : {'\x01', '\x10', '\xff'}) {
            Bytes damaged = file;
            damaged[i] ^= flipped;
            const auto reader = OpenFile(damaged);
            const auto material = MakeRef<Material>();
            // Damage may stop the file from opening or the material from loading, and both are
            // accepted. What does load has to be complete: it must yield a configuration, and its
            // saved form must load again.
            if (reader && material->Load(*reader)) {
                EXPECT_TRUE(material->GetConfig({}));
                EXPECT_TRUE(LoadMaterial(SavedBy(*material)));
            }
        }
    }
}

TEST_F(MaterialGraph, WalksAGraphWithCountlessPathsOnce)
{
    // This is the deepest ladder that loads; one more block is refused in the malformed cases. A
    // walk that followed each path separately would visit the first block 2^(MaxGraphDepth - 1)
    // times, so merely finishing is part of the test.
    const auto material = LoadMaterial(Ladder(Material::MaxGraphDepth));
    ASSERT_TRUE(material);
    const auto config = material->GetConfig({});
    EXPECT_EQ(config->GetEnabledBlocks().GetCount(), Material::MaxGraphDepth);

    // The flags are changed directly in the records of the configuration, which hands them out as
    // const.
    auto* records = const_cast<unsigned char*>(config->GetRecords());
    material->Color_In.GetPeerBlock()->ClearEnabledFlags(records);
    material->Color_In.GetPeerBlock()->SetEnabledFlags(records, false);
    // Both calls started from the last block alone, so finding each block disabled shows that the
    // walk got down to the first.
    for (const MaterialBlock* block : material->GetBlocks())
        ASSERT_FALSE(block->IsEnabled(records));
}

TEST_F(MaterialGraph, InitRefusesAnUnfinishedGraphAndCanBeTriedAgain)
{
    const auto source = MaterialLibrary::CreateBlock<MaterialBlock_Literal<Vector4>>(u"source");
    // It has the same name as source and therefore the same ID, which makes the two clash once
    // both are reachable.
    const auto twin = MaterialLibrary::CreateBlock<MaterialBlock_Literal<Vector4>>(u"source");
    const auto chooser = MaterialLibrary::CreateChooser(u"chooser");
    chooser->Choice0_In.Connect(source->Value_Out);

    const auto material = MakeRef<Material>();
    material->Position_In.Connect(source->Value_Out);
    // Each attempt fails for a different reason: the colour is unconnected, then the chooser's
    // second choice is open, then the chooser reads itself, and finally two reachable blocks share
    // an ID.
    EXPECT_FALSE(material->Init());
    material->Color_In.Connect(chooser->Result_Out);
    EXPECT_FALSE(material->Init());
    chooser->Choice1_In.Connect(chooser->Result_Out);
    EXPECT_FALSE(material->Init());
    chooser->Choice1_In.Connect(twin->Value_Out);
    EXPECT_FALSE(material->Init());
    // A refused material is unusable everywhere: it does not save, gives no configuration and
    // cannot be set on an instance.
    EXPECT_EQ(SavedBy(*material), "failed");
    EXPECT_FALSE(material->GetConfig({}));
    EXPECT_FALSE(MaterialProperty().SetMaterial(material));

    // Neither the failed attempts nor a stopped traversal may leave marks that hide a block from the next one.
    chooser->Choice1_In.Connect(source->Value_Out);
    // The visitor returns false at once, which ends the traversal early and becomes its result.
    EXPECT_FALSE(
        material->VisitInputPeersViaTree(MaterialBlock::Visitor([](MaterialBlock*, void*) { return false; }), nullptr));
    ASSERT_TRUE(material->Init());
    // Calling Init on a finished material succeeds again, and the block list below shows that
    // nothing is filed twice.
    EXPECT_TRUE(material->Init());
    EXPECT_EQ(GetNames(material->GetBlocks()), "source chooser");
    // Repeated Init calls must not pile up references to a block.
    EXPECT_TRUE(chooser->IsUnique());
}

TEST_F(MaterialGraph, ReloadingKeepsTheGraph)
{
    const auto material = LoadMaterial(Simple);
    // The second graph has the same ID but a single block. Load reports success and leaves the
    // first graph in place.
    EXPECT_TRUE(material->Load(*Open(MaterialTag(9, Shared, FromShared, FromShared))));
    EXPECT_EQ(SavedBy(*material), Simple);
}

TEST_F(MaterialGraph, EqualityCountsBlocksButNotWiring)
{
    const auto material = LoadMaterial(Simple);
    const auto shorter = LoadMaterial(MaterialTag(9, Shared, FromShared, FromShared));
    // With the choices exchanged the filing order is still shared, red, pick, so the two materials
    // differ in wiring alone.
    const Bytes swapped = ChooserTag("pick", FromShared, Peer("red", "Value_Out"));
    const Bytes blue = BlockTag("Literal<Color>", "red", Attribute("Value", Raw(0.0f, 0.0f, 1.0f, 1.0f)));

    EXPECT_TRUE(*material == *LoadMaterial(MaterialTag(9, Shared + Red + swapped, FromShared, FromPick)));
    EXPECT_FALSE(*material == *LoadMaterial(MaterialTag(9, Shared + blue + Pick, FromShared, FromPick)));
    EXPECT_FALSE(*material == *LoadMaterial(MaterialTag(8, Shared + Red + Pick, FromShared, FromPick)));
    // The single block of shorter is also the first block of material, so a comparison that
    // stopped at the end of the shorter list would call them equal. Testing both directions rules
    // that out.
    EXPECT_FALSE(*material == *shorter);
    EXPECT_FALSE(*shorter == *material);
}

TEST_F(MaterialGraph, ChoicesAreTestedByBitAndConfigurationsCached)
{
    const auto material =
        LoadMaterial(MaterialTag(1,
                                 Shared + Red + BlockTag("FragmentGlobalVariable<Color>", "tint") +
                                     ChooserTag("pick", Peer("red", "Value_Out"), Peer("tint", "Variable_Out")),
                                 FromShared, FromPick));
    const auto enabled = [&](unsigned int choice) {
        return GetNames(material->GetConfig({choice})->GetEnabledBlocks());
    };
    // The first choice answers to bit 1 and the second to bit 2. So 2 enables red, 4 enables tint,
    // 6 has both bits and the first choice wins, and 1 has neither, which leaves the chooser
    // without an input.
    EXPECT_EQ(enabled(2), "shared red pick");
    EXPECT_EQ(enabled(4), "shared tint pick");
    EXPECT_EQ(enabled(6), "shared red pick");
    EXPECT_EQ(enabled(1), "shared pick");
    // Red is enabled under this key too, but as a literal it takes no value from the instance.
    EXPECT_EQ(GetNames(material->GetConfig({2})->GetInstanceValueBlocks()), "shared pick");

    // These two keys have the same hash.
    const auto first = material->GetConfig({4, 33}), second = material->GetConfig({5, 0});
    // Equal hashes must not be taken for equal keys, so the cache has to compare the keys
    // themselves. Asking again must return the same object.
    EXPECT_NE(first, second);
    EXPECT_EQ(material->GetConfig({4, 33}), first);
    EXPECT_EQ(material->GetConfig({5, 0}), second);
}

TEST_F(MaterialGraph, BoneTransformEnablesTheStreamsOfItsInfluenceCount)
{
    Bytes blocks, inputs;
    for (const char* pin : {"Value_In", "BoneIndices1", "BoneWeights2", "BoneIndices2", "BoneWeights3", "BoneIndices3",
                            "BoneWeights4", "BoneIndices4", "BoneSpaces"}) {
        // Each block is named after the pin it feeds, so the expected strings below read as lists
        // of pins. Comparing with a std::string compares the text rather than the pointers.
        blocks +=
            BlockTag(pin == std::string("BoneSpaces") ? "ArrayGlobalVariable<Matrix4>" : "PerVertexVariable<Real>", pin,
                     Attribute("ProgramType", Raw(1)) + Attribute("ElementCount", Raw(8)));
        inputs += InputTag(pin, pin);
    }
    const Bytes skinned = Peer("PositionAnimation", "Value_Out");
    MaterialProperty instance;
    ASSERT_TRUE(instance.SetMaterial(LoadMaterial(
        MaterialTag(1, blocks + BlockTag("BoneTransform<Vector4>", "PositionAnimation", inputs), skinned, skinned))));

    // The odd values 1, 3, 5 and 7 stand for (n + 1) / 2 influences: 5 gives 3 and enables
    // BoneWeights3 and BoneIndices3, without the streams of smaller counts. A single influence
    // needs no weights. Even values and 9 enable no stream.
    const std::pair<uint32_t, std::string> cases[] = {
        {0, ""},
        {1, "BoneIndices1 BoneSpaces "},
        {2, ""},
        {3, "BoneWeights2 BoneIndices2 BoneSpaces "},
        {5, "BoneWeights3 BoneIndices3 BoneSpaces "},
        {7, "BoneWeights4 BoneIndices4 BoneSpaces "},
        {9, ""},
    };
    const StandardBlocks& standard = instance.GetStandardBlocks();
    for (const auto& [influences, streams] : cases) {
        instance.SetBoneInfluences(standard.PositionAnimation, static_cast<BoneInfluences::Enum>(influences));
        // The configuration depends on the influence value just set, so it is brought up to date
        // before it is read.
        instance.EnsureConfig();
        EXPECT_EQ(GetNames(instance.GetConfig()->GetEnabledBlocks()), "Value_In " + streams + "PositionAnimation");
    }

    // 64 bytes hold one matrix of 16 floats. The property and its copy both point at this array
    // instead of copying the elements, so it has to outlive them.
    const unsigned char matrices[64] = {};
    ArrayValue view;
    view.elements.Set(matrices, sizeof(matrices));
    instance.SetGlobal(standard.BoneSpaces, view);
    EXPECT_EQ(MaterialProperty(instance).GetValue(standard.BoneSpaces)->elements.GetData(), matrices);
}

TEST_F(MaterialGraph, MemoryReportCountsASharedMaterialOnce)
{
    MaterialProperty first, second;
    first.SetMaterial(LoadMaterial(Simple));
    second.Set(first);

    MemoryTracer tracer;
    tracer.Trace(&first);
    tracer.Trace(&second);
    // A root's own total covers the property and its instance data; the shared material appears as
    // a child node with a total of its own.
    EXPECT_EQ(tracer.GetRoot(0)->totals[MemoryType::Material],
              sizeof(MaterialProperty) + first.GetMaterial()->GetInstanceSize());
    ASSERT_EQ(tracer.GetRoot(0)->children.GetCount(), 1u);
    // Both roots refer to the same child node, which is how a material used twice is counted once.
    EXPECT_EQ(tracer.GetRoot(0)->children, tracer.GetRoot(1)->children);
    // The graph has three blocks, and their concrete classes are larger than MaterialBlock, so
    // this is a strict lower bound.
    EXPECT_GT(tracer.GetRoot(0)->children[0]->totals[MemoryType::Material],
              sizeof(Material) + 3 * sizeof(MaterialBlock));
}

} // namespace
} // namespace lumora::test
