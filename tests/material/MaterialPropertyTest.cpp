/*
 * Drives a `MaterialProperty`, which holds one set of values for a material, through binding,
 * loading, writing and drawing, and checks the values, the saved bytes and the configuration it
 * ends up with. The fixture binds `instance` to the built-in Texture material and keeps that
 * material's block handles, which have to be fetched again for a material from another library
 * set. Several tests compare pointers: a null configuration shows that a write dropped it, and
 * equal value addresses show sharing. Others count references or allocations, so the order in
 * which textures, readers and counters are made matters.
 */
#include "MaterialFixture.h"
#include "support/AllocationCounter.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/core/AddressKey.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/render/textures/TextureLibrary.h>

#include <cmath>
#include <functional>
#include <optional>
#include <utility>
namespace lumora::test {
namespace {

constexpr auto SharedConfig = MaterialPropertyMode::SharedConfig;
// Saved as its plain number, which is why the expected records spell it as 5.
constexpr BlenderAlgorithm::Enum Overlay{5};

/// A back-end's texture variable: it holds premultiplied colours and wants to hear of every draw.
struct BackendTexture : MaterialBlockOf<BackendTexture, MaterialBlock_TextureVariable> {
    // Static, so a test can read the log without holding the block that the factory made.
    static inline std::string calls;

    bool IsOpacityPremultiplied(const unsigned char*) const override { return true; }
    bool NeedsRenderCallbacks() const override { return true; }
    // Null `records` are logged as "first ", which tells a first draw from a later one.
    void PreRender(unsigned char*, const unsigned char* records) override { calls += records ? "pre " : "first "; }
    void PostRender(unsigned char*) override { calls += "post "; }
};

class MaterialInstance : public HostedEngineTest {
protected:
    MaterialInstance()
    {
        // The built-in materials must exist before one is bound by ID, and the handles can only be
        // taken from a bound material.
        Materials().InitializeDefaultMaterials();
        instance.SetMaterial(BuiltInMaterial::Texture);
        blocks = instance.GetStandardBlocks();
    }

    static Ref<Texture> AddTexture(uint32_t id)
    {
        const auto texture = MakeRef<Texture>();
        // The ID goes in before the texture joins the library, where content looks textures up by
        // number. The returned reference is a second owner beside the library, which the
        // `IsUnique` checks count on.
        texture->ID = id;
        LibraryManager::Instance()->GetCurrentTextureLibrary()->Add(texture.Get(), false);
        return texture;
    }

    static Bytes Entry(const std::string& type, const char* name, const Bytes& value)
    {
        // A stored value finds its block by the hash of the block's name; the type is stored
        // beside it and has to match too.
        return Tag("MaterialBlock", "MaterialBlock_" + type, Attribute("ID", Raw(Hash(name))) + value);
    }

    static Bytes DiffuseMap(uint32_t id)
    {
        // An ID of 0 names no texture.
        return Entry("FragmentGlobalVariable<Texture>", "DiffuseMap", Attribute("VariableValue", Raw(id)));
    }

    static Bytes Blender(const char* name, uint32_t algorithm)
    {
        return Entry("Blender", name, Attribute("BlenderAlgorithm", Raw(algorithm)));
    }

    static Bytes Textured(const Bytes& entries)
    {
        // `Value` is the ID of the material to bind, and a built-in material's ID is the hash of
        // its name.
        return Attribute("Value", Raw(Hash("Texture"))) + Tag("MaterialProperties", entries);
    }

    bool Load(const Bytes& records)
    {
        const auto reader = OpenRecords(records);
        const bool loaded = instance.Load(*reader);
        // A failed load must leave the reader at the depth where it began too, so this is checked
        // before the result is returned.
        EXPECT_EQ(reader->GetDepth(), 1u);
        return loaded;
    }

    /// Switches to the second set of libraries, whose materials are made of `BackendTexture`s.
    void UseBackendTextures()
    {
        // Registered before the second set builds its materials, since their blocks are created by
        // class name and would otherwise be plain texture variables.
        ClassFactory::Instance()->AddType(
            new ClassContainerT<BackendTexture>(u"MaterialBlock_FragmentGlobalVariable<Texture>"));
        host.secondContext = true;
        Materials().InitializeDefaultMaterials();
        // Leaves the instance unbound and `blocks` pointing into the first set; a test has to bind
        // a material and fetch the handles again before using them.
        instance.Reset();
    }

