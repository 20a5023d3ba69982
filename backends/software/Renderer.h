#pragma once

#include "Evaluator.h"
#include "FlatShape.h"
#include "Surface.h"
#include "View.h"

#include <lumora/material/graph/MaterialProperty.h>
#include <lumora/render/effects/Mask.h>

namespace lumora::zandel::software {

/// What a draw is tested against and how it joins the picture.
struct RasterState {
    bool blend = true;
    /// Against the orders of the opaque draws.
    bool testOrder = false;
    bool writeOrder = false;
    /// Against the distances of the other draws that do this, to which it adds its own.
    bool testDepth = false;
};

/// Turns geometry and a material instance into pixels of its surface. It culls no faces. Its storage only grows, so a
/// steady frame allocates nothing.
class Renderer {
public:
    Surface& GetSurface() { return m_surface; }

    /// The instance holds its configuration.
    void Draw(const backend::Geometry& geometry, MaterialProperty& material, const DrawParams& params,
              const RasterState& state);
    void EnterMask(const Mask& mask, const DrawParams& params);
    void EndFrame() { m_pixelCache.DropUnused(); }

private:
    void DrawWith(const backend::Program& program, backend::Geometry geometry, MaterialProperty& material,
                  const DrawParams& params);

    void AddFragments(const Span& span);
    void FlushFragments();
    void PremultiplyColors(float (&colors)[4][Lanes]) const;

    Surface m_surface;
    PixelCache m_pixelCache;
    Evaluator m_evaluator;
    std::vector<Span> m_spans;
    backend::FlatShape m_flatShape;

    // The current draw
    RasterState m_state;
    float m_order = 0.0f;
    /// Null when they are not tested.
    float* m_orders = nullptr;
    float* m_depths = nullptr;
    bool m_isPremultiplied = false;
    /// The most that a channel can be before it is multiplied by the alpha.
    float m_brightest = 1.0f;
    Fragments m_fragments;
};

} // namespace lumora::zandel::software
