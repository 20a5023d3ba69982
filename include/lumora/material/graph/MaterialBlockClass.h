#pragma once

#include <lumora/foundation/core/NameHash.h>
#include <lumora/material/graph/MaterialValues.h>

#include <string_view>

namespace lumora::zandel {

/// What a block does, whatever the widths of its pins: one value for each family of block classes.
struct MaterialBlockKind {
    enum Enum : uint8_t {
        Other,
        PerVertexVariable,
        InterpolatedGlobalValue,
        VertexGlobalVariable,
        FragmentGlobalVariable,
        TextureVariable,
        ArrayGlobalVariable,
        VertexLocalVariable,
        FragmentLocalVariable,
        Literal,
        Index,
        BinaryOp,
        Negate,
        Normalize,
        Length,
        Clamp,
        LinearBlend,
        FloatToInt,
        Chooser,
        /// A vector or matrix made of its inputs' components, in pin order.
        Constructor,
        Splitter,
        Swizzler,
        MatrixMul,
        MatrixTransform,
        MatrixRow,
        FragmentPosition,
        Texture,
        Blender,
        ShadowMap,
        BoneTransform,
    };
};

/// The identity of a block class, worked out by the compiler. Each class has one, named `s_Class`.
class MaterialBlockClass {
public:
    constexpr MaterialBlockClass(MaterialBlockKind::Enum kind, std::string_view name, std::string_view displayName = {})
        : m_kind(kind), m_className(name), m_registeredName(name), m_displayName(displayName)
    {
    }

    /// The instance over `T` of a family such as "MaterialBlock_Negate<T>": it is registered with `T`'s word between
    /// the brackets, and goes on answering the family's name.
    template <class T>
    static constexpr MaterialBlockClass Of(MaterialBlockKind::Enum kind, std::string_view family,
                                           std::string_view displayName = {})
    {
        MaterialBlockClass result(kind, family, displayName);
        result.m_valueType = MaterialValueTraits<T>::Type;
        result.m_registeredName = Name(family.substr(0, family.find('<') + 1));
        result.m_registeredName.Append(MaterialValueTraits<T>::Word);
        result.m_registeredName.Append(">");
        return result;
    }

    constexpr MaterialBlockKind::Enum GetKind() const { return m_kind; }
    /// `None` for a class that is no template instance.
    constexpr MaterialValueType::Enum GetValueType() const { return m_valueType; }
    /// The name hash of the registered name: the class's key in the factory and in content.
    constexpr uint32_t GetHash() const { return ClassNameHash(m_registeredName.View().data()); }
    constexpr std::string_view GetRegisteredName() const { return m_registeredName.View(); }
    constexpr std::string_view GetClassName() const { return m_className; }
    constexpr std::string_view GetDisplayName() const { return m_displayName; }

private:
    class Name {
    public:
        constexpr explicit Name(std::string_view text) { Append(text); }

        constexpr void Append(std::string_view text)
        {
            for (const char character : text)
                m_text[m_length++] = character;
        }

        constexpr std::string_view View() const { return {m_text, m_length}; }

    private:
        /// Zero-terminated.
        char m_text[63] = {};
        uint8_t m_length = 0;
    };

    MaterialBlockKind::Enum m_kind;
    MaterialValueType::Enum m_valueType = MaterialValueType::None;
    std::string_view m_className;
    Name m_registeredName;
    std::string_view m_displayName;
};

} // namespace lumora::zandel

/// The instances of a block template over the eight value types, or over the four widths from `RealFloat` to
/// `Vector4`, in the order in which they are registered: `Each(Family<T>)` for every `T`.
#define ZANDEL_OVER_VALUE_TYPES(Each, Family)                                                                          \
    Each(Family<int>) ZANDEL_OVER_WIDTHS(Each, Family) Each(Family<Color>) Each(Family<Matrix3>) Each(Family<Matrix4>)
#define ZANDEL_OVER_WIDTHS(Each, Family)                                                                               \
    Each(Family<RealFloat>) Each(Family<Vector2>) Each(Family<Vector3>) Each(Family<Vector4>)

/// The library instantiates each block template once, for the types that it registers; other code, a back-end too,
/// uses those instances.
#define ZANDEL_EXTERN_MATERIAL_BLOCK(Block) extern template struct Block;
