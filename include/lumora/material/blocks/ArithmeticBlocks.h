#pragma once

#include <lumora/material/graph/MaterialBlock.h>

/// The blocks that compute with numbers and vectors, and the one that chooses between two values.
namespace lumora::zandel {

/// What a binary operator block computes. Content may hold any number.
struct BinaryOperation {
    enum Enum : uint32_t { Add, Subtract, Multiply, Divide, Dot, Cross, Pow, Min, Max, ChooseLeft, ChooseRight, Step };
};

/// "+", "dot" and so on; empty for a number that names no operation.
ZANDEL_API String GetOperationName(BinaryOperation::Enum operation);

/// The operators with two operands. The digits in a class's name are the widths of left, right and result.
template <class Left, class Right, class Result>
struct ZANDEL_API MaterialBlock_BinaryOpBase : MaterialBlock {
    MaterialBlock_BinaryOpBase() = default;
    MaterialBlock_BinaryOpBase(const MaterialBlock_BinaryOpBase& other)
        : MaterialBlock(other), Operation(other.Operation)
    {
    }

    MaterialBlockSettings GetSettings() const override { return {{{"Operation"_id, Operation}}}; }
    String GetDisplayName() const override { return GetOperationName(Operation); }

    BinaryOperation::Enum Operation = BinaryOperation::Add;
    MaterialInputOf<Left> Left_In{*this, "Left_In"_id};
    MaterialInputOf<Right> Right_In{*this, "Right_In"_id};
    MaterialOutputOf<Result> Result_Out{*this, "Result_Out"_id};
};

#define ZANDEL_BINARY_OP(Class, ...)                                                                                   \
    struct ZANDEL_API Class : MaterialBlockOf<Class, MaterialBlock_BinaryOpBase<__VA_ARGS__>> {                        \
        static constexpr MaterialBlockClass s_Class{MaterialBlockKind::BinaryOp, #Class};                              \
    }

ZANDEL_BINARY_OP(MaterialBlock_BinaryOp1Int, int, int, int);
ZANDEL_BINARY_OP(MaterialBlock_BinaryOp1, RealFloat, RealFloat, RealFloat);
ZANDEL_BINARY_OP(MaterialBlock_BinaryOp2, Vector2, Vector2, Vector2);
ZANDEL_BINARY_OP(MaterialBlock_BinaryOp212, Vector2, RealFloat, Vector2);
ZANDEL_BINARY_OP(MaterialBlock_BinaryOp221, Vector2, Vector2, RealFloat);
ZANDEL_BINARY_OP(MaterialBlock_BinaryOp3, Vector3, Vector3, Vector3);
ZANDEL_BINARY_OP(MaterialBlock_BinaryOp313, Vector3, RealFloat, Vector3);
ZANDEL_BINARY_OP(MaterialBlock_BinaryOp331, Vector3, Vector3, RealFloat);
ZANDEL_BINARY_OP(MaterialBlock_BinaryOp4, Vector4, Vector4, Vector4);
ZANDEL_BINARY_OP(MaterialBlock_BinaryOp414, Vector4, RealFloat, Vector4);
ZANDEL_BINARY_OP(MaterialBlock_BinaryOp441, Vector4, Vector4, RealFloat);

#undef ZANDEL_BINARY_OP

/// For `RealFloat` to `Vector4`.
template <class T>
struct ZANDEL_API MaterialBlock_Negate : MaterialBlockOf<MaterialBlock_Negate<T>> {
    static constexpr auto s_Class =
        MaterialBlockClass::Of<T>(MaterialBlockKind::Negate, "MaterialBlock_Negate<T>", "negate");

    MaterialBlock_Negate() = default;
    MaterialBlock_Negate(const MaterialBlock_Negate& other) : MaterialBlock_Negate::MaterialBlockOf(other) {}

    MaterialInputOf<T> Value_In{*this, "Value_In"_id};
    MaterialOutputOf<T> Result_Out{*this, "Result_Out"_id};
};

/// For `Vector2` to `Vector4`.
template <class T>
struct ZANDEL_API MaterialBlock_Normalize : MaterialBlockOf<MaterialBlock_Normalize<T>> {
    static constexpr auto s_Class =
        MaterialBlockClass::Of<T>(MaterialBlockKind::Normalize, "MaterialBlock_Normalize<T>", "Normalize");

    MaterialBlock_Normalize() = default;
    MaterialBlock_Normalize(const MaterialBlock_Normalize& other) : MaterialBlock_Normalize::MaterialBlockOf(other) {}

    MaterialInputOf<T> Vector_In{*this, "Vector_In"_id};
    MaterialOutputOf<T> Result_Out{*this, "Result_Out"_id};
};

/// For `Vector2` and `Vector3`.
template <class T>
struct ZANDEL_API MaterialBlock_Length : MaterialBlockOf<MaterialBlock_Length<T>> {
    static constexpr auto s_Class =
        MaterialBlockClass::Of<T>(MaterialBlockKind::Length, "MaterialBlock_Length<T>", "Length");

    MaterialBlock_Length() = default;
    MaterialBlock_Length(const MaterialBlock_Length& other) : MaterialBlock_Length::MaterialBlockOf(other) {}