    // Declared before `instance`, so it is destroyed after it.
    GraphicsDevice device;
    MaterialProperty instance;
    StandardBlocks blocks;
};

TEST_F(MaterialInstance, SavesAndLoadsItsPersistentValues)
{
    const auto first = AddTexture(7), second = AddTexture(8);
    instance.SetTexture("DiffuseMap"_id, first);
    instance.SetGlobal(blocks.Opacity, 0.5f);
    EXPECT_TRUE(instance.SetBlenderAlgorithm("ApplyHighlight"_id, Overlay));
    // Opacity was set but is not persistent, so it is missing here, while the overlay's algorithm
    // was never set and is still saved with its default of 1.
    EXPECT_EQ(SavedBy(instance),
              Textured(DiffuseMap(7) + Blender("ApplyColorOverlay", 1) + Blender("ApplyHighlight", 5)));

    // Gives the load a configuration to drop, without which the null check below would prove
    // nothing.
    instance.EnsureConfig();
    const Bytes others = Textured(DiffuseMap(8) + Blender("ApplyColorOverlay", 6) + Blender("ApplyHighlight", 9));
    ASSERT_TRUE(Load(others));
    EXPECT_EQ(instance.GetTexture("DiffuseMap"_id), second.Get());
    EXPECT_FALSE(instance.GetConfig());
    // Loading the same material again leaves values alone that the content does not mention.
    EXPECT_EQ(*instance.GetValue(blocks.Opacity), 0.5f);
    EXPECT_EQ(SavedBy(instance), others);

    const Bytes peer = Peer("p", "Variable_Out");
    // The only block is not persistent, so saving yields the material's ID and no property tag.
    instance.SetMaterial(LoadMaterial(MaterialTag(3, BlockTag("VertexGlobalVariable<Vector4>", "p"), peer, peer)));
    EXPECT_EQ(SavedBy(instance), Attribute("Value", Raw(3)));
}

TEST_F(MaterialInstance, LoadSkipsStrangeEntriesAndFailsOnBrokenOnes)
{
    instance.Reset();
    TraceCapture traces;
    // An explicit 0 means "no material" and loads with a warning, but a missing `Value` or an ID
    // that no material has is a failure.
    EXPECT_TRUE(Load(Attribute("Value", Raw(0))));
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning, "Material instance loaded with no material\n"));
    EXPECT_FALSE(Load({}));
    EXPECT_FALSE(Load(Attribute("Value", Raw(12345))));
    EXPECT_FALSE(instance.IsInitialized());

    traces.Clear();
    // Three entries that are skipped: no block has the first name, the second names a texture
    // block with the blender type, and the third asks for a texture the library lacks. The rest
    // still loads.
    EXPECT_TRUE(Load(Textured(Blender("Nobody", 3) + Blender("DiffuseMap", 3) + DiffuseMap(99))));
    // The ID 99 is kept though nothing was found for it, so the block has a texture by ID and none
    // by pointer.
    EXPECT_TRUE(instance.HasTexture("DiffuseMap"_id));
    EXPECT_FALSE(instance.GetTexture("DiffuseMap"_id));
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning,
                                "Material: Texture ID is non-Zero, but library lookup failed. DiffuseMap 99\n"));

    // Here the entry itself is incomplete: first the algorithm is missing, then the ID, then the
    // type. Each one fails the whole load.
    EXPECT_FALSE(Load(Textured(Entry("Blender", "ApplyHighlight", {}))));
    EXPECT_FALSE(Load(Textured(Tag("MaterialBlock", "MaterialBlock_Blender", {}))));
    EXPECT_FALSE(Load(Textured(Tag("MaterialBlock", Attribute("ID", Raw(1))))));

    EXPECT_TRUE(Load(Attribute("Value", Raw(0))));
    EXPECT_EQ(SavedBy(instance), Attribute("Value", Raw(0)));
}

