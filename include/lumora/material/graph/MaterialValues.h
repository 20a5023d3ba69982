#pragma once

#include <lumora/foundation/core/Binary.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/math/Color.h>
#include <lumora/foundation/math/Matrix.h>

#include <cstdint>

/// The values that flow through a material's graph, and those that each of its instances keeps for a block.
namespace lumora::zandel {

class Texture;

/// What a pin carries, or what a block template was instantiated over. Pins carry colours as `Vector4`.
struct MaterialValueType {
    enum Enum : uint8_t { None, Int, Real, Vector2, Vector3, Vector4, Color, Matrix3, Matrix4, Sampler };
};

/// A value type's enumerator, its word in class names, and the type as which it travels through pins.
template <class T>
struct MaterialValueTraits;

#define ZANDEL_MATERIAL_VALUE(T, type, word, Carried)                                                                  \
    template <>                                                                                                        \
    struct MaterialValueTraits<T> {                                                                                    \
        static constexpr MaterialValueType::Enum Type = MaterialValueType::type;                                       \
        static constexpr const char* Word = word;                                                                      \
        using PinValue = Carried;                                                                                      \
    }

ZANDEL_MATERIAL_VALUE(int, Int, "int", int);
ZANDEL_MATERIAL_VALUE(RealFloat, Real, "Real", RealFloat);
ZANDEL_MATERIAL_VALUE(Vector2, Vector2, "Vector2", Vector2);
ZANDEL_MATERIAL_VALUE(Vector3, Vector3, "Vector3", Vector3);
ZANDEL_MATERIAL_VALUE(Vector4, Vector4, "Vector4", Vector4);
ZANDEL_MATERIAL_VALUE(Color, Color, "Color", Vector4);
ZANDEL_MATERIAL_VALUE(Matrix3, Matrix3, "Matrix3", Matrix3);
ZANDEL_MATERIAL_VALUE(Matrix4, Matrix4, "Matrix4", Matrix4);
ZANDEL_MATERIAL_VALUE(Texture, Sampler, "Texture", Texture);

#undef ZANDEL_MATERIAL_VALUE

/// Which input a chooser passes on. Content stores any number; it is tested by bit, `First` first.
struct Choice {
    enum Enum : uint32_t { First = 2, Second = 4 };
};

/// How a blender lays one colour over another. What the values mean is the graphics back-end's business.
struct BlenderAlgorithm {
    enum Enum : uint32_t {};
    /// What a new instance holds, and what highlights are drawn with.
    static constexpr Enum Default{1};
    static constexpr Enum Algorithm5{5}, Algorithm6{6}, Algorithm7{7}, Algorithm8{8}, Algorithm9{9};
};

/// How many bones move each vertex. The values are stored in content.
struct BoneInfluences {
    enum Enum : uint32_t { None = 0, One = 1, Two = 3, Three = 5, Four = 7 };
};

struct ChooserValue {
    Choice::Enum choice = Choice::First;

    bool operator==(const ChooserValue&) const = default;
};

struct BoneTransformValue {
    BoneInfluences::Enum influences = BoneInfluences::None;

    bool operator==(const BoneTransformValue&) const = default;
};

/// Only the algorithm is copied, compared and saved: the flag follows the instance's configuration.
struct BlenderValue {
    BlenderAlgorithm::Enum algorithm = BlenderAlgorithm::Default;
    bool premultiplied = false;

    BlenderValue() = default;
    BlenderValue(const BlenderValue& other) : algorithm(other.algorithm) {}

    BlenderValue& operator=(const BlenderValue& other)
    {
        algorithm = other.algorithm;
        return *this;
    }

    bool operator==(const BlenderValue& other) const { return algorithm == other.algorithm; }
};

/// Room for the back-end to note where a vertex stream lies. It never tells two instances apart.
struct PerVertexValue {
    uint32_t words[3] = {};

    bool operator==(const PerVertexValue&) const { return true; }
};

/// An array's elements, which may lie in memory of the node that set them. Equal only to the very same memory.
struct ArrayValue {
    Binary elements;

    bool operator==(const ArrayValue& other) const { return elements.GetData() == other.elements.GetData(); }
};

/// A texture and the ID under which it is saved. An ID that no library knows stays, without a texture.
struct TextureValue {
    uint32_t id = 0;
    Ref<Texture> texture;

    bool operator==(const TextureValue& other) const
    {
        return texture.Get() == other.texture.Get() && (texture.Get() || id == other.id);
    }
};

} // namespace lumora::zandel
