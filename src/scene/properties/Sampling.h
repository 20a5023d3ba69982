#pragma once

// The per-frame half of `SampleController`, which the animated properties inline.

#include <lumora/foundation/core/Prefetch.h>
#include <lumora/foundation/math/Saturate.h>
#include <lumora/scene/properties/SampleController.h>

#include <cmath>

namespace lumora::zandel {

namespace sampling {

/// Where the fields lie in a `SampleChunk` of any value type.
constexpr size_t ChunkStartOffset = 0;
constexpr size_t ChunkCountOffset = 4;
constexpr size_t ChunkValueOffset = 8;

template <class T>
constexpr bool IsText = std::is_same_v<T, String>;

/// The types that hold a sample until the next one.
template <class T>
constexpr bool IsStepped = IsText<T> || std::is_same_v<T, bool>;

/// A NaN differs from everything, itself included.
template <class T>
bool AreSame(const T& a, const T& b)
{
    if constexpr (IsText<T>)
        return a.GetView() == b.GetView();
    else
        return a == b;
}

template <class T>
bool AssignIfDifferent(T& value, const T& sample)
{
    const bool changed = !AreSame(value, sample);
    // Equal numbers may still differ in the sign of a zero; an equal text is not worth the reference counting.
    if (changed || !IsText<T>)
        value = sample;
    return changed;
}

inline RealFloat Interpolate(RealFloat a, RealFloat b, float t)
{
    return a + t * (b - a);
}

inline int Interpolate(int a, int b, float t)
{
    const auto step = static_cast<int64_t>(t * static_cast<float>(int64_t(b) - a));
    return SaturateCast<int>(static_cast<double>(a + step));
}

template <class T>
SizeT<T> Interpolate(const SizeT<T>& a, const SizeT<T>& b, float t)
{
    return {Interpolate(a.width, b.width, t), Interpolate(a.height, b.height, t)};
}

inline Vector2 Interpolate(const Vector2& a, const Vector2& b, float t)
{
    return a + (b - a) * t;
}

inline Vector3 Interpolate(const Vector3& a, const Vector3& b, float t)
{
    return a + (b - a) * t;
}

inline Color Interpolate(const Color& a, const Color& b, float t)
{
    return a + (b - a) * t;
}

inline Rectangle Interpolate(const Rectangle& a, const Rectangle& b, float t)
{
    return {Interpolate(a.left, b.left, t), Interpolate(a.top, b.top, t), Interpolate(a.right, b.right, t),
            Interpolate(a.bottom, b.bottom, t)};
}

inline float Sine(float angle)
{
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

/// Along the shorter arc; the result is not normalised.
inline Quaternion Interpolate(const Quaternion& a, Quaternion b, float t)
{
    // Above this cosine the arc is as good as straight, and its sine too small to divide by.
    constexpr float NearlyParallel = 0.9999f;

    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (cosine < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }

    float weightA = 1.0f - t;
    float weightB = t;
    if (!(cosine > NearlyParallel)) {
        const auto angle = static_cast<float>(std::acos(static_cast<double>(cosine)));
        const float sine = Sine(angle);
        weightA = Sine(weightA * angle) / sine;
        weightB = Sine(weightB * angle) / sine;
    }
    return {a.x * weightA + b.x * weightB, a.y * weightA + b.y * weightB, a.z * weightA + b.z * weightB,
            a.w * weightA + b.w * weightB};
}

} // namespace sampling

/// The chunk that holds the sample, or the last one when the table has a gap there.
template <class T>
inline const unsigned char* SampleController<T>::FindChunk(uint32_t index) const
{
    int32_t low = 0;
    int32_t high = static_cast<int32_t>(m_chunkCount) - 1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        const unsigned char* chunk = m_raw + static_cast<size_t>(middle) * sizeof(SampleChunk);
        const auto start = ReadStored<uint32_t>(chunk + sampling::ChunkStartOffset);
        if (index < start)
            high = middle - 1;
        else if (index - start < ReadStored<uint32_t>(chunk + sampling::ChunkCountOffset))
            return chunk;
        else
            low = middle + 1;
    }
    return m_raw + (static_cast<uint32_t>(m_chunkCount) - 1) * sizeof(SampleChunk);
}

template <class T>
[[gnu::always_inline]] inline decltype(auto) SampleController<T>::GetSample(uint32_t index) const
{
    const unsigned char* sample = m_chunked ? FindChunk(index) + sampling::ChunkValueOffset : m_raw + index * sizeof(T);
    if constexpr (sampling::IsText<T>)
        return *reinterpret_cast<const String*>(sample);
    else
        return ReadStored<T>(sample);
}

template <class T>
[[gnu::always_inline]] inline bool SampleController<T>::Sample(float frame, T& value) const
{
    if (m_frameCount == 0)
        return false;

    // Written so that a NaN takes the first sample.
    if (!(frame > static_cast<float>(m_startFrame)))
        return sampling::AssignIfDifferent(value, GetSample(0));

    const uint32_t lastIndex = m_frameCount - 1;
    if (frame >= static_cast<float>(int64_t(m_startFrame) + lastIndex))
        return sampling::AssignIfDifferent(value, GetSample(lastIndex));

    const auto whole = static_cast<int64_t>(frame);
    const auto index = static_cast<uint32_t>(whole - m_startFrame);
    if constexpr (!sampling::IsStepped<T>) {
        if (const float fraction = frame - static_cast<float>(whole); fraction != 0.0f)
            return sampling::AssignIfDifferent(value,
                                               sampling::Interpolate(GetSample(index), GetSample(index + 1), fraction));
    }
    return sampling::AssignIfDifferent(value, GetSample(index));
}

template <class T>
inline void SampleController<T>::PrefetchRange() const
{
    // Up to the word that holds the chunk count and the flag.
    PrefetchMembers(m_startFrame, m_frameCount, sizeof(uint32_t));
}

template <class T>
inline void SampleController<T>::PrefetchSamples(float frame) const
{
    const float last = static_cast<float>(m_frameCount) - 1.0f;
    const float wanted = frame - static_cast<float>(m_startFrame);
    const float index = wanted < last ? wanted : last;
    const size_t offset = !m_chunked && index > 0.0f ? static_cast<int64_t>(index) * sizeof(T) : 0;
    Prefetch(reinterpret_cast<uintptr_t>(m_raw) + offset, 2 * sizeof(T));
}

} // namespace lumora::zandel
