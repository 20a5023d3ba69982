/*
 * Keeps the state of a sprite whose image is cut into a grid of regions by pairs along each axis,
 * and has its mesh rebuilt when that state changes. Setting a texture or its pairs also works out
 * which regions are opaque, in the order in which the layout code numbers them. Changes only mark
 * the layout as dirty; the next Update with a texture present builds the mesh, tiled or stretched,
 * and fills the render object from it. The count of transparent indices left by the layout then
 * helps to choose the draw passes.
 */
#include <lumora/render/sprites/NinePatchSprite.h>

#include "render/sprites/PatchAxis.h"
#include "render/sprites/SpriteSupport.h"

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/math/Saturate.h>
#include <lumora/render/textures/NinePatchInfoLibrary.h>
#include <lumora/render/textures/TextureLibrary.h>
#include <lumora/scene/content/Host.h>
#include <lumora/scene/content/LibraryManager.h>

namespace lumora::zandel {

namespace {

Ref<NinePatchInfo> FindNinePatchInfo(const Texture& texture)
{
    return LibraryManager::Instance()->GetCurrentNinePatchInfoLibrary()->Find(texture.GetID());
}

/// Where a region lies among the stored rows, which in a flipped texture run from the bottom up.
RectangleT<int> GetStoredRegion(const PatchGrid& grid, unsigned int column, unsigned int row, bool flipped)
{
    // With a total of 100 and a first boundary after the edge at 20, row 0 covers 0 to 20, or 80
    // to 100 in a flipped texture.
    const int64_t top = flipped ? grid.y.GetTotal() - grid.y.GetBoundary(row + 1) : grid.y.GetBoundary(row);
    const int64_t bottom = flipped ? grid.y.GetTotal() - grid.y.GetBoundary(row) : grid.y.GetBoundary(row + 1);
    return {SaturateCast<int>(grid.x.GetBoundary(column)), SaturateCast<int>(top),
            SaturateCast<int>(grid.x.GetBoundary(column + 1)), SaturateCast<int>(bottom)};
}

} // namespace

NinePatchSprite::NinePatchSprite()
{
    RegisterNinePatchProperties();
}

// The layout starts out dirty, so the copy builds a mesh of its own. The change handlers are
// registered again because they are bound to the object itself.
NinePatchSprite::NinePatchSprite(const NinePatchSprite& other) : RenderableNode(other), m_layoutDirty(true)
{
    Properties::Copy(*this, other);
    RegisterNinePatchProperties();
}

NinePatchSprite::~NinePatchSprite() = default;

void NinePatchSprite::RegisterProperties()
{
    RenderableNode::RegisterProperties();
    RegisterNinePatchProperties();
}

void NinePatchSprite::RegisterNinePatchProperties()
{
    Properties::Register(*this, m_propertyList);

    Size.SetChangeHandler<&NinePatchSprite::MarkLayoutDirty>(this);
    // A new scale changes the mesh as well as the transform, because borders keep their size in
    // screen pixels.
    Scale.SetChangeHandler<&NinePatchSprite::OnChangePlacement>(this);
    PivotPosition.SetChangeHandler<&NinePatchSprite::OnChangePlacement>(this);

    if (NeedsRenderObject()) [[unlikely]]
        SetRenderObject(CreateSpriteRenderObject(PrimitiveKind::IndexedTriangles), ShaderPolicyType::Sprite);
}

void NinePatchSprite::OnChangePlacement()
{
    // This takes the place of the base class's handler.
    m_transformDirty = true;
    MarkLayoutDirty();
}

void NinePatchSprite::Emit(MemoryTracer* tracer)
{
    RenderableNode::Emit(tracer);
    tracer->EmitTag(NinePatchSprite::GetClassName(), TagType::ClassName);
    tracer->EmitAllocation(m_indices.GetCount() * sizeof(unsigned short));
    m_vertices.Emit(tracer);
}

Ref<Texture> NinePatchSprite::GetTexture() const
{
    return GetDiffuseMap(MaterialInstance);
}

bool NinePatchSprite::HasTexture() const
{
    return HasDiffuseMap(MaterialInstance);
}

void NinePatchSprite::SetTexture(const Ref<Texture>& texture)
{
    MaterialInstance.SetTexture(MaterialInstance.GetStandardBlocks().DiffuseMap, texture);
    // A texture known to the library takes its pairs from the nine-patch library, and loses the
    // present ones if that has no valid entry. Any other keeps the present pairs and only has its
    // opacity examined. The texture must be on the material by then, since CalculateRegions reads
    // it from there.
    if (texture && LibraryManager::Instance()->GetCurrentTextureLibrary()->Find(texture->GetID()))
        SetNinePatchInfo(FindNinePatchInfo(*texture));
    else if (texture)
        CalculateRegions();

    MarkLayoutDirty();
    Dirty::SetDirty();
}

// Null or invalid info clears the pairs and the margin, which makes the whole image one region.
// The pairs have to be in place before CalculateRegions, which cuts the texture along them.
void NinePatchSprite::SetNinePatchInfo(const Ref<NinePatchInfo>& info)
{
    if (info && info->IsValid()) {
        NinePatchPairX = info->NinePatchPairX.GetValue();
        NintPatchPairY = info->NintPatchPairY.GetValue();
        ContentMargin = info->ContentMargin.GetValue();
    } else {
        NinePatchPairX.GetValue().RemoveAll();
        NintPatchPairY.GetValue().RemoveAll();
        ContentMargin = Rectangle();
    }

    CalculateRegions();
    MarkLayoutDirty();
    Dirty::SetDirty();
}

void NinePatchSprite::CalculateRegions()
{
    Texture* texture = GetDiffuseMap(MaterialInstance);
    if (!texture) {
        Trace(TraceLevel::Error, "[NinePatchSprite] %s has no texture\n", Name.GetValue());
        return;
    }

    const PatchGrid grid(*this, *texture);
    List<RectangleT<int>> regions;
    for (unsigned int row = 0; row < grid.y.GetRegionCount(); ++row) {
        for (unsigned int column = 0; column < grid.x.GetRegionCount(); ++column)
            regions.Add(GetStoredRegion(grid, column, row, texture->IsFlipped()));
    }

    List<bool>& answers = OpaqueRegions.GetValue();
    if (!answers.Resize(regions.GetCount()))
        return;
    // The texture answers for all regions in one call, and says which are transparent; the loop
    // turns that round to opaque.
    texture->IsTransparent(regions.GetData(), regions.GetCount(), answers.GetData());
    for (bool& answer : answers)
        answer = !answer;
}

unsigned int NinePatchSprite::GetVertexCount(const PairList& pairs, int total)
{
    return PatchAxis(pairs, total).GetBoundaryCount();
}

// The two parts of the answer are the start and the end of the region. For a single pair from 20
// to 80, index 1 gives 20 and 80; an index out of range gives an empty extent.
Vector2 NinePatchSprite::GetRegionDimension(unsigned int index, const PairList& pairs, int total)
{
    const PatchAxis axis(pairs, total);
    if (index >= axis.GetRegionCount())
        return {};
    return {static_cast<float>(axis.GetBoundary(index)), static_cast<float>(axis.GetBoundary(index + 1))};
}

RectangleT<int> NinePatchSprite::GetRegion(unsigned int column, unsigned int row, unsigned int width,
                                           unsigned int height) const
{
    const Vector2 x = GetRegionDimension(column, NinePatchPairX, static_cast<int>(width));
    const Vector2 y = GetRegionDimension(row, NintPatchPairY, static_cast<int>(height));
    return {SaturateCast<int>(x.x), SaturateCast<int>(y.x), SaturateCast<int>(x.y), SaturateCast<int>(y.y)};
}

SizeT<int> NinePatchSprite::GetSize() const
{
    return Size;
}

Vector3 NinePatchSprite::GetLayoutSize() const
{
    return GetScaledLayoutSize(Size, Scale);
}

void NinePatchSprite::SetLayoutSizeOffsetOverride(const Vector3& offset)
{
    RenderableNode::SetLayoutSizeOffsetOverride(offset);
    MarkLayoutDirty();
}

// The bounds are those of the last mesh built; a change still waiting for Update is not in them.
AABounds NinePatchSprite::GetAABounds(const Matrix4& transform) const
{
    return AABounds::Enclosing(m_vertices.Positions, transform);
}

DrawPass::Enum NinePatchSprite::GetDrawPasses() const
{
    const Texture* texture = GetDiffuseMap(MaterialInstance);
    if (!texture)
        return DrawPass::None;
    if (IsTransparent())
        return DrawPass::Transparent;
    if (!texture->IsTransparent() || m_transparentIndexCount == 0)
        return DrawPass::Opaque;
    // Both passes are needed only when transparent indices are not the whole mesh: 48 of 54 give
    // both, 54 of 54 only the transparent one.
    return m_transparentIndexCount < m_indices.GetCount() ? DrawPass::Both : DrawPass::Transparent;
}

void NinePatchSprite::Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous)
{
    RenderableNode::Update(device, elapsed, frame, synchronous);
    // Without a texture the flag stays set, so the layout is built once there is one. Several
    // changes between two updates cost a single rebuild.
    if (m_layoutDirty && GetDiffuseMap(MaterialInstance))
        RebuildLayout();
}

