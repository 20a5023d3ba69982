/*
 * Builds small scenes, saves each through the stage and returns the bytes by file name. A scene
 * that lists older stamps gives one more file for each of them: its saved bytes are parsed,
 * rewritten record by record and put together again. MakeFullContent instead places all scenes
 * under one root.
 */
#include "fuzz/seeds/ContentSeeds.h"

#include "fuzz/seeds/Scenes.h"
#include "fuzz/support/Records.h"
#include "fuzz/support/Target.h"
#include "support/ContentBytes.h"

#include <lumora/render/meshes/SkeletalTypes.h>

namespace lumora::fuzz {
namespace {

using namespace test::content;
using Ids = zandelNodeHashValue;

struct Scene {
    std::string name;
    std::function<void(Timeline&)> add;
    /// Those at which the scene's classes were stored in another way.
    std::vector<uint32_t> olderStamps = {};
};

// The names become keys in the map of seeds, so they have to differ: a repeated one would replace
// the earlier file.
std::vector<Scene> GetScenes()
{
    std::vector<Scene> scenes = {
        {"timelines", AddTimelines, {0}},
        {"link-and-sound", AddLinkAndSound},
        {"cameras", AddCameras, {6}},
        {"lights", AddLights},
        {"masks", AddMasks},
        {"effects", AddEffects},
        {"sprites", AddSprites, {2, 4, 7, 13}},
        {"texture-formats", AddTextureFormats},
        {"nine-patches", AddNinePatches, {7, 17}},
        {"device-font", AddDeviceFontText},
        {"embedded-font", AddEmbeddedFontText},
        {"static-mesh", AddStaticMesh, {5}},
        {"skinned-mesh", AddSkinnedMesh, {8, 10, 14}},
        {"deformable-page", AddDeformablePage},
    };
    for (int group = 0; group < BlockGroupCount; ++group)
        scenes.push_back({"blocks-" + std::to_string(group), [group](Timeline& scene) { AddBlocks(scene, group); }});
    return scenes;
}

std::string Author(Stage& stage, std::span<const Scene> scenes)
{
    Ref<Timeline> root = Make<Timeline>();
    root->TimelineInFrame = 0.0f;
    root->Duration = root->TimelineDuration = LoopFrames;
    root->Dimensions = SizeT<int>(Stage::SurfaceSide, Stage::SurfaceSide);
    for (const Scene& scene : scenes)
        scene.add(*root);

    const std::string file = stage.Save(*root);
    Require(!file.empty(), "a seed can be saved");
    // The file is a string of its own by now, so the nodes can go. They are released before the
    // stage is cleared for the next scene.
    root.Reset();
    stage.Clear();
    return file;
}

// Three corners of a triangle. Each record has a position, one more word in stamps before
// PackedSpriteVertices, then the corner again and the vector (0, 0, 1).
Bytes MakeVertexRecords(uint32_t stamp)
{
    const Bytes unused = stamp < ContentStamp::PackedSpriteVertices ? Raw(0) : Bytes();
    Bytes records;
    for (const Vector2 corner : {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)})
        records += Raw(corner * ItemSize.height, 0.0f) + unused + Raw(corner, Vector3(0, 0, 1));
    return records;
}

// The tests are independent, so changes add up: a stamp gets the old form of everything that
// changed after it. A record is rewritten before its children, which are then handled the same
// way.
void Backdate(Record& record, uint32_t stamp, uint32_t textureID)
{
    using LegacyBone = SkeletalTypes::BoneInfo_Legacy;
    const uint32_t type = record.GetWord(Ids::Type);

    if (stamp < ContentStamp::MaterialInstances && (type == "Sprite"_id || type == "NinePatchSprite"_id))
        record.SetProperty("DiffuseMap", Raw(textureID));
    if (stamp < ContentStamp::SpriteVertexLists && type == "Sprite"_id)
        record.SetProperty("Vertices", MakeVertexRecords(stamp));
    if (stamp < ContentStamp::CommonMeshIndices && type == "SkeletalMesh"_id)
        record.FindProperty("Indices"_id)->Find(Ids::Name)->payload = Raw("VertexIndices"_id);
    if (stamp < ContentStamp::VariableBoneNames && record.id == "Bones"_id)
        record.payload = Raw(LegacyBone{0, 0, u"Spine"}, LegacyBone{1, 0, u"Edge"});
    if (stamp < ContentStamp::MeshLibrary && record.id == "MeshLibrary"_id)
        record.id = "StaticMeshLibrary"_id;

    for (Record& child : record.children)
        Backdate(child, stamp, textureID);
}

/// The engine writes only the current form, so the older ones are made from that.
std::string Backdate(const std::string& file, uint32_t stamp)
{
    Content content(file);
    std::vector<Record>& textures = content.root.Find("TextureLibrary"_id)->children;
    // The last texture in the library stands in the DiffuseMap of every sprite; 0 means that the
    // scene has none.
    const uint32_t textureID = textures.empty() ? 0 : textures.back().FindProperty(Ids::ID)->GetWord("Value"_id);

    content.stamp = stamp;
    Backdate(content.root, stamp, textureID);
    return content.GetFile();
}

} // namespace

// Counts from 1, which keeps 0 free to mean no resource. The count is never reset, so IDs do not
// repeat from one scene to the next.
uint32_t NewID()
{
    static uint32_t last = 0;
    return ++last;
}

std::string MakeFullContent(Stage& stage)
{
    return Author(stage, GetScenes());
}

std::map<std::string, std::string> MakeContentSeeds(Stage& stage)
{
    std::map<std::string, std::string> seeds;
    for (const Scene& scene : GetScenes()) {
        // The reference stays valid while more seeds are added, since a map does not move its
        // elements. "sprites" gives sprites.zdl, then sprites-stamp-2.zdl and three more.
        const std::string& file = seeds[scene.name + ".zdl"] = Author(stage, {&scene, 1});
        for (const uint32_t stamp : scene.olderStamps)
            seeds[scene.name + "-stamp-" + std::to_string(stamp) + ".zdl"] = Backdate(file, stamp);
    }
    return seeds;
}

} // namespace lumora::fuzz
