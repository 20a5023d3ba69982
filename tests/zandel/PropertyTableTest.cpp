// Every property in every class's table survives saving, loading and copying, so that one added without its copy, or
// registered under a name the table does not give, is caught here. A material is saved only with its graph, and has
// no copy: the material tests save and load its one property, "ID", with the graph.

#include "support/ContentBytes.h"
#include "support/EngineTest.h"

#include <lumora/render/effects/AntiAliasWipeEffect.h>
#include <lumora/render/effects/ColorBlendEffect.h>
#include <lumora/render/effects/LayerBlendEffect.h>
#include <lumora/render/effects/LinearWipeEffect.h>
#include <lumora/render/effects/Mask.h>
#include <lumora/render/meshes/SkeletalAnimation.h>
#include <lumora/render/meshes/SkeletalMesh.h>
#include <lumora/render/meshes/StaticMesh.h>
#include <lumora/render/meshes/StaticMeshInstance.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/render/sprites/Sprite.h>
#include <lumora/render/textures/NinePatchInfo.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/scene/animation/SyncAnimTrack.h>
#include <lumora/scene/nodes/Camera.h>
#include <lumora/scene/nodes/Light.h>
#include <lumora/scene/nodes/LinkNode.h>
#include <lumora/scene/nodes/Sound.h>
#include <lumora/scene/nodes/SoundClip.h>
#include <lumora/scene/properties/SampleController.h>
#include <lumora/scene/timeline/Timeline.h>
#include <lumora/text/fonts/BitmapFont.h>
#include <lumora/text/fonts/FontTTFData.h>
#include <lumora/text/node/Text.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <type_traits>
#include <typeinfo>