    MaterialInputOf<T> Vector_In{*this, "Vector_In"_id};
    RealMaterialOutput Result_Out{*this, "Result_Out"_id};
};

/// For `RealFloat` to `Vector4`.
template <class T>
struct ZANDEL_API MaterialBlock_Clamp : MaterialBlockOf<MaterialBlock_Clamp<T>> {
    static constexpr auto s_Class =
        MaterialBlockClass::Of<T>(MaterialBlockKind::Clamp, "MaterialBlock_Clamp<T>", "Clamp");

    MaterialBlock_Clamp() = default;
    MaterialBlock_Clamp(const MaterialBlock_Clamp& other) : MaterialBlock_Clamp::MaterialBlockOf(other) {}

    MaterialInputOf<T> Min_In{*this, "Min_In"_id};
    MaterialInputOf<T> Max_In{*this, "Max_In"_id};
    MaterialInputOf<T> Value_In{*this, "Value_In"_id};
    MaterialOutputOf<T> Result_Out{*this, "Result_Out"_id};
};

/// The left value at 0, the right one at 1. For `RealFloat` to `Vector4`.
template <class T>
struct ZANDEL_API MaterialBlock_LinearBlend : MaterialBlockOf<MaterialBlock_LinearBlend<T>> {
    static constexpr auto s_Class =
        MaterialBlockClass::Of<T>(MaterialBlockKind::LinearBlend, "MaterialBlock_LinearBlend<T>", "LinearBlend");

    MaterialBlock_LinearBlend() = default;
    MaterialBlock_LinearBlend(const MaterialBlock_LinearBlend& other)
        : MaterialBlock_LinearBlend::MaterialBlockOf(other)
    {
    }

    MaterialInputOf<T> Left_In{*this, "Left_In"_id};
    MaterialInputOf<T> Right_In{*this, "Right_In"_id};
    RealMaterialInput Percentage_In{*this, "Percentage_In"_id};
    MaterialOutputOf<T> Result_Out{*this, "Result_Out"_id};
};

struct ZANDEL_API MaterialBlock_FloatToInt : MaterialBlockOf<MaterialBlock_FloatToInt> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::FloatToInt, "MaterialBlock_FloatToInt"};

    MaterialBlock_FloatToInt() = default;
    MaterialBlock_FloatToInt(const MaterialBlock_FloatToInt& other) : MaterialBlockOf(other) {}

    RealMaterialInput Variable_In{*this, "Variable_In"_id};
    IntMaterialOutput Variable_Out{*this, "Variable_Out"_id};
};

/// The switch of the material system: each instance chooses one input, and what lies behind the other is left out of
/// its program. For `RealFloat` to `Vector4` and both matrices.
template <class T>
struct ZANDEL_API MaterialBlock_Chooser
    : MaterialBlockOf<MaterialBlock_Chooser<T>, MaterialValueBlock<ChooserValue, "Choice"_id>> {
    static constexpr auto s_Class = MaterialBlockClass::Of<T>(MaterialBlockKind::Chooser, "MaterialBlock_Chooser<T>");

    MaterialBlock_Chooser() = default;
    MaterialBlock_Chooser(const MaterialBlock_Chooser& other) : MaterialBlock_Chooser::MaterialBlockOf(other) {}

    bool IsConfigurable() const override { return true; }

    void GatherConfig(const unsigned char* values, unsigned int& word) const override
    {
        word |= this->GetValue(values).choice;
    }

    void SetEnabledFlags(unsigned char* records, bool enable) const override
    {
        if (!enable || !this->Enable(records))
            return;

        const uint32_t choice = this->GetConfig(records).value;
        if (choice & Choice::First)
            this->EnablePeer(records, Choice0_In);
        else if (choice & Choice::Second)
            this->EnablePeer(records, Choice1_In);
    }

    MaterialInputOf<T> Choice0_In{*this, "Choice0_In"_id};
    MaterialInputOf<T> Choice1_In{*this, "Choice1_In"_id};
    MaterialOutputOf<T> Result_Out{*this, "Result_Out"_id};
};

// clang-format off
#define ZANDEL_ARITHMETIC_BLOCK_INSTANCES(Each)                                                                        \
    ZANDEL_OVER_WIDTHS(Each, MaterialBlock_Chooser)                                                                    \
    Each(MaterialBlock_Chooser<Matrix3>) Each(MaterialBlock_Chooser<Matrix4>)                                          \
    ZANDEL_OVER_WIDTHS(Each, MaterialBlock_LinearBlend)                                                                \
    ZANDEL_OVER_WIDTHS(Each, MaterialBlock_Clamp)                                                                      \
    Each(MaterialBlock_Normalize<Vector2>) Each(MaterialBlock_Normalize<Vector3>)                                      \
    Each(MaterialBlock_Normalize<Vector4>)                                                                             \
    Each(MaterialBlock_Length<Vector2>) Each(MaterialBlock_Length<Vector3>)                                            \
    ZANDEL_OVER_WIDTHS(Each, MaterialBlock_Negate)
// clang-format on

ZANDEL_ARITHMETIC_BLOCK_INSTANCES(ZANDEL_EXTERN_MATERIAL_BLOCK)

} // namespace lumora::zandel
