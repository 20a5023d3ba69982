// How a sprite fits its texture into its rectangle.

#include <lumora/render/sprites/Sprite.h>

#include "render/sprites/SpriteSupport.h"

#include <lumora/scene/content/Host.h>

#include <algorithm>
#include <cstring>

namespace lumora::zandel {

namespace {

constexpr Rectangle WholeTexture{0.0f, 0.0f, 1.0f, 1.0f};
constexpr unsigned int CornerCount = 4;
// One table gives both positions and UVs, in order around the outline.
constexpr Vector2 Corners[CornerCount] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

// A negative size counts as having an area here; `CanFit` is stricter.
bool HasArea(const SizeT<int>& size)
{
    return size.width != 0 && size.height != 0;
}

bool HasImage(const Texture* texture)
{
    return texture && texture->SourceWidth > 0 && texture->SourceHeight > 0;
}

Size ToReal(const SizeT<int>& size)
{
    return {static_cast<float>(size.width), static_cast<float>(size.height)};
}

Size GetImageSize(const Texture& texture)
{
    return ToReal({texture.SourceWidth, texture.SourceHeight});
}

/// Whether these are the corners of a rectangle whose width or height has been scaled to nothing.
bool IsFlatRectangle(const List<Vector3>& corners)
{
    // A size of 100 by 0 puts the corners at x 0, 100, 100 and 0 with y 0, all on the x axis. A
    // width of 0 does the same on the y axis.
    const auto onXAxis = [](const Vector3& corner) { return corner.y == 0.0f && corner.z == 0.0f; };
    const auto onYAxis = [](const Vector3& corner) { return corner.x == 0.0f && corner.z == 0.0f; };
    return corners.GetCount() == CornerCount &&
           (std::ranges::all_of(corners, onXAxis) || std::ranges::all_of(corners, onYAxis));
}

Vector3 GetCornerPosition(unsigned int corner, const Size& size)
{
    return {Corners[corner].x * size.width, Corners[corner].y * size.height, 0.0f};
}

/// False, and empty, when there is no memory.
bool MakeRectangle(SpriteVertexList& vertices, const Size& size)
{
    if (!vertices.Resize(CornerCount))
        return false;
    for (unsigned int i = 0; i < CornerCount; ++i)
        vertices.Set(i, GetCornerPosition(i, size), Corners[i], SpriteNormal);
    return true;
}

// Unlike `==`, this tells -0.0 from 0.0, which a rebuilt rectangle would not bring back.
template <class T>
bool HasSameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// Whether `MakeRectangle` would make these vertices, to the bit, so that they can be made again when needed.
bool IsRectangle(const SpriteVertexList& vertices, const Size& size)
{
    if (vertices.GetCount() != CornerCount)
        return false;
    for (unsigned int i = 0; i < CornerCount; ++i) {
        if (!HasSameBits(vertices.Positions[i], GetCornerPosition(i, size)) ||
            !HasSameBits(vertices.UVs[i], Corners[i]) || !HasSameBits(vertices.Normals[i], SpriteNormal))
            return false;
    }
    return true;
}

/// `from` has an area.
void Rescale(SpriteVertexList& vertices, const SizeT<int>& from, const SizeT<int>& to)
{
    // A target width of 0 makes the factor 0, and no later factor can bring the positions back.
    // That is why the source is kept apart from `Vertices`.
    const float x = ToReal(to).width / ToReal(from).width;
    const float y = ToReal(to).height / ToReal(from).height;
    for (Vector3& position : vertices.Positions) {
        position.x *= x;
        position.y *= y;
    }
}

} // namespace

// The bare rectangle is taken as the source before `CalculateGeometry` moves its corners; the
// other way round, the fit would be stored and then applied a second time. Without memory, the
// source stays as it was.
void Sprite::SetDefaultGeometry()
{
    if (!MakeRectangle(Vertices, ToReal(Size)))
        return;

    TakeVerticesAsSource();
    // This has to follow `TakeVerticesAsSource`, which sets the state to `Ordinary`. The mark
    // makes the first size with an area build the rectangle anew.
    if (!HasArea(Size))
        m_sourceState = SourceState::FlatDefault;
    UpdateRenderCache();
    CalculateGeometry();
    Dirty::SetDirty();
}

// Starts again from the source each time, because `CalculateGeometry` moves positions in place.
// Two fits in a row with scale 0.5 would shrink the polygon to a quarter.
void Sprite::UpdateGeometry()
{
    if (Vertices.IsEmpty()) {
        SetDefaultGeometry();
        return;
    }

    RestoreSourceVertices();
    UpdateRenderCache();
    CalculateGeometry();
}

const SpriteVertexList& Sprite::GetSourceVertices() const
{
    return GetCurrentSource();
}

/// Once made, the list is the sprite's own for its life and is kept current, so that a reference to it stays good.
SpriteVertexList& Sprite::GetCurrentSource() const
{
    SpriteVertexList& source = GetStoredSource();
    // If there is no memory the flag stays set, so a later call tries again.
    if (m_rectangleSource && MakeRectangle(source, ToReal(m_sourceSize)))
        m_rectangleSource = false;
    return source;
}

// Makes the list but does not fill it. While `m_rectangleSource` is set its contents do not count,
// so a caller that writes here has to settle that flag as well.
SpriteVertexList& Sprite::GetStoredSource() const
{
    if (!m_sourceVertices)
        m_sourceVertices.Reset(new SpriteVertexList);
    return *m_sourceVertices;
}

// Expects `Vertices` before any fit. The source size is zero when the built size has no area,
// which marks the source as having no size to scale from.
void Sprite::TakeVerticesAsSource()
{
    m_sourceSize = HasArea(m_builtSize) ? m_builtSize : SizeT<int>();
    m_sourceState = SourceState::Ordinary;
    // A plain rectangle is remembered by its size alone, which saves the list. Once a list exists
    // it is filled instead, as others may hold a reference to it.
    m_rectangleSource = !m_sourceVertices && HasArea(m_sourceSize) && IsRectangle(Vertices, ToReal(m_sourceSize));
    if (m_rectangleSource)
        return;

    // Assigning alone would reserve room for twice as many.
    SpriteVertexList& source = GetStoredSource();
    source.Resize(Vertices.GetCount());
    source = Vertices;
}

// Without a built size, the vertices alone must show where they came from. A flat rectangle is
// built anew once there is an area, while other shapes are brought back as they were stored,
// without a fit.
void Sprite::TakeLoadedVerticesAsSource()
{
    TakeVerticesAsSource();
    if (!HasArea(m_builtSize))
        m_sourceState = IsFlatRectangle(Vertices.Positions) ? SourceState::FlatDefault : SourceState::AsStored;
}

// With no source, or an empty one, `Vertices` stays as it is.
void Sprite::RestoreSourceVertices()
{
    if (m_rectangleSource) {
        if (!MakeRectangle(Vertices, ToReal(m_sourceSize)))
            return;
    } else if (!m_sourceVertices || m_sourceVertices->IsEmpty()) {
        return;
    } else {
        Vertices = *m_sourceVertices;
    }
    // The source still has its last area, so the copy is flattened here. From 100 by 50 to 100 by
    // 0, x keeps its value and y becomes 0.
    if (IsCollapsed())
        Rescale(Vertices, m_sourceSize, m_builtSize);
}

/// Whether the size has lost its area, while the source keeps the last that it had.
bool Sprite::IsCollapsed() const
{
    return !HasArea(m_builtSize) && HasArea(m_sourceSize);
}

// The fitting code divides by the built size and the image size, so this has to hold before it
// runs.
bool Sprite::CanFit(const Texture* texture) const
{
    return HasImage(texture) && m_builtSize.width > 0 && m_builtSize.height > 0;
}

// Expects positions in source coordinates, from 0 to the built size, as `RestoreSourceVertices`
// leaves them. When the texture cannot be fitted, positions and UVs stay as they are.
void Sprite::CalculateGeometry()
{
    const Texture* texture = GetDiffuseMap(MaterialInstance);
    if (!CanFit(texture))
        return;

    Rectangle uv = GetTextureCoordinates(*texture);
    // The swap comes before `dv` is taken, so that the start and the slope of v come from the same
    // rectangle.
    if (texture->IsFlipped())
        std::swap(uv.top, uv.bottom);
    const auto [scale, offset] = ChooseTransformer(*texture);
    const float du = uv.GetWidth() / ToReal(m_builtSize).width;
    const float dv = uv.GetHeight() / ToReal(m_builtSize).height;

    // The image is laid over the whole rectangle first, and then moves with the polygon.
    for (unsigned int i = 0; i < Vertices.GetCount(); ++i) {
        Vector3& position = Vertices.Positions[i];
        // The UV is read from the position before the fit moves it. On a width of 200 with u from
        // 0 to 1, x = 50 gets u = 0.25; scale 0.5 and offset 50 then move it to x = 75.
        Vertices.UVs[i] = {uv.left + position.x * du, uv.top + position.y * dv};
        position.x = offset.x + position.x * scale.x;
        position.y = offset.y + position.y * scale.y;
    }

    // Once fitted, the vertices can be made again from the source, so regaining an area may go
    // through `UpdateGeometry`.
    m_sourceState = SourceState::Ordinary;
    UpdateRenderCache();
    OnGeometryChanged();
}

void Sprite::OnGeometryChanged() {}

// An ordinary resize stretches the fitted vertices without a new fit. Only a sprite that gets its
// area back is rebuilt, since its flattened vertices cannot be scaled up.
void Sprite::OnChangeSize(const SizeT<int>& size)
{
    if (size == m_builtSize)
        return;

    // Decided first, because `IsCollapsed` compares the old built size with the source size, and
    // both change below.
    const bool regainsArea = HasArea(size) && (IsCollapsed() || m_sourceState == SourceState::FlatDefault);
    ScaleGeometry(size);
    OnGeometryChanged();
    // Set after `ScaleGeometry`, which scales from the old size, and before `UnfoldGeometry`,
    // which fits to the new one.
    m_builtSize = size;
    if (regainsArea)
        UnfoldGeometry();
}

// Expects the new size in `m_builtSize` and a source already scaled to it.
void Sprite::UnfoldGeometry()
{
    switch (m_sourceState) {
    case SourceState::Ordinary:
        UpdateGeometry();
        break;
    case SourceState::FlatDefault:
        SetDefaultGeometry();
        break;
    case SourceState::AsStored:
        RestoreSourceVertices();
        UpdateRenderCache();
        OnGeometryChanged();
        break;
    }
}

/// Vertices that were there before the first size stay as they are.
void Sprite::ScaleGeometry(const SizeT<int>& size)
{
    if (HasArea(m_builtSize)) {
        Rescale(Vertices, m_builtSize, size);
        UpdateRenderCache();
    }

    // A size without an area leaves the source alone. Going from 100 by 50 to 0 by 50 and then to
    // 200 by 50, the source stays at 100 by 50 through the middle step and is then doubled in
    // width.
    if (HasArea(size)) {
        // A scaled rectangle need not be the rectangle of the new size to the bit, so it is made first.
        if (HasArea(m_sourceSize) && (m_rectangleSource || (m_sourceVertices && !m_sourceVertices->IsEmpty())))
            Rescale(GetCurrentSource(), m_sourceSize, size);
        m_sourceSize = size;
    }
}

void Sprite::OnChangeScale(const Vector3&)
{
    // This takes the place of the base class's handler.
    m_transformDirty = true;
    // Scale matters to the geometry because `Repeat` multiplies its UVs by it. During loading only
    // the transform is marked.
    if (!m_loading)
        UpdateGeometry();
}

Vector2 Sprite::GetTextureExtents() const
{
    const Texture* texture = GetDiffuseMap(MaterialInstance);
    return texture ? texture->GetUVExtents() : Vector2(1.0f, 1.0f);
}

Rectangle Sprite::GetScaleStrechExtents() const
{
    const Vector2 extents = GetTextureExtents();
    return {0.0f, 0.0f, extents.x, extents.y};
}

// A scale of 3 by 1 runs u to three times the texture's extent and leaves v alone.
Rectangle Sprite::GetScaleRepeatExtents() const
{
    const Vector2 extents = GetTextureExtents();
    return {0.0f, 0.0f, extents.x * Scale.GetValue().x, extents.y * Scale.GetValue().y};
}

// Crops the image along the axis where it is too long. A 200 by 100 image on a 100 by 100 sprite
// has kx = 2 and ky = 1, so half its width is kept; centred, u runs from 0.25 to 0.75 when the
// extents are 1.
Rectangle Sprite::GetScaleFillExtents() const
{
    const Texture* texture = GetDiffuseMap(MaterialInstance);
    if (!CanFit(texture))
        return GetScaleStrechExtents();

    const float kx = GetImageSize(*texture).width / ToReal(m_builtSize).width;
    const float ky = GetImageSize(*texture).height / ToReal(m_builtSize).height;
    const Vector2 kept = IsWiderThanSprite(*texture) ? Vector2(ky / kx, 1.0f) : Vector2(1.0f, kx / ky);
    return GetAdjustExtents(kept, GetScaleStrechExtents());
}

/// Compares the aspect ratios.
bool Sprite::IsWiderThanSprite(const Texture& texture) const
{
    // Cross-multiplied in 64 bits, so nothing is divided and large sizes do not overflow. A 200 by
    // 100 image on a 100 by 100 sprite compares 20000 with 10000. Equal ratios give false.
    return int64_t(texture.SourceWidth.GetValue()) * m_builtSize.height >
           int64_t(texture.SourceHeight.GetValue()) * m_builtSize.width;
}

Rectangle Sprite::GetTextureCoordinates() const
{
    const Texture* texture = GetDiffuseMap(MaterialInstance);
    return HasImage(texture) ? GetTextureCoordinates(*texture) : WholeTexture;
}

// Goes together with `ChooseTransformer`. For `FitWidth` and `FitHeight`, one aspect shrinks the
// polygon and keeps the whole image, while the other keeps the polygon and crops the image. Change
// both switches together, or an image is cropped and shrunk at once.
Rectangle Sprite::GetTextureCoordinates(const Texture& texture) const
{
    switch (GetScaleType()) {
    case zandel::ScaleType::Fill:
        return GetScaleFillExtents();
    case zandel::ScaleType::FitWidth:
        return IsWiderThanSprite(texture) ? GetScaleStrechExtents() : GetScaleFillExtents();
    case zandel::ScaleType::FitHeight:
        return IsWiderThanSprite(texture) ? GetScaleFillExtents() : GetScaleStrechExtents();
    case zandel::ScaleType::Repeat:
        return GetScaleRepeatExtents();
    case zandel::ScaleType::Fit:
    case zandel::ScaleType::Stretch:
    case zandel::ScaleType::MatchCentered:
    case zandel::ScaleType::Match:
        return GetScaleStrechExtents();
    default:
        return WholeTexture;
    }
}

/// 0 at the low edge, 1 at the high one.
Vector2 Sprite::GetAlignmentFactors() const
{
    // Relies on the alignment values being 0, 1 and 2, from the low edge to the high one.
    return {0.5f * static_cast<int>(m_horizontalAlignment), 0.5f * static_cast<int>(m_verticalAlignment)};
}

// The leftover may be negative when the image is larger than the sprite: -40, centred, gives -20,
// so the image sticks out equally on both sides.
Vector2 Sprite::GetAdjustSpan(const Vector2& leftover) const
{
    const Vector2 factors = GetAlignmentFactors();
    return {factors.x * leftover.x, factors.y * leftover.y};
}

// Scales about the alignment point, which itself stays where it is. At factor 0 a low edge of 0
// does not move, and at factor 1 a high edge of 1 does not.
Rectangle Sprite::GetAdjustExtents(const Vector2& scale, Rectangle extents) const
{
    const auto [u, v] = GetAlignmentFactors();
    return {(extents.left - u) * scale.x + u, (extents.top - v) * scale.y + v, (extents.right - u) * scale.x + u,
            (extents.bottom - v) * scale.y + v};
}

SpriteTransformer Sprite::GetSpriteTransformerByFit(const Ref<Texture>& texture) const
{
    return CanFit(texture.Get()) ? GetFitTransformer(*texture) : SpriteTransformer();
}

SpriteTransformer Sprite::GetSpriteTransformerByMatch(const Ref<Texture>& texture) const
{
    return CanFit(texture.Get()) ? GetMatchTransformer(*texture) : SpriteTransformer();
}

SpriteTransformer Sprite::GetSpriteTransformer(const Ref<Texture>& texture)
{
    return CanFit(texture.Get()) ? ChooseTransformer(*texture) : SpriteTransformer();
}

// Callers check `CanFit` first, as the fits divide by the sizes.
SpriteTransformer Sprite::ChooseTransformer(const Texture& texture)
{
    switch (GetScaleType()) {
    case zandel::ScaleType::Fit:
        return GetFitTransformer(texture);
    case zandel::ScaleType::FitWidth:
        return IsWiderThanSprite(texture) ? GetFitTransformer(texture) : SpriteTransformer();
    case zandel::ScaleType::FitHeight:
        return IsWiderThanSprite(texture) ? SpriteTransformer() : GetFitTransformer(texture);
    case zandel::ScaleType::MatchCentered:
        // Overwrites the sprite's own alignment, which the match below reads. This is why the
        // method is not const.
        m_horizontalAlignment = HorizontalAlignment::Center;
        m_verticalAlignment = VerticalAlignment::Center;
        return GetMatchTransformer(texture);
    case zandel::ScaleType::Match:
        return GetMatchTransformer(texture);
    default:
        return {};
    }
}

// Shrinks one axis and leaves the other at full size. A 200 by 100 image in a 100 by 100 sprite
// gets a height of 100 * (100 / 200) = 50, so y is scaled by 0.5 and, centred, moved by 25.
SpriteTransformer Sprite::GetFitTransformer(const Texture& texture) const
{
    const auto [width, height] = ToReal(m_builtSize);
    const auto [imageWidth, imageHeight] = GetImageSize(texture);
    if (IsWiderThanSprite(texture)) {
        const float fittedHeight = imageHeight * (width / imageWidth);
        return {{1.0f, fittedHeight / height}, GetAdjustSpan({0.0f, height - fittedHeight})};
    }

    const float fittedWidth = imageWidth * (height / imageHeight);
    return {{fittedWidth / width, 1.0f}, GetAdjustSpan({width - fittedWidth, 0.0f})};
}

// One image pixel takes one unit, whatever the sprite's size. A width of 50 in 200 gives scale
// 0.25 and, centred, offset 75, so x runs from 75 to 125. A larger image gives a scale above 1.
SpriteTransformer Sprite::GetMatchTransformer(const Texture& texture) const
{
    const auto [width, height] = ToReal(m_builtSize);
    const auto [imageWidth, imageHeight] = GetImageSize(texture);
    return {{imageWidth / width, imageHeight / height}, GetAdjustSpan({width - imageWidth, height - imageHeight})};
}

} // namespace lumora::zandel