void NinePatchSprite::RebuildLayout()
{
    if (Mode == NinePatchMode::Tile)
        TileLayout();
    else
        StretchLayout();

    if (m_renderObject)
        FillSpriteRenderObject(*m_renderObject, m_vertices, m_indices);
    OnGeometryChanged();
    m_layoutDirty = false;
}

void NinePatchSprite::OnGeometryChanged() {}

void NinePatchSprite::InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                                     bool synchronous)
{
    RenderableNode::InternalUpdate(device, elapsed, frame, synchronous);
    UpdateCulling(device, m_vertices.Positions);
}

void NinePatchSprite::InternalRender(GraphicsDevice& device)
{
    RenderableNode::InternalRender(device);
    ApplyUVTransform(MaterialInstance);
}

bool NinePatchSprite::InternalLoad(Deserializer& reader)
{
    const uint32_t stamp = reader.GetContentVersionStamp();
    // Content from before this stamp has its texture read ahead of the base class's data, so this
    // must stay in front of the call to RenderableNode::InternalLoad.
    if (stamp < ContentStamp::MaterialInstances) {
        if (!LoadLegacyTexture(reader, MaterialInstance))
            return false;
        MarkLayoutDirty();
    }
    FindLoadedRegions(stamp);

    const bool loaded = RenderableNode::InternalLoad(reader);
    HideIfTextureIsMissing(*this);
    if (Texture* texture = GetDiffuseMap(MaterialInstance); texture && Mode == NinePatchMode::Tile)
        texture->SetWrapMode(TextureWrapMode::NinePatchClamp);
    MaterialInstance.SetSwitch(MaterialInstance.GetStandardBlocks().TextureEnabler, true);
    return loaded;
}

void NinePatchSprite::FindLoadedRegions(uint32_t stamp)
{
    const Texture* texture = GetDiffuseMap(MaterialInstance);
    if (stamp < ContentStamp::OpaqueRegions) {
        CalculateRegions();
    } else if (stamp >= ContentStamp::NinePatchInfoLibrary && texture) {
        // Only valid info is passed on, since SetNinePatchInfo would otherwise clear the pairs.
        // Content that takes neither branch keeps its regions as they are.
        if (const Ref<NinePatchInfo> info = FindNinePatchInfo(*texture); info && info->IsValid())
            SetNinePatchInfo(info);
    }
}

} // namespace lumora::zandel
