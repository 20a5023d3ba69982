#pragma once

#include <lumora/foundation/diagnostics/ITraceable.h>
#include <lumora/foundation/math/Quaternion.h>
#include <lumora/foundation/math/Vector.h>
#include <lumora/foundation/strings/String.h>

#include <concepts>
#include <cstdint>

namespace lumora::zandel {

/// The records of which skeletons and their animations are made.
struct SkeletalTypes {
    /// A bone's change from its bind pose, in its own bind frame: first the rotation, then the translation.
    /// The default is no change.
    struct BoneTransformation {
        Quaternion rotation;
        Vector3 translation;

        bool operator==(const BoneTransformation&) const = default;
    };

    struct ZANDEL_API BoneInfo : ITraceable {
        BoneInfo() = default;
        BoneInfo(uint32_t index, uint32_t parentIndex, const String& name = {})
            : index(index), parentIndex(parentIndex), name(name)
        {
        }

        void Emit(MemoryTracer* tracer) override;

        uint32_t index = 0;
        /// The parent's position in the skeleton's list, which is below the bone's own. The root's is not used.
        uint32_t parentIndex = 0;
        String name;
    };

    /// A bone as older content stores it.
    struct BoneInfo_Legacy {
        static constexpr int NameCapacity = 66;

        uint32_t index;
        uint32_t parentIndex;
        /// Ends at the first zero unit, or with the field.
        char16_t name[NameCapacity];
    };
};

static_assert(IsStoredAs<SkeletalTypes::BoneTransformation, 28> && IsStoredAs<SkeletalTypes::BoneInfo_Legacy, 140>);

/// Blends two rotations by `t` / `duration` along the shorter arc: linearly, then normalised. `out` may be either.
template <std::same_as<Quaternion> T>
inline void Tween(const RealFloat& t, const RealFloat& duration, const T& from, T to, T& out)
{
    const float s = t / duration;
    if (from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w < 0.0f)
        to = {-to.x, -to.y, -to.z, -to.w};

    T blend(from.x + s * (to.x - from.x), from.y + s * (to.y - from.y), from.z + s * (to.z - from.z),
            from.w + s * (to.w - from.w));
    blend.Normalize();
    out = blend;
}

} // namespace lumora::zandel
