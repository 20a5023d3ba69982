/*
 * Declares free functions that grow a material graph from its inputs towards its outputs, since
 * the expression that one call returns can be an argument of the next. The expression types carry
 * the width of each value, so scalars and vectors meet only in the functions that take both.
 * `MaterialLibrary` has further makers as static members, among them those for a literal number,
 * an operation on two numbers and a single component. Graphs are built on the render thread, with
 * the engine initialised.
 */
#pragma once

#include <lumora/material/library/MaterialLibrary.h>

/// The functions from which graphs are built in code. Each makes one block, connects it to its arguments and answers
/// its output. A block that is given no name gets a generated one. The digits in a name are widths of vectors.
namespace lumora::zandel {

// The name has no default here, unlike in `MaterialLibrary::CreateBlock`. The result is as wide as
// `value`, so it can stand in for it further along the graph.
ZANDEL_API MaterialBlockExpression_Vector4 MakeVertexLocal4(const MaterialBlockExpression_Vector4& value,
                                                            const String& name);
ZANDEL_API MaterialBlockExpression_Vector3 MakeVertexLocal3(const MaterialBlockExpression_Vector3& value,
                                                            const String& name);
ZANDEL_API MaterialBlockExpression_Vector4 MakeFragmentLocal4(const MaterialBlockExpression_Vector4& value,
                                                              const String& name);
ZANDEL_API MaterialBlockExpression_Vector3 MakeFragmentLocal3(const MaterialBlockExpression_Vector3& value,
                                                              const String& name);
ZANDEL_API MaterialBlockExpression_Vector2 MakeFragmentLocal2(const MaterialBlockExpression_Vector2& value,
                                                              const String& name);
ZANDEL_API MaterialBlockExpression_Real MakeFragmentLocal1(const MaterialBlockExpression_Real& value,
                                                           const String& name);

// Takes a plain value rather than an expression, so a graph can start from it.
ZANDEL_API MaterialBlockExpression_Vector3 MakeLiteralVector3(const Vector3& value);

ZANDEL_API MaterialBlockExpression_Real MakeMultiply1(const MaterialBlockExpression_Real& left,
                                                      const MaterialBlockExpression_Real& right);
ZANDEL_API MaterialBlockExpression_Vector3 MakeBinaryOp3(BinaryOperation::Enum operation,
                                                         const MaterialBlockExpression_Vector3& left,
                                                         const MaterialBlockExpression_Vector3& right);
// Here the digits give the operands and then the result: width 3 times width 1 gives 3, so (2, 4,
// 6) times 0.5 is (1, 2, 3).
ZANDEL_API MaterialBlockExpression_Vector3 MakeMultiply313(const MaterialBlockExpression_Vector3& left,
                                                           const MaterialBlockExpression_Real& right);
// For unit vectors this is the cosine of the angle between them, from -1 to 1; other lengths scale
// it.
ZANDEL_API MaterialBlockExpression_Real MakeDot3(const MaterialBlockExpression_Vector3& left,
                                                 const MaterialBlockExpression_Vector3& right);
ZANDEL_API MaterialBlockExpression_Vector4 MakeMultiply4(const MaterialBlockExpression_Vector4& left,
                                                         const MaterialBlockExpression_Vector4& right);
// A vector of length zero has no direction, so the input must not be zero.
ZANDEL_API MaterialBlockExpression_Vector3 MakeNormalize3(const MaterialBlockExpression_Vector3& vector);
ZANDEL_API MaterialBlockExpression_Vector3 MakeLinearBlend3(const MaterialBlockExpression_Vector3& left,
                                                            const MaterialBlockExpression_Vector3& right,
                                                            const MaterialBlockExpression_Real& percentage);

// In constructors the width of the result comes first: 211 makes a 2 from 1 and 1.
ZANDEL_API MaterialBlockExpression_Vector2 MakeConstructor211(const MaterialBlockExpression_Real& x,
                                                              const MaterialBlockExpression_Real& y);
ZANDEL_API MaterialBlockExpression_Vector4 MakeConstructor41111(const MaterialBlockExpression_Real& x,
                                                                const MaterialBlockExpression_Real& y,
                                                                const MaterialBlockExpression_Real& z,
                                                                const MaterialBlockExpression_Real& w);
/// A colour's red, green and blue.
ZANDEL_API MaterialBlockExpression_Vector3 MakeSwizzle4To3(const MaterialBlockExpression_Vector4& color);
// With `MakeSwizzle4To3` this splits a colour, which `MaterialLibrary::MakeConstructor431` can
// join again.
ZANDEL_API MaterialBlockExpression_Real MakeAlpha(const MaterialBlockExpression_Vector4& color);

} // namespace lumora::zandel