TEST_F(MaterialInstance, HoldsFindsAndReloadsTextures)
{
    const auto old = AddTexture(7);
    // Opacity is a block of this material but holds no texture, so the write is refused.
    EXPECT_FALSE(instance.SetTexture("Opacity"_id, old));
    EXPECT_TRUE(instance.SetTexture("AlphaTextureMap"_id, old));
    EXPECT_EQ(instance.FindTargetTexture(AddressKey(old.Get())), old);
    // Flipping the lowest bit gives a key that matches no texture held.
    EXPECT_FALSE(instance.FindTargetTexture(AddressKey(old.Get()) ^ 1));

    // The instance holds its own reference, so clearing the library does not take the old texture
    // away; only the reload swaps it for the new one with ID 7.
    LibraryManager::Instance()->GetCurrentTextureLibrary()->Clear();
    const auto replacement = AddTexture(7);
    instance.ReloadTexture("AlphaTextureMap"_id);
    EXPECT_EQ(instance.GetTexture(blocks.AlphaTextureMap), replacement.Get());
    EXPECT_TRUE(old->IsUnique());

    instance.SetTexture(blocks.AlphaTextureMap, nullptr);
    EXPECT_FALSE(instance.HasTexture(blocks.AlphaTextureMap));
    // A bare ID is enough for the reload to find the texture.
    instance.SetTextureID(blocks.DiffuseMap, 7);
    instance.ReloadTexture("DiffuseMap"_id);
    EXPECT_EQ(instance.GetTexture(blocks.DiffuseMap), replacement.Get());
}

TEST_F(MaterialInstance, LoadingKeepsATextureOfNoLibraryOnlyWhileTheContentNamesNone)
{
    // Never added to a library, so content could not bring it back once it was dropped.
    const auto dynamic = MakeRef<Texture>();
    instance.SetTexture(blocks.DiffuseMap, dynamic);
    ASSERT_TRUE(Load(Textured(DiffuseMap(0))));
    EXPECT_EQ(instance.GetTexture(blocks.DiffuseMap), dynamic.Get());

    // No texture has ID 5, yet naming one is enough to release the dynamic texture.
    ASSERT_TRUE(Load(Textured(DiffuseMap(5))));
    EXPECT_TRUE(dynamic->IsUnique());

    // A library texture gets no such protection: ID 0 in the content clears it.
    instance.SetTexture(blocks.DiffuseMap, AddTexture(7));
    ASSERT_TRUE(Load(Textured(DiffuseMap(0))));
    EXPECT_FALSE(instance.GetTexture(blocks.DiffuseMap));
}

TEST_F(MaterialInstance, OnlyAChangeToAnEnabledBlockDropsTheConfiguration)
{
    instance.SetSwitch(blocks.LightingEnabler, false);
    // Drawing builds the configuration, and its address is what the following writes must leave
    // unchanged.
    instance.PreRender(device);
    const MaterialConfig* unlit = instance.GetConfig();
    ASSERT_TRUE(unlit);

    // These writes repeat a value, touch a block that the unlit configuration leaves out, or
    // change a value that is no configuration choice.
    instance.SetSwitch(blocks.LightingEnabler, false);
    instance.SetSwitch(blocks.SpecularEnabler, false);
    instance.SetBlenderAlgorithm(blocks.ApplyColorOverlay, Overlay);
    instance.SetBlenderAlgorithm(blocks.ApplyHighlight, BlenderAlgorithm::Default);
    instance.SetTexture(blocks.DiffuseMap, AddTexture(1));
    instance.SetGlobal(blocks.Opacity, 1.0f);
    EXPECT_EQ(instance.GetConfig(), unlit);

    instance.SetBlenderAlgorithm(blocks.ApplyHighlight, Overlay);
    EXPECT_FALSE(instance.GetConfig());
    // Copied while no configuration is held, so both sides must work one out, and equal choices
    // must lead to the same object.
    MaterialProperty copy(instance);
    instance.PreRender(device);
    copy.PreRender(device);
    EXPECT_NE(instance.GetConfig(), unlit);
    EXPECT_EQ(instance.GetConfig(), copy.GetConfig());
}

