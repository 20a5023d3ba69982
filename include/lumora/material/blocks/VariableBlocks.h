#pragma once

#include <lumora/material/graph/MaterialBlock.h>
#include <lumora/render/textures/Texture.h>

/// The blocks through which values enter a graph, pass between its stages or are held under a name.
/// The templates exist for `int`, `RealFloat`, `Vector2`, `Vector3`, `Vector4`, `Color`, `Matrix3` and `Matrix4`.
namespace lumora::zandel {

/// A value that the geometry supplies for each vertex.
template <class T>
struct ZANDEL_API MaterialBlock_PerVertexVariable
    : MaterialBlockOf<MaterialBlock_PerVertexVariable<T>, MaterialValueBlock<PerVertexValue>> {
    static constexpr auto s_Class =
        MaterialBlockClass::Of<T>(MaterialBlockKind::PerVertexVariable, "MaterialBlock_PerVertexVariable<T>");

    MaterialBlock_PerVertexVariable() = default;
    MaterialBlock_PerVertexVariable(const MaterialBlock_PerVertexVariable& other)
        : MaterialBlock_PerVertexVariable::MaterialBlockOf(other)
    {
    }

    MaterialOutputOf<T> Variable_Out{*this, "Variable_Out"_id};
};

/// Hands a value of the vertex stage on to the fragment stage.
template <class T>
struct ZANDEL_API MaterialBlock_InterpolatedGlobalValue : MaterialBlockOf<MaterialBlock_InterpolatedGlobalValue<T>> {
    static constexpr auto s_Class = MaterialBlockClass::Of<T>(MaterialBlockKind::InterpolatedGlobalValue,
                                                              "MaterialBlock_InterpolatedGlobalValue<T>");

    MaterialBlock_InterpolatedGlobalValue() = default;
    MaterialBlock_InterpolatedGlobalValue(const MaterialBlock_InterpolatedGlobalValue& other)
        : MaterialBlock_InterpolatedGlobalValue::MaterialBlockOf(other)
    {
    }

