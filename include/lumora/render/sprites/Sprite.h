#pragma once

#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/foundation/math/Math.h>
#include <lumora/render/sprites/RenderableNode.h>
#include <lumora/render/sprites/SpriteVertexList.h>
#include <lumora/render/textures/Texture.h>

namespace lumora::zandel {

/// How a sprite fits its texture into its rectangle. The values are stored in content; any other acts as `None`.
struct ScaleType {
    enum Enum : int32_t {
        None = 0,          ///< The whole stored image, padding included.
        Fill = 1,          ///< Cropped to the sprite's aspect ratio.
        Fit = 2,           ///< The whole image, letter-boxed.
        FitWidth = 3,      ///< As wide as the sprite; the height is cropped or letter-boxed.
        FitHeight = 4,     ///< As high as the sprite; the width is cropped or letter-boxed.
        Stretch = 5,       ///< Stretched over the rectangle.
        Repeat = 6,        ///< Repeated as many times as the node's `Scale` says.
        MatchCentered = 7, ///< One texel to the pixel; centres both alignments.
        Match = 8,         ///< One texel to the pixel, placed by the alignments.
    };
};

/// Where a sprite's image goes when it is cropped, or does not fill the rectangle.
struct HorizontalAlignment {
    enum Enum : int32_t { Left = 0, Center = 1, Right = 2 };
};

struct VerticalAlignment {
    enum Enum : int32_t { Top = 0, Center = 1, Bottom = 2 };
};

/// Takes a position of a sprite's source polygon to `offset + position * scale`.
struct SpriteTransformer {
    Vector2 scale{1.0f, 1.0f};
    Vector2 offset;

    bool operator==(const SpriteTransformer&) const = default;
};

/// A flat rectangle of `Size` pixels, textured or in one colour.
///
/// It keeps two convex polygons: the source, at first the rectangle, and `Vertices`, the source fitted by the scale
/// type, which a back-end draws as a fan. Setting the texture, the scale type or `Scale` fits anew; a new `Size` only
/// scales both. Texture and colour live in the material instance, so bind a material first. A back-end draws only the
/// sprites that the class factory made. Render thread only.
///
///     const Ref<Sprite> sprite = ClassFactory::Instance()->Create<Sprite>("Sprite"_id);
///     sprite->MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
///     sprite->Size = {64, 64};
///     sprite->SetTexture(texture);
class ZANDEL_API Sprite : public RenderableNode {
    ZANDEL_REFLECT(Sprite, RenderableNode)

public:
    /// The fitted polygon. It saves the source's positions, since loading fits them again.
    class ZANDEL_API FittedVertexList final : public SpriteVertexList {
    public:
        explicit FittedVertexList(const Sprite& owner) : m_owner(owner) {}
        using SpriteVertexList::operator=;

        bool Save(Serializer& writer) override;

    private:
        const Sprite& m_owner;
    };

    Sprite();
    /// As large as the texture, with the built-in material "Texture".
    explicit Sprite(const Ref<Texture>& texture);
    /// The copy's alignments are centred.
    Sprite(const Sprite& other);
    ~Sprite() override;

    bool Load(Deserializer& reader) override;
    void Emit(MemoryTracer* tracer) override;
    Vector3 GetLayoutSize() const override;
    DrawPass::Enum GetDrawPasses() const override;
    AABounds GetAABounds(const Matrix4& transform) const override;

    /// Without a texture the sprite shows its colour.
    virtual void SetTexture(const Ref<Texture>& texture);
    /// The colour does not tint a texture.
    virtual void SetColor(const Color& color);
    /// Looks the texture up anew by its ID.
    virtual void RelinkTexture();

    Ref<Texture> GetTexture() const;
    /// Whether a texture ID is set; the texture itself may be missing.
    bool HasTexture() const;
    /// Whether the texture or the opacity needs blending; the colour does not count.
    bool IsBaseSpriteTransparent() const;

    /// With `update`, the setters call `UpdateGeometry`.
    void SetScaleType(zandel::ScaleType::Enum type, bool update);
    void SetTextureHorizontalAlignment(HorizontalAlignment::Enum alignment, bool update);
    void SetTextureVerticalAlignment(VerticalAlignment::Enum alignment, bool update);
    zandel::ScaleType::Enum GetScaleType() const { return static_cast<zandel::ScaleType::Enum>(ScaleType.GetValue()); }
    HorizontalAlignment::Enum GetTextureHorizontalAlignment() const { return m_horizontalAlignment; }
    VerticalAlignment::Enum GetTextureVerticalAlignment() const { return m_verticalAlignment; }

    // Geometry

    const SpriteVertexList& GetSourceVertices() const;
    /// Makes the whole rectangle the source, and fits it.
    void SetDefaultGeometry();
    /// Fits the source anew. A sprite without vertices gets the default geometry.
    void UpdateGeometry();
    /// Fits `Vertices` as they are. It needs a texture and a size.
    void CalculateGeometry();