TEST_F(MaterialInstance, TheValuesNameTheirOwnerFromTheStart)
{
    const MaterialProperty copy(instance);
    // `as_const` gives both pointers the same type, which the braced list needs to be deduced.
    for (const MaterialProperty* expected : {&std::as_const(instance), &copy}) {
        const MaterialProperty* owner;
        // The values begin with the address of the property that owns them; the bytes are copied
        // out because the storage is untyped.
        std::memcpy(&owner, expected->GetInstanceData(), sizeof(owner));
        EXPECT_EQ(owner, expected);
    }
}

TEST_F(MaterialInstance, BlocksReachTheirInstanceAfterAListHasMovedIt)
{
    instance.EnsureConfig();
    List<MaterialProperty> list;
    list.Add(instance);
    // Growing from one element to 1000 moves the first one to other storage, so the owner address
    // inside its values has to follow.
    list.Resize(1000);

    const MaterialBlock* overlay = instance.GetMaterial()->FindBlockByName("ApplyColorOverlay"_id);
    // The block gets only the values and must find the property through them. The overlay is not
    // enabled, so naming it keeps the configuration; passing null drops it.
    overlay->BlockConfigChanged(list[0].GetInstanceData(), overlay);
    EXPECT_TRUE(list[0].GetConfig());
    overlay->BlockConfigChanged(list[0].GetInstanceData(), nullptr);
    EXPECT_FALSE(list[0].GetConfig());
    // Still set, so the call reached the list's element and not the instance it was copied from.
    EXPECT_TRUE(instance.GetConfig());
}

TEST_F(MaterialInstance, AllocatesOnceToBindAndNeverToDraw)
{
    const auto texture = AddTexture(1);
    const auto frame = [&] {
        // Turning the switch off and on changes the configuration twice a frame, so the count also
        // covers switching between known configurations.
        for (const bool on : {false, true}) {
            instance.SetSwitch(blocks.AlphaTextureEnabler, on);
            instance.SetTexture(blocks.AlphaTextureMap, texture);
            instance.SetGlobal(blocks.Opacity, 0.5f);
            instance.PreRender(device);
            instance.PostRender(device);
        }
    };
    // A first run makes whatever is created once, so that only repeated costs are counted later.
    frame();
    // Both readers are opened before counting starts, to keep their own allocations out of the
    // totals.
    const auto reader = OpenRecords(Textured(DiffuseMap(1) + Blender("ApplyHighlight", 1)));

    const auto alike = OpenRecords(Textured(DiffuseMap(1) + Blender("ApplyHighlight", 1)));

    const AllocationCounter allocations;
    frame();
    EXPECT_EQ(allocations.GetCount(), 0u);
    MaterialProperty first, second;
    EXPECT_TRUE(first.Load(*reader));
    EXPECT_EQ(allocations.GetCount(), 2u) << "the values, and what lets the next instance share them";
    EXPECT_TRUE(second.Load(*alike));
    // The count runs on from 2, so the second instance costs one allocation.
    EXPECT_EQ(allocations.GetCount(), 3u);
}

