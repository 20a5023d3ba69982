/*
 * Builds material graphs out of blocks that are created by class name, and puts each finished
 * material into the current library. MakeBlock feeds all inputs of a block from plain sources;
 * ConnectVariables then overrides those that need a texture or an array, so it has to run second.
 * AddMaterial closes a graph with the projection of the position and registers it. One such graph
 * serves the skinned meshes, and the others each chain a group of block classes into the color of
 * a sprite.
 */
#include "fuzz/seeds/Scenes.h"
#include "support/ClassNames.h"
#include "support/ContentBytes.h"

#include <lumora/material/library/MaterialLibrary.h>

namespace lumora::fuzz {
namespace {

using Block = Ref<MaterialBlock>;

/// Feeds the first inputs from `sources`, and any further ones from the last of those. Content need not mind the pins'
/// types, and neither does this.
Block MakeBlock(const std::string& className, const std::vector<Block>& sources, const String& name = {})
{
    const Block block = ClassFactory::Instance()->Create<MaterialBlock>(test::content::Hash(className));
    // A block without a given name takes a fresh number, so that two blocks of one class stay
    // apart.
    block->SetName(name.IsEmpty() ? String::Format(u"%u", NewID()) : name);
    block->PersistentProperties = block->HasInstanceValue();

    size_t next = 0;
    // With two sources and three inputs, the inputs get sources 0, 1 and 1. An empty list will do
    // only for a block without inputs, as the first input already reads an element.
    for (const MaterialBlock::InputRecord& record : block->GetInputs())
        record.input->SetPeer(sources[std::min(next++, sources.size() - 1)]->GetOutputs()[0].output);
    return block;
}

Block MakeAttribute(const std::string& type, const String& name)
{
    return MakeBlock("MaterialBlock_PerVertexVariable<" + type + ">", {}, name);
}

Ref<Material> AddMaterial(const Block& position, const Block& color)
{
    const Block transform = MakeBlock("MaterialBlock_VertexGlobalVariable<Matrix4>", {}, u"WorldToView");
    const Block project = MakeBlock("MaterialBlock_MatrixTransform4", {position});
    // MakeBlock has fed the position to this input too, so the matrix must replace it afterwards.
    project->GetInput("Transform_In"_id)->SetPeer(transform->GetOutputs()[0].output);

    const Ref<Material> material = Make<Material>();
    material->ID = NewID();
    material->Position_In.SetPeer(project->GetOutputs()[0].output);
    material->Color_In.SetPeer(color->GetOutputs()[0].output);
    LibraryManager::Instance()->GetCurrentMaterialLibrary()->Add(material.Get(), true);
    return material;
}

Block MakeDiffuseMap()
{
    return MakeBlock("MaterialBlock_FragmentGlobalVariable<Texture>", {}, u"DiffuseMap");
}

Block MakeBoneSpaces()
{
    return MakeBlock("MaterialBlock_ArrayGlobalVariable<Matrix4>", {}, u"BoneSpaces");
}

/// Gives the inputs that take a texture or an array one.
void ConnectVariables(const Block& block, const Block& texture, const Block& array)
{
    // Other inputs keep the peer they have. The array may be null for a block that has no array
    // input, since it is used only when one turns up.
    for (const MaterialBlock::InputRecord& record : block->GetInputs()) {
        if (const MaterialPinType type = record.input->GetType();
            type.isArray || type.value == MaterialValueType::Sampler)
            record.input->SetPeer((type.isArray ? array : texture)->GetOutputs()[0].output);
    }
}

} // namespace

Ref<Material> AddSkinningMaterial()
{
    const Block skin = MakeBlock("MaterialBlock_BoneTransform<Vector4>", {MakeAttribute("Vector4", u"Position_in")},
                                 u"PositionAnimation");
    const Block sample = MakeBlock("MaterialBlock_Texture", {MakeAttribute("Vector2", u"UV0_in")});
    const Block page = MakeBlock("MaterialBlock_FragmentGlobalVariable<Texture>", {}, u"Map2");
    ConnectVariables(skin, page, MakeBoneSpaces());
    ConnectVariables(sample, page, nullptr);
    return AddMaterial(skin, sample);
}

void AddBlocks(Timeline& scene, int group)
{
    const Block position = MakeAttribute("Vector4", u"Position_in");
    const Block texture = MakeDiffuseMap(), array = MakeBoneSpaces();

    Block color = position;
    int index = 0;
    // The index counts only names with the prefix, as the test stops early on others. Group 1 thus
    // takes the 2nd, 14th and 26th block class, and groups 0 to 11 together cover them all, given
    // the same order of names in each call.
    for (const std::string& name : test::GetClassNames()) {
        if (!name.starts_with("MaterialBlock_") || index++ % BlockGroupCount != group)
            continue;

        const Block block = MakeBlock(name, {position});
        ConnectVariables(block, texture, array);
        // Each step wraps the color so far, which keeps all blocks of the group reachable from the
        // material's color input.
        color = MakeBlock("MaterialBlock_BinaryOp4", {color, block});
    }

    Sprite& sprite = Add<Sprite>(scene);
    sprite.MaterialInstance.SetMaterial(AddMaterial(position, color));
    sprite.Size = ItemSize;
    sprite.SetTexture(AddTexture());
}

} // namespace lumora::fuzz
