#pragma once

#include "Program.h"
#include "View.h"

#include <lumora/material/graph/MaterialProperty.h>

namespace lumora::zandel::backend {

/// What the wipes and the edge softening of a flat shape read beside its vertices: where each vertex lies in the
/// wipe's frame, and the equations of the four edges of its box in pixels. Its storage only grows.
class FlatShape {
public:
    /// Whether `Supply` adds anything to the geometry for the program.
    static bool Supplies(const Program& program, const Geometry& geometry)
    {
        return geometry.frame != Rectangle() && (program.reads[Attribute::WipeUV] || program.reads[Attribute::Edge0]);
    }
    /// Adds the streams that the program reads to `geometry`, which points into this until the next call, and sets the
    /// surface's height for the edges. Nothing for a shape that is not flat.
    void Supply(const Program& program, Geometry& geometry, MaterialProperty& material, const Matrix4& toClip,
                const ViewportMapping& mapping, int surfaceHeight);

private:
    void SupplyWipeCoordinates(Geometry& geometry);
    void SupplyEdges(Geometry& geometry, const Matrix4& toClip, const ViewportMapping& mapping);

    std::vector<Vector2> m_wipeCoordinates;
    Vector3 m_edges[4];
};

} // namespace lumora::zandel::backend