TEST_F(MaterialInstance, InstancesThatHoldTheSameShareItUntilOneWrites)
{
    const auto texture = AddTexture(1);
    const auto records = Textured(DiffuseMap(1));
    const auto other = Textured(DiffuseMap(1) + Blender("ApplyHighlight", 3));
    // Taken before the loads, so the library's reference and the local one are already in it.
    const int references = texture->GetReferenceCount();
    // Optionals, so that each instance can be destroyed at a chosen moment before the references
    // are counted.
    std::optional<MaterialProperty> first, second, third;
    for (auto [instance, stored] : {std::pair{&first, &records}, {&second, &records}, {&third, &other}})
        ASSERT_TRUE(instance->emplace().Load(*OpenRecords(*stored)));

    // True for the third as well, though its values differ from the others': it tells that values
    // are held in shareable form, not that somebody else uses them.
    EXPECT_TRUE(first->SharesValues() && second->SharesValues() && third->SharesValues());
    EXPECT_EQ(std::as_const(*first).GetInstanceData(), std::as_const(*second).GetInstanceData());
    EXPECT_NE(std::as_const(*first).GetInstanceData(), std::as_const(*third).GetInstanceData());
    EXPECT_EQ(first->GetTexture(blocks.DiffuseMap), texture.Get());

    // Keeps the shared values as they were before the write, to compare both instances with.
    const MaterialProperty before(*second);
    second->SetSwitch(blocks.TextureEnabler, true);
    EXPECT_TRUE(second->SharesValues()) << "a switch set as it stands writes nothing";
    // The first real change moves this instance to a copy of its own, leaving the others at the
    // old opacity.
    second->SetGlobal(blocks.Opacity, 0.25f);
    EXPECT_FALSE(second->SharesValues());
    EXPECT_EQ(*second->GetValue(blocks.Opacity), 0.25f);
    EXPECT_EQ(*first->GetValue(blocks.Opacity), *before.GetValue(blocks.Opacity));
    EXPECT_TRUE(*first == before);
    second->SetGlobal(blocks.Opacity, *before.GetValue(blocks.Opacity));
    EXPECT_TRUE(*second == before) << "the copy took every other value over";
    EXPECT_EQ(second->GetTexture(blocks.DiffuseMap), texture.Get());

    // Clearing a texture is a write too; `third` has other values and keeps its reference.
    first->SetTexture(blocks.DiffuseMap, nullptr);
    EXPECT_FALSE(first->SharesValues());
    EXPECT_EQ(third->GetTexture(blocks.DiffuseMap), texture.Get());
    first.reset();
    second.reset();
    third.reset();
    EXPECT_EQ(texture->GetReferenceCount(), references + 1) << "the copy `before` holds the last one";
}

TEST_F(MaterialInstance, AGlobalWrittenAsItStandsIsNoChange)
{
    constexpr uint8_t Seen = 3;
    const Matrix4 moved = Matrix4::FromTranslation({1, 2, 3});
    Matrix3 turned;
    // Differs from a default matrix in one element, so the comparison has to cover the whole
    // matrix. The colour and vector cases likewise differ in one component.
    turned[1] = 0.5f;
    // Each kind of global: set to a first value, written with it again, then with a second one. Minus zero equals
    // zero, but it is not the same value to a shader that divides by it.
    const std::pair<const char*, std::function<void(bool)>> cases[] = {
        {"real", [&](bool second) { instance.SetGlobal(blocks.Opacity, second ? 0.5f : 0.25f); }},
        {"minus zero", [&](bool second) { instance.SetGlobal(blocks.Opacity, second ? -0.0f : 0.0f); }},
        {"colour", [&](bool second) { instance.SetGlobal(blocks.DiffuseColor, Color(1, 0, 0, second ? 0.5f : 1)); }},
        {"vector", [&](bool second) { instance.SetGlobal(blocks.CameraPos, Vector3(0, 0, second ? 1 : 2)); }},
        {"3 x 3", [&](bool second) { instance.SetGlobal(blocks.UVTransform, second ? turned : Matrix3()); }},
        {"4 x 4", [&](bool second) { instance.SetGlobal(blocks.WorldToView, second ? moved : Matrix4::Identity); }},
    };
    for (const auto& [kind, write] : cases) {
        write(false);
        // Marked only after the first write, which may itself be a change. The mark must then
        // survive the same value and be lost with the other.
        instance.MarkValuesSeen(Seen);
        write(false);
        EXPECT_TRUE(instance.AreValuesSeenAs(Seen)) << kind << ": the same value";
        write(true);
        EXPECT_FALSE(instance.AreValuesSeenAs(Seen)) << kind << ": another value";
    }
    // Opacity was last written as minus zero. Only the sign bit shows that it arrived, since -0.0f
    // == 0.0f holds.
    EXPECT_TRUE(std::signbit(*instance.GetValue(blocks.Opacity)));
    EXPECT_EQ(*instance.GetValue(blocks.WorldToView), moved);
}

TEST_F(MaterialInstance, ValuesThatKeepChangingStopSharing)
{
    MaterialProperty other(instance);
    // Provides shared values that `instance` can join in each round.
    other.ShareValues();
    for (int round = 0; round < 3; ++round) {
        instance.ShareValues();
        // Rounds 0 and 1 share, and the write after them allocates one private copy. By round 2
        // sharing is declined, so the write goes in place and allocates nothing.
        EXPECT_EQ(instance.SharesValues(), round < 2);
        const AllocationCounter allocations;
        instance.SetGlobal(blocks.Opacity, 0.5f + round);
        EXPECT_EQ(allocations.GetCount(), round < 2 ? 1u : 0u);
        EXPECT_EQ(*instance.GetValue(blocks.Opacity), 0.5f + round);
        // Puts the old opacity back, so the next round again starts from values equal to those of
        // `other`.
        instance.SetGlobal(blocks.Opacity, *other.GetValue(blocks.Opacity));
    }
}