    MaterialInputOf<T> Variable_In{*this, "Variable_In"_id};
    MaterialOutputOf<T> Variable_Out{*this, "Variable_Out"_id};
};

/// A value of the vertex stage that each instance sets for a whole draw.
template <class T>
struct ZANDEL_API MaterialBlock_VertexGlobalVariable
    : MaterialBlockOf<MaterialBlock_VertexGlobalVariable<T>, MaterialValueBlock<T, "VariableValue"_id>> {
    static constexpr auto s_Class =
        MaterialBlockClass::Of<T>(MaterialBlockKind::VertexGlobalVariable, "MaterialBlock_VertexGlobalVariable<T>");

    MaterialBlock_VertexGlobalVariable() = default;
    MaterialBlock_VertexGlobalVariable(const MaterialBlock_VertexGlobalVariable& other)
        : MaterialBlock_VertexGlobalVariable::MaterialBlockOf(other)
    {
    }

    MaterialOutputOf<T> Variable_Out{*this, "Variable_Out"_id};
};

/// A value of the fragment stage that each instance sets for a whole draw.
template <class T>
struct ZANDEL_API MaterialBlock_FragmentGlobalVariable
    : MaterialBlockOf<MaterialBlock_FragmentGlobalVariable<T>, MaterialValueBlock<T, "VariableValue"_id>> {
    static constexpr auto s_Class =
        MaterialBlockClass::Of<T>(MaterialBlockKind::FragmentGlobalVariable, "MaterialBlock_FragmentGlobalVariable<T>");

    MaterialBlock_FragmentGlobalVariable() = default;
    MaterialBlock_FragmentGlobalVariable(const MaterialBlock_FragmentGlobalVariable& other)
        : MaterialBlock_FragmentGlobalVariable::MaterialBlockOf(other)
    {
    }

    MaterialOutputOf<T> Variable_Out{*this, "Variable_Out"_id};
};

/// A texture, set by each instance, and the way in which it is sampled.
template <>
struct ZANDEL_API MaterialBlock_FragmentGlobalVariable<Texture>
    : MaterialBlockOf<MaterialBlock_FragmentGlobalVariable<Texture>,
                      MaterialValueBlock<TextureValue, "VariableValue"_id, sizeof(TextureValue::id)>> {
    static constexpr auto s_Class = MaterialBlockClass::Of<Texture>(MaterialBlockKind::TextureVariable,
                                                                    "MaterialBlock_FragmentGlobalVariable<Texture>");

    MaterialBlock_FragmentGlobalVariable();
    MaterialBlock_FragmentGlobalVariable(const MaterialBlock_FragmentGlobalVariable& other);

    void EmitInstanceValue(MemoryTracer* tracer, const unsigned char* values) const override;
    bool Load(Deserializer& reader) override;
    /// Succeeds also when the current library lacks the texture.
    bool LoadInstance(unsigned char* values, Deserializer& reader) const override;
    /// The wrap modes do not count.
    bool IsEqual(const MaterialBlock& other) const override { return HasSameIdentity(other); }
    MaterialBlockSettings GetSettings() const override;
    /// For a back-end's derived class to answer; asked once, when a configuration is built.
    virtual bool IsOpacityPremultiplied(const unsigned char* /*records*/) const { return false; }

    /// Looks the texture up anew in the current library. False, and no texture, when that lacks it.
    bool ReloadTexture(unsigned char* values) const;

    SamplerMaterialOutput Variable_Out{*this, "Variable_Out"_id};
    /// Whether the two modes below take the place of the texture's own.
    bool OverrideWrapMode = false;
    TextureWrapMode::Enum WrapModeU = TextureWrapMode::Clamp;
    TextureWrapMode::Enum WrapModeV = TextureWrapMode::Clamp;
};

using MaterialBlock_TextureVariable = MaterialBlock_FragmentGlobalVariable<Texture>;

/// The program that reads an array. Only the back-end interprets it; content may hold any number.
struct MaterialProgramType {
    enum Enum : uint32_t { Unspecified = 0, Vertex = 1 };
};

/// An array that each instance sets for a whole draw.
template <class T>
struct ZANDEL_API MaterialBlock_ArrayGlobalVariable
    : MaterialBlockOf<MaterialBlock_ArrayGlobalVariable<T>, MaterialValueBlock<ArrayValue>> {
    static constexpr auto s_Class =
        MaterialBlockClass::Of<T>(MaterialBlockKind::ArrayGlobalVariable, "MaterialBlock_ArrayGlobalVariable<T>");

    MaterialBlock_ArrayGlobalVariable() = default;
    MaterialBlock_ArrayGlobalVariable(const MaterialBlock_ArrayGlobalVariable& other)
        : MaterialBlock_ArrayGlobalVariable::MaterialBlockOf(other), ProgramType(other.ProgramType),
          ElementCount(other.ElementCount)
    {
    }

    MaterialBlockSettings GetSettings() const override
    {
        return {{{"ProgramType"_id, ProgramType}, {"ElementCount"_id, ElementCount}}};
    }

    MaterialProgramType::Enum ProgramType = MaterialProgramType::Unspecified;
    uint32_t ElementCount = 0;
    MaterialOutputArray<T> Variable_Out{*this, "Variable_Out"_id};
};

/// A named temporary of the vertex stage.
template <class T>
struct ZANDEL_API MaterialBlock_VertexLocalVariable : MaterialBlockOf<MaterialBlock_VertexLocalVariable<T>> {
    static constexpr auto s_Class =
        MaterialBlockClass::Of<T>(MaterialBlockKind::VertexLocalVariable, "MaterialBlock_VertexLocalVariable<T>");

    MaterialBlock_VertexLocalVariable() = default;
    MaterialBlock_VertexLocalVariable(const MaterialBlock_VertexLocalVariable& other)
        : MaterialBlock_VertexLocalVariable::MaterialBlockOf(other)
    {
    }

