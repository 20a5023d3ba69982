#pragma once

#include <lumora/foundation/math/Vector.h>

#include <initializer_list>

namespace lumora::zandel {

/// Any other value yields zero, as `None` does.
struct ParticleGeneratorKind {
    enum Enum : uint32_t { None = 0, Constant = 1, Keyed = 2, Random = 3, KeyedRandom = 4 };
};

/// The random numbers of particles. They depend on the seed alone, so a particle keeps its own for life.
struct ParticleRandom {
    /// What the third `lrand48` after `srand48(seed)` answers, in one step and without the process's generator.
    static constexpr uint32_t Draw(uint32_t seed)
    {
        constexpr uint64_t LowSeedBits = 0x330E;
        constexpr uint64_t ThreeStepFactor = 0xD498BD0AC4B5;
        constexpr uint64_t ThreeStepOffset = 0x0AA8544E593D;
        constexpr int StateBits = 48;
        constexpr int SeedShift = 16;
        constexpr int OutputShift = 17;
        constexpr uint64_t StateMask = (uint64_t{1} << StateBits) - 1;
        const uint64_t state = uint64_t{seed} << SeedShift | LowSeedBits;
        return static_cast<uint32_t>(((state * ThreeStepFactor + ThreeStepOffset) & StateMask) >> OutputShift);
    }

    /// The same number as a fraction of its range.
    static constexpr float Fraction(uint32_t seed) { return static_cast<float>(Draw(seed)) * 0x1p-31f; }
};

/// One quantity of a particle, a `RealFloat` or a `Vector3`, as a function of its age (0 at birth, 1 at death) and of
/// its seed. A plain value.
///
///     emitter->Lifetime.SetRandom(1.0f, 2.0f);
///     emitter->Alpha.SetKeyed({{1.0f, 0.0f}, {0.0f, 1.0f}});
///
/// Keys go by decreasing time, and beyond either end that end's key holds. All components of all generators of a
/// particle share one random fraction.
template <class T>
class ParticleGenerator {
public:
    static constexpr uint32_t MaxKeys = 10;

    struct Range {
        T minimum, maximum;

        T At(float fraction) const { return minimum + (maximum - minimum) * fraction; }
    };

    struct Key {
        RealFloat time;
        T value;
    };

    struct RangeKey {
        RealFloat time;
        T minimum, maximum;
    };

    template <class K>
    struct Keys {
        uint32_t count = 0;
        K keys[MaxKeys] = {};

        /// One member of the keys, interpolated at `time`.
        T At(float time, T K::*member) const;
    };

    ParticleGenerator() : KeyedRandom() {}

    ParticleGeneratorKind::Enum GetKind() const { return m_kind; }
    /// Clears the member that `kind` reads, for the caller to fill.
    void SetKind(ParticleGeneratorKind::Enum kind);

    /// `SetKind` and the filling in one call. Keys beyond `MaxKeys` are dropped.
    void SetConstant(const T& value);
    void SetRandom(const T& minimum, const T& maximum);
    void SetKeyed(std::initializer_list<Key> keys);
    void SetKeyedRandom(std::initializer_list<RangeKey> keys);

    T Evaluate(float age, uint32_t seed) const
    {
        T result{};
        WithEvaluator([&](auto evaluate) { result = evaluate(age, seed); });
        return result;
    }

    /// Hands `function` the `Evaluate` of the present kind, so that a loop over particles decides on that only once.
    /// For `None` it is not called.
    template <class Function>
    void WithEvaluator(Function function) const;

    /// The member that is named like the kind is the one in use.
    union {
        T Constant;
        Keys<Key> Keyed;
        Range Random;
        Keys<RangeKey> KeyedRandom;
    };

private:
    template <class K>
    static Keys<K> MakeKeys(std::initializer_list<K> keys);

    ParticleGeneratorKind::Enum m_kind = ParticleGeneratorKind::None;
};

template <class T>
template <class K>
inline T ParticleGenerator<T>::Keys<K>::At(float time, T K::*member) const
{
    if (count == 0)
        return {};

    const K* last = keys + (count < MaxKeys ? count : MaxKeys) - 1;
    for (const K* key = keys; key != last; ++key) {
        const K& next = key[1];
        if (key->time >= time && next.time <= time) {
            if (key->time == next.time)
                return key->*member;
            const float fraction = (key->time - time) / (key->time - next.time);
            return key->*member * (1.0f - fraction) + next.*member * fraction;
        }
    }
    return time > keys[0].time ? keys[0].*member : last->*member;
}

template <class T>
void ParticleGenerator<T>::SetKind(ParticleGeneratorKind::Enum kind)
{
    if (kind == ParticleGeneratorKind::Constant)
        Constant = T();
    else if (kind == ParticleGeneratorKind::Keyed)
        Keyed = Keys<Key>();
    else if (kind == ParticleGeneratorKind::Random)
        Random = Range();
    else if (kind == ParticleGeneratorKind::KeyedRandom)
        KeyedRandom = Keys<RangeKey>();
    m_kind = kind;
}

template <class T>
void ParticleGenerator<T>::SetConstant(const T& value)
{
    Constant = value;
    m_kind = ParticleGeneratorKind::Constant;
}

template <class T>
void ParticleGenerator<T>::SetRandom(const T& minimum, const T& maximum)
{
    Random = Range{minimum, maximum};
    m_kind = ParticleGeneratorKind::Random;
}

template <class T>
void ParticleGenerator<T>::SetKeyed(std::initializer_list<Key> keys)
{
    Keyed = MakeKeys(keys);
    m_kind = ParticleGeneratorKind::Keyed;
}

template <class T>
void ParticleGenerator<T>::SetKeyedRandom(std::initializer_list<RangeKey> keys)
{
    KeyedRandom = MakeKeys(keys);
    m_kind = ParticleGeneratorKind::KeyedRandom;
}

template <class T>
template <class K>
auto ParticleGenerator<T>::MakeKeys(std::initializer_list<K> keys) -> Keys<K>
{
    Keys<K> result;
    for (const K& key : keys) {
        if (result.count < MaxKeys)
            result.keys[result.count++] = key;
    }
    return result;
}

template <class T>
template <class Function>
void ParticleGenerator<T>::WithEvaluator(Function function) const
{
    switch (m_kind) {
    case ParticleGeneratorKind::None:
        return;
    case ParticleGeneratorKind::Constant:
        return function([value = Constant](float, uint32_t) { return value; });
    case ParticleGeneratorKind::Keyed:
        return function([this](float age, uint32_t) { return Keyed.At(age, &Key::value); });
    case ParticleGeneratorKind::Random:
        return function([range = Random](float, uint32_t seed) { return range.At(ParticleRandom::Fraction(seed)); });
    case ParticleGeneratorKind::KeyedRandom:
        return function([this](float age, uint32_t seed) {
            const Range range{KeyedRandom.At(age, &RangeKey::minimum), KeyedRandom.At(age, &RangeKey::maximum)};
            return range.At(ParticleRandom::Fraction(seed));
        });
    }
    function([](float, uint32_t) { return T(); });
}

} // namespace lumora::zandel