TEST_F(MaterialInstance, UnboundItHasNoMaterialUntilBoundAgain)
{
    const auto texture = MakeRef<Texture>();
    instance.SetTexture(blocks.DiffuseMap, texture);
    // Binding the material already bound keeps the values, so the texture is still held.
    EXPECT_TRUE(instance.SetMaterial(BuiltInMaterial::Texture));
    EXPECT_FALSE(texture->IsUnique());

    // An unknown ID is no failure here: it unbinds the instance and releases its values.
    EXPECT_TRUE(instance.SetMaterial(12345u));
    EXPECT_TRUE(texture->IsUnique());
    EXPECT_FALSE(instance.GetMaterial() || instance.GetInstanceData() || instance.GetStandardBlocks().Opacity);
    EXPECT_FALSE(instance.SetTexture("DiffuseMap"_id, texture));
    EXPECT_FALSE(instance.SetBlenderAlgorithm("ApplyHighlight"_id, Overlay));
    EXPECT_EQ(SavedBy(instance), Attribute("Value", Raw(0)));

    const TraceCapture traces(false);
    // Without a material these calls must do nothing but report the error, and no configuration
    // may come of them.
    instance.ApplyConfigUpdates();
    instance.EnsureConfig();
    instance.PreRender(device);
    instance.PostRender(device);
    EXPECT_FALSE(instance.GetConfig());
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "Rendering without a material\n"));

    EXPECT_TRUE(instance.SetMaterial(BuiltInMaterial::Texture));
    EXPECT_TRUE(instance.IsInitialized());
    // Binding again starts from default values; the old handles fit because it is the same
    // material object.
    EXPECT_EQ(*instance.GetValue(blocks.DiffuseColor), Color::White);
}

TEST_F(MaterialInstance, SetAndEqualityGoByLayoutNotByID)
{
    instance.SetGlobal(blocks.Opacity, 0.25f);
    instance.SetTexture(blocks.DiffuseMap, AddTexture(1));
    instance.SetBlendMode(11);
    // Setting from itself must succeed and lose nothing; the values set above are checked through
    // `other` below.
    EXPECT_TRUE(instance.Set(instance));

    const Bytes peer = Peer("p", "Variable_Out");
    MaterialProperty other;
    // Has the same ID as the built-in material but a single block, so comparing IDs alone would
    // wrongly call the two equal.
    other.SetMaterial(
        LoadMaterial(MaterialTag(Hash("Texture"), BlockTag("VertexGlobalVariable<Vector4>", "p"), peer, peer)));
    EXPECT_FALSE(other == instance || instance == other);
    ASSERT_TRUE(other.Set(instance));
    EXPECT_EQ(other.GetMaterial(), instance.GetMaterial());
    EXPECT_EQ(*other.GetValue(blocks.Opacity), 0.25f);
    // The blend mode belongs to no block, yet it is carried over with the values.
    EXPECT_EQ(other.GetBlendMode(), 11u);
    EXPECT_TRUE(other == instance);

    instance.SetGlobal(blocks.Metal, 1.0f);
    EXPECT_FALSE(other == instance);
    EXPECT_TRUE(other.Set(instance) && other == instance);
    other.Fini();
    EXPECT_FALSE(other == instance);

    // The other set's "Texture" is another object, but laid out alike.
    MaterialProperty fresh;
    // Bound before the switch, so that it keeps the first set's material while `other` takes the
    // second's.
    fresh.SetMaterial(BuiltInMaterial::Texture);
    host.secondContext = true;
    Materials().InitializeDefaultMaterials();
    other.SetMaterial(BuiltInMaterial::Texture);
    EXPECT_NE(other.GetMaterial(), fresh.GetMaterial());
    EXPECT_TRUE(other == fresh);
}