namespace lumora::test {
namespace {

using namespace content;
using namespace zandel;

// Values that differ from every default a class gives. A trivially copyable value has one bit of its first byte
// turned: a boolean flips, an integer or a component moves by its smallest step, and each still reads back exactly.

template <class T>
T Changed(const T& value);

template <class T>
List<T> Changed(const List<T>& value)
{
    List<T> list = value;
    list.Add(Changed(T()));
    return list;
}

template <class T>
T Changed(const T& value)
{
    if constexpr (std::is_same_v<T, RealFloat>) {
        // Frames are saved whole.
        return value + 1.0f;
    } else if constexpr (std::is_same_v<T, String>) {
        return String::FromUtf8("changed");
    } else if constexpr (std::is_same_v<T, Binary>) {
        static constexpr unsigned char Bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
        Binary changed;
        changed.Assign(Bytes, sizeof(Bytes));
        return changed;
    } else if constexpr (std::is_same_v<T, Marker>) {
        return Marker(7, 9, String::FromUtf8("marker"));
    } else if constexpr (requires {
                             value.GetCount();
                             value.Add(typename T::value_type());
                         }) {
        T list = value;
        list.Add(Changed(typename T::value_type()));
        return list;
    } else {
        static_assert(std::is_trivially_copyable_v<T>, "give this type a changed value");
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        bytes[0] ^= 1;
        T changed;
        std::memcpy(&changed, bytes, sizeof(T));
        return changed;
    }
}

/// Two different samples, so that saving keeps them as they are.
template <class T>
Ref<Controller<T>> MakeController(const T& value)
{
    const T samples[] = {Changed(value), value};
    const auto controller = MakeRef<SampleController<T>>();
    controller->SetSamples(3, samples, 2);
    return controller;
}

template <class T>
void Change(BaseAnimatedProperty<T>& property, bool withController)
{
    property = Changed(property.GetValue());
    if (withController)
        property.AddController(MakeController(property.GetValue()));
}

template <class T>
void Change(PrimitiveProperty<T>& property, bool)
{
    property.SetValue(Changed(property.GetValue()));
}

void Change(MarkerListProperty& property, bool)
{
    property.GetValue().Add(Changed(Marker()));
}

void Change(SpriteVertexList& property, bool)
{
    ASSERT_TRUE(property.Resize(3));
    property.Set(0, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    property.Set(1, {1.0f, 1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f, 1.0f});
}

/// A material instance is shaped by its graph, which these objects do not have; it is still saved and compared.
void Change(MaterialProperty&, bool) {}

/// Walks the tables of `T` and of its bases, each giving `visit(id, property)`.
template <class T, class... Tables>
struct Chain {
    template <class Visit>
    static void ForEach(T& object, Visit visit)
    {
        (ForEachIn<Tables>(object, visit), ...);
    }

    template <class Table, class Visit>
    static void ForEachIn(T& object, Visit& visit)
    {
        Table::ForEach(object, visit);
    }
};

/// What each property writes, by its id.
template <class C, class T>
std::map<uint32_t, Bytes> SavedProperties(T& object)
{
    std::map<uint32_t, Bytes> saved;
    C::ForEach(object, [&](uint32_t id, auto& property) { saved[id] = SavedBy(property); });
    return saved;
}

/// A copy made as the class makes one: by `Clone` where it has one, or by its copy constructor. A texture's clone is
/// a new picture of the same size, not a copy of what was stored.
template <class T>
constexpr bool IsCopyable =
    !std::is_same_v<T, Texture> && (requires(const T& object) { object.Clone(); } || std::is_copy_constructible_v<T>);

/// A track writes its records into its mesh's tag and is saved only with an animation, which need not be in a library
/// for its properties to load.
template <class T>
constexpr bool IsTrack = std::is_base_of_v<AnimTrack, T>;

template <class T>
Ref<Deserializer> OpenSaved(const Bytes& stored)
{
    if constexpr (IsTrack<T>)
        return OpenRecords(stored);
    else
        return Open(stored);
}

template <class T>
Ref<T> Copy(const T& original)
{
    if constexpr (requires { original.Clone(); })
        return zandel_cast<T>(original.Clone());
    else
        return Ref<T>(new T(original));
}

class PropertyTableTest : public EngineTest {
protected:
    /// Changes every property of a `T` through the tables, then saves, loads and copies it, and compares what each
    /// property writes. `uncopied` are the ids that the class's copy starts at their defaults.
    template <class T, class... Tables>
    void ExpectEachPropertyKept(std::initializer_list<uint32_t> uncopied = {})
    {
        using C = Chain<T, Tables...>;
        SCOPED_TRACE(typeid(T).name());
        const Ref<T> original(new T);
        const Ref<T> fresh(new T);
        if constexpr (IsTrack<T>)
            original->SetAnimation(MakeRef<SkeletalAnimation>());
        // A derived class may register a name of its base's again, which its property then holds; the base's is
        // neither saved nor loaded.
        std::map<uint32_t, const void*> registered;
        // Text's backed properties come back from its content, which its clone copies without the controllers.
        const auto backed = [](uint32_t id) { return id == "String"_id || id == "Color"_id || id == "FontID"_id; };
        C::ForEach(*original, [&](uint32_t id, auto& property) {
            Change(property, !backed(id));
            registered[id] = &property;
        });
        if constexpr (requires { original->GetPropertyList(); }) {
            for (const auto& [id, property] : registered)
                EXPECT_EQ(original->GetPropertyList().GetProperty(id), property) << "not registered: " << id;
        }
        const std::map<uint32_t, Bytes> defaults = SavedProperties<C>(*fresh);
        const std::map<uint32_t, Bytes> changed = SavedProperties<C>(*original);

        const Bytes stored = SavedBy(*original);
        const Ref<T> loaded(new T);
        // Some answer false for what lies beyond their properties, such as a sound whose clip is not in the library.
        loaded->Load(*OpenSaved<T>(stored));
        const std::map<uint32_t, Bytes> afterLoad = SavedProperties<C>(*loaded);
        for (const auto& [id, bytes] : changed) {
            if (id != "MaterialInstance"_id) {
                EXPECT_NE(bytes, defaults.at(id)) << "the change did not take: " << id;
            }
            EXPECT_EQ(afterLoad.at(id), bytes) << "lost by saving and loading: " << id;
        }

        if constexpr (IsCopyable<T>) {
            const Ref<T> copy = Copy(*original);
            ASSERT_TRUE(copy);
            const std::map<uint32_t, Bytes> afterCopy = SavedProperties<C>(*copy);
            const std::map<uint32_t, Bytes> afterCopyOfLoaded = SavedProperties<C>(*Copy(*loaded));
            for (const auto& [id, bytes] : changed) {
                const bool isUncopied = std::find(uncopied.begin(), uncopied.end(), id) != uncopied.end();
                const Bytes& expected = isUncopied ? defaults.at(id) : bytes;
                EXPECT_EQ(afterCopy.at(id), expected) << "copied wrongly: " << id;
                EXPECT_EQ(afterCopyOfLoaded.at(id), expected) << "copied wrongly after loading: " << id;
            }
        }
    }
};

TEST_F(PropertyTableTest, ScenePropertiesSurviveSavingLoadingAndCopying)
{
    ExpectEachPropertyKept<Node, Node::Properties>();
    ExpectEachPropertyKept<TransformNode, Node::Properties, TransformNode::Properties>();
    ExpectEachPropertyKept<Timeline, Node::Properties, TransformNode::Properties, Timeline::Properties>();
    ExpectEachPropertyKept<Camera, Node::Properties, TransformNode::Properties, Camera::Properties>();
    ExpectEachPropertyKept<Light, Node::Properties, TransformNode::Properties, Light::Properties>();
    ExpectEachPropertyKept<ParallelLight, Node::Properties, TransformNode::Properties, Light::Properties,
                           ParallelLight::Properties>({"CastsShadows"_id, "ShadowDarkness"_id});
    ExpectEachPropertyKept<LinkNode, Node::Properties, TransformNode::Properties, LinkNode::Properties>();
    ExpectEachPropertyKept<Sound, Node::Properties, Sound::Properties>();
}

TEST_F(PropertyTableTest, DrawnPropertiesSurviveSavingLoadingAndCopying)
{
    ExpectEachPropertyKept<Sprite, Node::Properties, TransformNode::Properties, RenderableNode::Properties,
                           Sprite::Properties>();
    ExpectEachPropertyKept<NinePatchSprite, Node::Properties, TransformNode::Properties, RenderableNode::Properties,
                           NinePatchSprite::Properties>();
    ExpectEachPropertyKept<StaticMeshInstance, Node::Properties, TransformNode::Properties, RenderableNode::Properties,
                           MeshInstance::Properties, StaticMeshInstance::Properties>();
    ExpectEachPropertyKept<Mask, Mask::Properties>();
    ExpectEachPropertyKept<LinearWipeEffect, WipeEffect::Properties, LinearWipeEffect::Properties>();
    ExpectEachPropertyKept<AntiAliasWipeEffect, WipeEffect::Properties, AntiAliasWipeEffect::Properties>();
    ExpectEachPropertyKept<ColorBlendEffect, ColorBlendEffect::Properties>();
    ExpectEachPropertyKept<LayerBlendEffect, LayerBlendEffect::Properties>();
    ExpectEachPropertyKept<NinePatchInfo, NinePatchInfo::Properties>({"ID"_id});
}

TEST_F(PropertyTableTest, ResourcePropertiesSurviveSavingLoadingAndCopying)
{
    ExpectEachPropertyKept<StaticMesh, MeshBase::Properties>();
    ExpectEachPropertyKept<SkeletalMesh, MeshBase::Properties, SkeletalMesh::Properties>();
    ExpectEachPropertyKept<Skeleton, Skeleton::Properties>({zandelNodeHashValue::ID, zandelNodeHashValue::Name});
    ExpectEachPropertyKept<SkeletalAnimation, SkeletalAnimation::Properties>();
    ExpectEachPropertyKept<Texture, Texture::Properties>();
    ExpectEachPropertyKept<BitmapFont, Font::Properties>();
    ExpectEachPropertyKept<FontTTFData, FontTTFData::Properties>();
    ExpectEachPropertyKept<SoundClip, SoundClip::Properties>();
}

TEST_F(PropertyTableTest, TrackPropertiesSurviveSavingLoadingAndCopying)
{
    ExpectEachPropertyKept<SyncAnimTrack, SyncAnimTrack::Properties>();
}

TEST_F(PropertyTableTest, TextPropertiesSurviveSavingLoadingAndCopying)
{
    ExpectEachPropertyKept<Text, Node::Properties, TransformNode::Properties, RenderableNode::Properties,
                           Text::Properties>();
}

} // namespace
} // namespace lumora::test