    /// Cuts the source down so that the fitted polygon lies inside the mask's current shape. A mask that is no convex
    /// polygon, or that misses the sprite, leaves it whole.
    Math::ClipResult::Enum ClipToMask(const Mask* mask);
    /// The same with each of the node's masks.
    Math::ClipResult::Enum ClipToMasks();

    /// The part of the stored image that the useful one covers.
    Vector2 GetTextureExtents() const;
    Rectangle GetScaleStrechExtents() const;
    Rectangle GetScaleRepeatExtents() const;
    Rectangle GetScaleFillExtents() const;
    /// The texture coordinates of the rectangle's corners, by the scale type.
    Rectangle GetTextureCoordinates() const;
    /// How much of a leftover span goes before the image, by the alignments.
    Vector2 GetAdjustSpan(const Vector2& leftover) const;
    /// Narrows `extents` by `scale` around the point of the texture that the alignments name.
    Rectangle GetAdjustExtents(const Vector2& scale, Rectangle extents) const;
    /// All three answer the identity without a texture or a size.
    SpriteTransformer GetSpriteTransformerByFit(const Ref<Texture>& texture) const;
    SpriteTransformer GetSpriteTransformerByMatch(const Ref<Texture>& texture) const;
    SpriteTransformer GetSpriteTransformer(const Ref<Texture>& texture);

protected:
    void RegisterProperties() override;
    void InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                        bool synchronous) override;
    void InternalRender(GraphicsDevice& device) override;
    void InternalSelect(GraphicsDevice& device) override;
    bool InternalLoad(Deserializer& reader) override;
    void InternalDrawSetup(GraphicsDevice& device, DrawParams& params) override;
    void PrefetchDraw(PrefetchStage stage) const override;

    /// Called after every fit and every resize.
    virtual void OnGeometryChanged();

    void OnChangeSize(const SizeT<int>& size);
    void OnChangeScale(const Vector3& scale);

public:
    /// Draws the sprite in the transparent pass too.
    PrimitiveProperty<bool> AntiAliased{false};
    /// Set it with `SetColor`.
    PrimitiveProperty<Color> DiffuseColor{Color::White};
    PrimitiveProperty<int> ScaleType{zandel::ScaleType::Stretch};
    SizeTAnimatedProperty<int> Size;
    FittedVertexList Vertices{*this};
    /// The copy takes `Vertices` as a plain list, since they belong to the sprite that holds them.
    using Properties =
        PropertyTable<PropertyRow<"Size"_id, &Sprite::Size>, PropertyRow<"DiffuseColor"_id, &Sprite::DiffuseColor>,
                      PropertyRow<"AntiAliased"_id, &Sprite::AntiAliased>,
                      PropertyRow<"ScaleType"_id, &Sprite::ScaleType>,
                      PropertyRow<"Vertices"_id, &Sprite::Vertices, PropertyRowKind::OwnCopy>>;

private:
    /// What becomes of the source when a size without area is followed by one with.
    enum class SourceState : uint8_t {
        Ordinary,    ///< It is scaled and fitted.
        FlatDefault, ///< The default rectangle of a size without area, which no scaling can bring back: it is rebuilt.
        AsStored,    ///< Loaded ahead of its size and shown as it is ever since: it is only scaled.
    };

    void RegisterSpriteProperties();
    void UpdateRenderCache();
    bool LoadLegacyVertices(Deserializer& reader);
    void ShowLoadedTexture();

    void TakeVerticesAsSource();
    void TakeLoadedVerticesAsSource();
    void RestoreSourceVertices();
    void ScaleGeometry(const SizeT<int>& size);
    void UnfoldGeometry();
    bool IsCollapsed() const;
    bool CanFit(const Texture* texture) const;
    bool IsWiderThanSprite(const Texture& texture) const;
    Vector2 GetAlignmentFactors() const;
    Rectangle GetTextureCoordinates(const Texture& texture) const;
    SpriteTransformer ChooseTransformer(const Texture& texture);
    SpriteTransformer GetFitTransformer(const Texture& texture) const;
    SpriteTransformer GetMatchTransformer(const Texture& texture) const;
    void TakeClippedAsSource(SpriteVertexList& clipped);
    SpriteVertexList& GetStoredSource() const;
    SpriteVertexList& GetCurrentSource() const;

    /// The source when it is not the whole rectangle, or when that was asked for; null until then.
    mutable ScopedPointer<SpriteVertexList> m_sourceVertices;
    /// The size for which `Vertices` stand.
    SizeT<int> m_builtSize;
    /// The size for which the source stands: the last one with an area, or zero when there was none yet.
    SizeT<int> m_sourceSize;
    HorizontalAlignment::Enum m_horizontalAlignment = HorizontalAlignment::Center;
    VerticalAlignment::Enum m_verticalAlignment = VerticalAlignment::Center;
    SourceState m_sourceState = SourceState::Ordinary;
    /// The geometry is built once, when all properties are there.
    bool m_loading = false;
    /// The source is the whole rectangle of `m_sourceSize`, which most sprites keep for good: it is not stored.
    mutable bool m_rectangleSource = false;
};

} // namespace lumora::zandel
