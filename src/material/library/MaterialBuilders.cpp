/*
 * Implements the out-of-line functions that make graph blocks, each returning the output pin of a
 * new block as an expression. Most create the block and connect its inputs in one step through
 * Wire or BinaryOp from Shading.h. Operators and helpers in that header call back into these
 * functions. The bodies here therefore have to stay with the templates: a MakeMultiply1 written as
 * left * right would call itself without end.
 */
#include <lumora/material/library/MaterialBuilders.h>

#include "material/library/Shading.h"

namespace lumora::zandel {

using namespace shading;

namespace {

// Picks up to three channels of a vector. The caller must read the output pin that fits the number
// of channels it asked for: Real_Out for one, Vector3_Out for three.
Ref<MaterialBlock_Swizzler4> Swizzle(const Vec4& vector, SwizzleChannel::Enum first,
                                     SwizzleChannel::Enum second = SwizzleChannel::Unused,
                                     SwizzleChannel::Enum third = SwizzleChannel::Unused)
{
    auto block = Wire<MaterialBlock_Swizzler4>(Unnamed(), vector);
    block->Channel0 = first;
    block->Channel1 = second;
    block->Channel2 = third;
    block->Channel3 = SwizzleChannel::Unused;
    return block;
}

} // namespace

// The block comes back with nothing connected, so the caller has to wire both choices itself,
// unlike with Switch.
Ref<MaterialBlock_Chooser<Vector4>> MaterialLibrary::CreateChooser(const String& name)
{
    return CreateBlock<MaterialBlock_Chooser<Vector4>>(name);
}

// Only the returned expression goes through the named variable; a caller that keeps using `value`
// bypasses it. The same holds for the fragment versions below.
Vec4 MakeVertexLocal4(const Vec4& value, const String& name)
{
    return VertexLocal(name, value);
}

Vec3 MakeVertexLocal3(const Vec3& value, const String& name)
{
    return VertexLocal(name, value);
}

Vec4 MakeFragmentLocal4(const Vec4& value, const String& name)
{
    return Local(name, value);
}

Vec3 MakeFragmentLocal3(const Vec3& value, const String& name)
{
    return Local(name, value);
}

Vec2 MakeFragmentLocal2(const Vec2& value, const String& name)
{
    return Local(name, value);
}

Real MakeFragmentLocal1(const Real& value, const String& name)
{
    return Local(name, value);
}

Real MaterialLibrary::MakeLiteralReal(RealFloat value)
{
    return Literal(value);
}

Vec3 MakeLiteralVector3(const Vector3& value)
{
    return Literal<Vector3>(value);
}

// The order of the operands matters for operations such as Subtract and Pow, since left goes to
// the first pin and right to the second.
Real MaterialLibrary::MakeBinaryOp1(BinaryOperation::Enum operation, const Real& left, const Real& right)
{
    return BinaryOp<MaterialBlock_BinaryOp1, Real>(operation, left, right);
}

Real MakeMultiply1(const Real& left, const Real& right)
{
    return BinaryOp<MaterialBlock_BinaryOp1, Real>(BinaryOperation::Multiply, left, right);
}

Vec3 MakeBinaryOp3(BinaryOperation::Enum operation, const Vec3& left, const Vec3& right)
{
    return BinaryOp<MaterialBlock_BinaryOp3, Vec3>(operation, left, right);
}

// The scalar applies to all three components: (1, 2, 3) times 2 gives (2, 4, 6).
Vec3 MakeMultiply313(const Vec3& left, const Real& right)
{
    return BinaryOp<MaterialBlock_BinaryOp313, Vec3>(BinaryOperation::Multiply, left, right);
}

Real MakeDot3(const Vec3& left, const Vec3& right)
{
    return BinaryOp<MaterialBlock_BinaryOp331, Real>(BinaryOperation::Dot, left, right);
}

Vec4 MakeMultiply4(const Vec4& left, const Vec4& right)
{
    return BinaryOp<MaterialBlock_BinaryOp4, Vec4>(BinaryOperation::Multiply, left, right);
}

Vec3 MakeNormalize3(const Vec3& vector)
{
    return Wire<MaterialBlock_Normalize<Vector3>>(Unnamed(), vector)->Result_Out;
}

// The three arguments follow the block's pin order, so they can't be rearranged here without
// changing the blend.
Vec3 MakeLinearBlend3(const Vec3& left, const Vec3& right, const Real& percentage)
{
    return Wire<MaterialBlock_LinearBlend<Vector3>>(Unnamed(), left, right, percentage)->Result_Out;
}

Vec2 MakeConstructor211(const Real& x, const Real& y)
{
    return Wire<MaterialBlock_Constructor211>(Unnamed(), x, y)->Vector2_Out;
}

Vec4 MaterialLibrary::MakeConstructor431(const Vec3& xyz, const Real& w)
{
    return Wire<MaterialBlock_Constructor431>(Unnamed(), xyz, w)->Vector4_Out;
}

Vec4 MakeConstructor41111(const Real& x, const Real& y, const Real& z, const Real& w)
{
    return Wire<MaterialBlock_Constructor41111>(Unnamed(), x, y, z, w)->Vector4_Out;
}

// The fourth component is lost; a caller that still needs alpha has to fetch it separately from
// the same colour.
Vec3 MakeSwizzle4To3(const Vec4& color)
{
    return Swizzle(color, SwizzleChannel::Red, SwizzleChannel::Green, SwizzleChannel::Blue)->Vector3_Out;
}

Real MaterialLibrary::MakeSwizzler4(const Vec4& vector, SwizzleChannel::Enum channel)
{
    return Swizzle(vector, channel)->Real_Out;
}

Real MakeAlpha(const Vec4& color)
{
    return MaterialLibrary::MakeSwizzler4(color, SwizzleChannel::Alpha);
}

} // namespace lumora::zandel
