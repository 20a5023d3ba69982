#pragma once

#include <lumora/material/graph/MaterialBlock.h>

namespace lumora::zandel {

/// A value in a graph that is being built: an output, and a reference that keeps its block alive. Empty by default.
/// It converts to the output, so an input can `Connect` to it.
template <class T>
struct MaterialBlockExpression {
    using Output = MaterialOutputOf<T>;

    MaterialBlockExpression() = default;
    MaterialBlockExpression(Output* output) : output(output), block(output ? output->GetParent() : nullptr) {}
    MaterialBlockExpression(Output& output) : MaterialBlockExpression(&output) {}

    operator Output*() const { return output; }

    Output* output = nullptr;
    Ref<MaterialBlock> block;
};

using MaterialBlockExpression_Int = MaterialBlockExpression<int>;
using MaterialBlockExpression_Real = MaterialBlockExpression<RealFloat>;
using MaterialBlockExpression_Vector2 = MaterialBlockExpression<Vector2>;
using MaterialBlockExpression_Vector3 = MaterialBlockExpression<Vector3>;
using MaterialBlockExpression_Vector4 = MaterialBlockExpression<Vector4>;

/// Names the blocks that nobody needs to find again. Render thread only.
class ZANDEL_API MaterialBlockExpressionBlockNameGenerator {
public:
    /// "Op0", "Op1" and so on, for the life of the process.
    static String NextName();

    static uint32_t NameIndex;
};

/// A new block that negates the operand. Empty for an empty operand, and for integers, which have no such block.
ZANDEL_API MaterialBlockExpression_Int operator-(const MaterialBlockExpression_Int& operand);
ZANDEL_API MaterialBlockExpression_Real operator-(const MaterialBlockExpression_Real& operand);
ZANDEL_API MaterialBlockExpression_Vector2 operator-(const MaterialBlockExpression_Vector2& operand);
ZANDEL_API MaterialBlockExpression_Vector3 operator-(const MaterialBlockExpression_Vector3& operand);
ZANDEL_API MaterialBlockExpression_Vector4 operator-(const MaterialBlockExpression_Vector4& operand);

} // namespace lumora::zandel
