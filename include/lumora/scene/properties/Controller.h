#pragma once

#include <lumora/foundation/core/Referenced.h>
#include <lumora/foundation/diagnostics/ITraceable.h>
#include <lumora/foundation/math/Real.h>

namespace lumora::zandel {

template <class T>
class ZANDEL_API BaseAnimatedProperty;
class Deserializer;
class Serializer;

/// Computes an animated property's value from the frame. Copies of a property share their controllers, so a
/// controller keeps no state for any one property. It runs on the render thread.
template <class T>
/// The count comes second, so that a controller's own members can start in the space behind it.
class ZANDEL_API Controller : public ITraceable, public Referenced {
public:
    /// Writes the value for `frame` and answers whether that changed it.
    virtual bool Evaluate(const RealFloat& /*elapsed*/, const RealFloat& /*frame*/, T& /*value*/) { return false; }
    /// Whether the property should drop this controller.
    virtual bool IsFinished() const { return false; }

    /// The reader stands inside the "Controller" tag.
    virtual bool Load(Deserializer&) { return true; }
    /// Writes the whole "Controller" tag.
    virtual bool Save(Serializer&) { return true; }
};

/// The value types that properties animate. The library makes the animated property and the sample controller of
/// each once; everyone else uses those. A type is added here and nowhere else.
#define ZANDEL_ANIMATED_VALUE_TYPES(Each)                                                                              \
    Each(bool) Each(RealFloat) Each(SizeT<int>) Each(Size) Each(Vector2) Each(Vector3) Each(Color) Each(Rectangle)     \
        Each(Quaternion) Each(String)

} // namespace lumora::zandel
