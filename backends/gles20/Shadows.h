#pragma once

#include "OffscreenTarget.h"

#include <lumora/render/sprites/RenderableNode.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/scene/nodes/Light.h>

#include <memory>

namespace lumora::zandel::gles20 {

/// A parallel light whose shadow map is the picture of a shadow-map pass: what casts shadows, drawn from the light
/// with its depth as grey into a framebuffer object of `MapSide` texels square, or as large as GL allows. The light
/// shines along its +z axis; the pass sees that way without perspective, through a view that looks along -z as a
/// camera's does, and fits the box of all that it draws; its matrix serves the lookups until the next pass.
class GlesParallelLight final : public ParallelLight {
public:
    static constexpr int MapSide = 1024;

    GlesParallelLight() = default;
    /// The copy has no map until a pass draws one for it.
    GlesParallelLight(const GlesParallelLight& other) : ParallelLight(other) {}

    Ref<Node> Clone() const override { return new GlesParallelLight(*this); }
    /// In the pass, a white texel that lets everything through, since the map is being drawn. After it, the map, with
    /// the light matrix taking the device's clip space of the moment into the map's; empty before the first pass.
    Ref<Texture> GetShadowMap(GraphicsDevice& device) override;

    /// From the world into the light's view: its own space, unscaled, with z turned round so that what it shines on
    /// lies at negative depth.
    Matrix4 GetViewFromLight() const;
    /// The map's target in the current context, made where it is missing; null when it cannot be had.
    const OffscreenTarget* PrepareMap(GlContext& context);
    /// What the pass took the world by into the map's clip space.
    void SetPassMatrix(const Matrix4& worldToMap) { m_passMatrix = worldToMap; }
    /// The texels on each side of the map that `PrepareMap` made.
    int GetMapSide() const { return m_side; }

private:
    bool HasMap() const;

    std::unique_ptr<OffscreenTarget> m_target;
    Matrix4 m_passMatrix;
    int m_side = 0;
    Ref<Texture> m_lit;
};

/// The light's view of what one shadow-map pass draws: a box in the light's space, fitted to the bounds of the queued
/// draws, taken to clip space.
class ShadowFit {
public:
    /// Grows the box by the bounds of a node, given in the light's space.
    void Include(const AABounds& bounds);
    /// False when nothing was included.
    bool IsEmpty() const { return !(m_box.minimum.x <= m_box.maximum.x); }
    /// From the light's space into clip space: x and y to the map's sides, depth from near the light to far.
    Matrix4 GetProjection() const;

private:
    AABounds m_box = AABounds::Enclosing({}, Matrix4::Identity);
};

} // namespace lumora::zandel::gles20