TEST_F(MaterialInstance, SharingAConfigurationCopiesOnlyWhatIsEnabled)
{
    // Fails because `instance` has no configuration yet, and there is nothing to share.
    EXPECT_FALSE(MaterialProperty().Set(instance, SharedConfig));

    const auto texture = MakeRef<Texture>();
    instance.SetTexture(blocks.DiffuseMap, texture);
    instance.SetGlobal(blocks.DiffuseColor, Color::Black);
    instance.EnsureConfig();
    MaterialProperty shared(instance, SharedConfig);
    EXPECT_EQ(shared.GetConfig(), instance.GetConfig());
    EXPECT_EQ(shared.GetTexture(blocks.DiffuseMap), texture.Get());
    // With the texture in use the diffuse colour is not enabled, so the black was not copied and
    // the default stands. The two still compare equal, since equality leaves that value out.
    EXPECT_EQ(*shared.GetValue(blocks.DiffuseColor), Color::White);
    EXPECT_TRUE(shared == instance);

    // Values outside the configuration are whole too, and are destroyed even after it was dropped.
    shared.SetTexture(blocks.AlphaTextureMap, texture);
    // Drops the shared configuration, so `Fini` must release both textures without it to tell
    // which values are held.
    shared.SetSwitch(blocks.TextureEnabler, false);
    instance.Fini();
    shared.Fini();
    EXPECT_TRUE(texture->IsUnique());
    EXPECT_FALSE(shared.Init(SharedConfig, nullptr));
}

TEST_F(MaterialInstance, FollowsTheBackEndsPremultipliedTextures)
{
    instance.SetSwitch(blocks.OpacityPremultiplyEnabler, true);
    instance.EnsureConfig();
    EXPECT_EQ(instance.GetValue(blocks.OpacityPremultiplyEnabler)->choice, 2u);

    UseBackendTextures();
    instance.SetMaterial(BuiltInMaterial::BackFaceLighting);
    for (int frame = 0; frame < 2; ++frame) {
        instance.PreRender(device);
        EXPECT_TRUE(instance.IsInRender());
        instance.PostRender(device);
    }
    // The two frames log "first post " and "pre post ": the records exist only from the second
    // draw on.
    EXPECT_EQ(BackendTexture::calls, "first post pre post ");

    instance.SetMaterial(BuiltInMaterial::Texture);
    instance.EnsureConfig();
    // The Texture material of the second set is another object, so the handles from the
    // constructor no longer fit.
    blocks = instance.GetStandardBlocks();
    EXPECT_TRUE(instance.IsPremultiplied());
    // The switch was not set on this binding; the choice changed because the texture variable
    // reports premultiplied colours while the configuration is made.
    EXPECT_EQ(instance.GetValue(blocks.OpacityPremultiplyEnabler)->choice, 4u);
    const MaterialBlock* highlight = instance.GetMaterial()->FindBlockByName("ApplyHighlight"_id);
    EXPECT_EQ(highlight->GetConfig(instance.GetConfig()->GetRecords()).value, 3u);
    // A copy starts with the flag off, although its source reports being premultiplied.
    EXPECT_FALSE(MaterialProperty(instance).GetValue(blocks.ApplyHighlight)->premultiplied);
}

TEST_F(MaterialInstance, AGraphThatNeverSettlesStillGetsAConfiguration)
{
    UseBackendTextures();
    const Bytes position = Peer("p", "Variable_Out");
    // The chooser picks between a premultiplied texture and a plain vector, and its own choice
    // depends on whether the texture is premultiplied. Choosing can therefore change the fact it
    // was based on, and `EnsureConfig` has to stop with some configuration instead of repeating
    // forever.
    instance.SetMaterial(LoadMaterial(
        MaterialTag(1,
                    BlockTag("VertexGlobalVariable<Vector4>", "p") + BlockTag("FragmentGlobalVariable<Texture>", "t") +
                        ChooserTag("OpacityPremultiplyEnabler", Peer("t", "Variable_Out"), position),
                    position, Peer("OpacityPremultiplyEnabler", "Result_Out"))));
    instance.EnsureConfig();
    EXPECT_TRUE(instance.GetConfig());
}

} // namespace
} // namespace lumora::test
