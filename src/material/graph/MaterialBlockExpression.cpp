/*
 * Gives material expressions a unary minus by creating a negating block, connecting the operand to
 * it and returning its output as a new expression. It also hands out numbered names for blocks.
 */
#include <lumora/material/graph/MaterialBlockExpression.h>

#include <lumora/material/library/MaterialLibrary.h>

namespace lumora::zandel {

namespace {

template <class T>
MaterialBlockExpression<T> Negate(const MaterialBlockExpression<T>& operand)
{
    // An empty operand creates no block and gives an empty expression, so a failure early in a
    // chain passes through to its end.
    const auto block = operand.output ? MaterialLibrary::CreateBlock<MaterialBlock_Negate<T>>() : nullptr;
    if (!block)
        return {};

    block->Value_In.Connect(operand);
    return block->Result_Out;
}

} // namespace

uint32_t MaterialBlockExpressionBlockNameGenerator::NameIndex = 0;

// Yields Op0, Op1 and so on from one static counter, so calls from several threads must not
// overlap.
String MaterialBlockExpressionBlockNameGenerator::NextName()
{
    return String::Format(u"Op%d", NameIndex++);
}

MaterialBlockExpression_Int operator-(const MaterialBlockExpression_Int&)
{
    return {};
}

MaterialBlockExpression_Real operator-(const MaterialBlockExpression_Real& operand)
{
    return Negate(operand);
}

MaterialBlockExpression_Vector2 operator-(const MaterialBlockExpression_Vector2& operand)
{
    return Negate(operand);
}

MaterialBlockExpression_Vector3 operator-(const MaterialBlockExpression_Vector3& operand)
{
    return Negate(operand);
}

MaterialBlockExpression_Vector4 operator-(const MaterialBlockExpression_Vector4& operand)
{
    return Negate(operand);
}

} // namespace lumora::zandel
