#pragma once

#include <lumora/scene/nodes/TransformNode.h>

namespace lumora::zandel {

/// A node that draws nothing: a placeholder or touch area of 100 by 100 units, which layouts resize by scaling it.
class ZANDEL_API Null : public TransformNode {
    ZANDEL_REFLECT(Null, TransformNode)

public:
    static constexpr int NominalSize = 100;

    void Emit(MemoryTracer* tracer) override;
    Vector3 GetLayoutSize() const override;
    void SetLayoutSizeOffsetOverride(const Vector3& offset) override;

    /// The size before any scale.
    virtual SizeT<int> GetSize() const;
    /// Sets x and y of `Scale` so that the node covers this size.
    void SetScaleViaSize(int width, int height);

protected:
    void InternalSelect(GraphicsDevice& device) override;
};

} // namespace lumora::zandel