    MaterialInputOf<T> Initializer_In{*this, "Initializer_In"_id};
    MaterialOutputOf<T> Value_Out{*this, "Value_Out"_id};
};

/// A named temporary of the fragment stage.
template <class T>
struct ZANDEL_API MaterialBlock_FragmentLocalVariable : MaterialBlockOf<MaterialBlock_FragmentLocalVariable<T>> {
    static constexpr auto s_Class =
        MaterialBlockClass::Of<T>(MaterialBlockKind::FragmentLocalVariable, "MaterialBlock_FragmentLocalVariable<T>");

    MaterialBlock_FragmentLocalVariable() = default;
    MaterialBlock_FragmentLocalVariable(const MaterialBlock_FragmentLocalVariable& other)
        : MaterialBlock_FragmentLocalVariable::MaterialBlockOf(other)
    {
    }

    MaterialInputOf<T> Initializer_In{*this, "Initializer_In"_id};
    MaterialOutputOf<T> Value_Out{*this, "Value_Out"_id};
};

/// The bits of an integer literal as a signed decimal number.
ZANDEL_API String FormatBlockLiteral(unsigned int value);
/// The display name of a literal of that type, such as "Literal(1.0,2.5)".
ZANDEL_API String FormatLiteralName(MaterialValueType::Enum type, const void* value);

/// A constant, the same for every instance.
template <class T>
struct ZANDEL_API MaterialBlock_Literal : MaterialBlockOf<MaterialBlock_Literal<T>> {
    static constexpr auto s_Class = MaterialBlockClass::Of<T>(MaterialBlockKind::Literal, "MaterialBlock_Literal<T>");

    MaterialBlock_Literal() = default;
    MaterialBlock_Literal(const MaterialBlock_Literal& other)
        : MaterialBlock_Literal::MaterialBlockOf(other), Value(other.Value)
    {
    }

    MaterialBlockSettings GetSettings() const override { return {{{"Value"_id, Value}}}; }
    String GetDisplayName() const override { return FormatLiteralName(s_Class.GetValueType(), &Value); }

    T Value{};
    MaterialOutputOf<T> Value_Out{*this, "Value_Out"_id};
};

/// One element of an array.
template <class T>
struct ZANDEL_API MaterialBlock_Index : MaterialBlockOf<MaterialBlock_Index<T>> {
    static constexpr auto s_Class = MaterialBlockClass::Of<T>(MaterialBlockKind::Index, "MaterialBlock_Index<T>");

    MaterialBlock_Index() = default;
    MaterialBlock_Index(const MaterialBlock_Index& other) : MaterialBlock_Index::MaterialBlockOf(other) {}

    MaterialInputArray<T> Variable_In{*this, "Variable_In"_id};
    IntMaterialInput Index_In{*this, "Index_In"_id};
    MaterialOutputOf<T> Variable_Out{*this, "Variable_Out"_id};
};

#define ZANDEL_VARIABLE_BLOCK_INSTANCES(Each)                                                                          \
    ZANDEL_OVER_VALUE_TYPES(Each, MaterialBlock_PerVertexVariable)                                                     \
    ZANDEL_OVER_VALUE_TYPES(Each, MaterialBlock_InterpolatedGlobalValue)                                               \
    ZANDEL_OVER_VALUE_TYPES(Each, MaterialBlock_VertexGlobalVariable)                                                  \
    ZANDEL_OVER_VALUE_TYPES(Each, MaterialBlock_FragmentGlobalVariable)                                                \
    ZANDEL_OVER_VALUE_TYPES(Each, MaterialBlock_FragmentLocalVariable)                                                 \
    ZANDEL_OVER_VALUE_TYPES(Each, MaterialBlock_VertexLocalVariable)                                                   \
    ZANDEL_OVER_VALUE_TYPES(Each, MaterialBlock_Literal)                                                               \
    ZANDEL_OVER_VALUE_TYPES(Each, MaterialBlock_Index)                                                                 \
    ZANDEL_OVER_VALUE_TYPES(Each, MaterialBlock_ArrayGlobalVariable)

ZANDEL_VARIABLE_BLOCK_INSTANCES(ZANDEL_EXTERN_MATERIAL_BLOCK)

} // namespace lumora::zandel
