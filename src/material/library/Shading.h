/*
 * Builds material graphs out of ordinary-looking expressions; nothing is calculated here, as each
 * operator only adds a block that does so in the shader. Wire creates a block and connects its
 * inputs, the calling helper sets any further properties, and the output pin is returned as a
 * Value to feed the next call. Values start as attributes, globals or literals, and vertex values
 * reach the fragment stage through Interpolated. Part of the arithmetic goes through functions in
 * MaterialBuilders.cpp, which in turn use the Wire and BinaryOp templates from here.
 */
#pragma once

#include <lumora/material/blocks/MaterialBlocks.h>
#include <lumora/material/library/MaterialBuilders.h>

/// A notation in which a graph reads like the shader that it describes. Every call and every operator makes blocks of
/// its own; to share a value, keep it in a variable.
namespace lumora::zandel::shading {

// Maps a declared type to the type that its pins carry, which is why a Global<Color> can be kept
// in a Vec4. The compiler can't deduce T back through this alias, so calls such as
// Interpolated<Vector2>(...) must spell it out.
template <class T>
using Value = MaterialBlockExpression<typename MaterialValueTraits<T>::PinValue>;

using Real = Value<RealFloat>;
using Vec2 = Value<Vector2>;
using Vec3 = Value<Vector3>;
using Vec4 = Value<Vector4>;
using Sampler = Value<Texture>;

/// Whether a variable's value is saved with each instance.
enum Persistence : bool { Transient, Persistent };

// For blocks that nothing looks up by name. A block that StandardBlocks has to find needs its
// fixed name instead.
inline String Unnamed()
{
    return MaterialBlockExpressionBlockNameGenerator::NextName();
}

/// A new block, with its inputs connected in pin order.
template <class Block, class... Inputs>
Ref<Block> Wire(const String& name, const Inputs&... inputs)
{
    // The name is what Material::FindBlock later searches by, so it is part of the contract with
    // StandardBlocks, not just a label.
    Ref<Block> block = MaterialLibrary::CreateBlock<Block>(name);
    // The fold runs from left to right and moves one pin on per argument. There is no check
    // against the end, so a caller must not pass more inputs than the block has; with fewer, the
    // remaining pins stay unconnected. With none, `next` goes unused, hence the attribute.
    [[maybe_unused]] const MaterialBlock::InputRecord* next = block->GetInputs().begin();
    ((next++)->input->Connect(inputs.output), ...);
    return block;
}

// Where values come from

template <class T>
Value<T> Attribute(const String& name)
{
    return Wire<MaterialBlock_PerVertexVariable<T>>(name)->Variable_Out;
}

template <class T>
Value<T> VertexGlobal(const String& name)
{
    return Wire<MaterialBlock_VertexGlobalVariable<T>>(name)->Variable_Out;
}

template <class T>
Value<T> Global(const String& name, Persistence persistence = Transient)
{
    const auto block = Wire<MaterialBlock_FragmentGlobalVariable<T>>(name);
    // Set on the block itself, since the caller gets only the output pin and can't reach this
    // property afterwards.
    block->PersistentProperties = persistence;
    return block->Variable_Out;
}

// The way from the vertex stage to the fragment stage: `value` is worked out per vertex, and the
// result is what a pixel sees between the vertices.
template <class T>
Value<T> Interpolated(const String& name, const Value<T>& value)
{
    return Wire<MaterialBlock_InterpolatedGlobalValue<T>>(name, value)->Variable_Out;
}

/// An attribute, as the fragment stage sees it.
template <class T>
Value<T> Varying(const String& name, const String& attributeName)
{
    return Interpolated<T>(name, Attribute<T>(attributeName));
}

// Takes MaterialBlockExpression<T> rather than Value<T>, so that T can be deduced from the
// argument. T is then the type on the pin.
template <class T>
MaterialBlockExpression<T> VertexLocal(const String& name, const MaterialBlockExpression<T>& value)
{
    return Wire<MaterialBlock_VertexLocalVariable<T>>(name, value)->Value_Out;
}

template <class T>
MaterialBlockExpression<T> Local(const String& name, const MaterialBlockExpression<T>& value)
{
    return Wire<MaterialBlock_FragmentLocalVariable<T>>(name, value)->Value_Out;
}

// The type_identity_t keeps T from being deduced, so Literal(1.0f) takes the default RealFloat,
// and any other type has to be named, as in Literal<Vector3>({}).
template <class T = RealFloat>
Value<T> Literal(const std::type_identity_t<T>& value)
{
    const auto block = Wire<MaterialBlock_Literal<T>>(Unnamed());
    block->Value = value;
    return block->Value_Out;
}

inline Vec4 FragmentPosition(const String& name)
{
    return Wire<MaterialBlock_FragmentPosition>(name)->Value_Out;
}

// Arithmetic

template <class Block, class Result, class Left, class Right>
Result BinaryOp(BinaryOperation::Enum operation, const Left& left, const Right& right)
{
    // Left goes to the first pin and right to the second. Block must have operand and result types
    // that suit Left, Right and Result.
    const auto block = Wire<Block>(Unnamed(), left, right);
    block->Operation = operation;
    return block->Result_Out;
}

inline Real operator-(const Real& a, const Real& b)
{
    return MaterialLibrary::MakeBinaryOp1(BinaryOperation::Subtract, a, b);
}

// The function called here must not be written with this operator, or the two would call each
// other for ever.
inline Real operator*(const Real& a, const Real& b)
{
    return MakeMultiply1(a, b);
}

inline Real Pow(const Real& a, const Real& b)
{
    return MaterialLibrary::MakeBinaryOp1(BinaryOperation::Pow, a, b);
}

inline Real Min(const Real& a, const Real& b)
{
    return MaterialLibrary::MakeBinaryOp1(BinaryOperation::Min, a, b);
}

inline Real Max(const Real& a, const Real& b)
{
    return MaterialLibrary::MakeBinaryOp1(BinaryOperation::Max, a, b);
}

inline Vec3 operator+(const Vec3& a, const Vec3& b)
{
    return MakeBinaryOp3(BinaryOperation::Add, a, b);
}

inline Vec3 operator-(const Vec3& a, const Vec3& b)
{
    return MakeBinaryOp3(BinaryOperation::Subtract, a, b);
}

inline Vec3 operator*(const Vec3& a, const Vec3& b)
{
    return MakeBinaryOp3(BinaryOperation::Multiply, a, b);
}

inline Vec3 operator*(const Vec3& a, const Real& b)
{
    return MakeMultiply313(a, b);
}

inline Vec4 operator*(const Vec4& a, const Vec4& b)
{
    return MakeMultiply4(a, b);
}

// Scales alpha along with the colour: (0.8, 0.6, 0.4, 1) times 0.5 gives (0.4, 0.3, 0.2, 0.5).
// ScaleAlpha leaves the first three alone.
inline Vec4 operator*(const Vec4& a, const Real& b)
{
    return BinaryOp<MaterialBlock_BinaryOp414, Vec4>(BinaryOperation::Multiply, a, b);
}

inline Real Dot(const Vec3& a, const Vec3& b)
{
    return MakeDot3(a, b);
}

inline Vec3 Normalize(const Vec3& vector)
{
    return MakeNormalize3(vector);
}

inline Vec3 Mix(const Vec3& from, const Vec3& to, const Real& amount)
{
    return MakeLinearBlend3(from, to, amount);
}

// The matrix is the first pin and the vector the second. To apply a translation, the caller has to
// supply the last component as 1.
inline Vec3 Transform(const String& name, const Value<Matrix3>& matrix, const Vec3& vector)
{
    return Wire<MaterialBlock_MatrixTransform3>(name, matrix, vector)->Coord_Out;
}

inline Vec4 Transform(const String& name, const Value<Matrix4>& matrix, const Vec4& vector)
{
    return Wire<MaterialBlock_MatrixTransform4>(name, matrix, vector)->Coord_Out;
}

// Putting vectors together and taking them apart

inline Vec2 Join(const Real& x, const Real& y)
{
    return MakeConstructor211(x, y);
}

// The overloads are told apart by the number and width of their arguments, and the result is as
// wide as these together.
inline Vec3 Join(const Vec2& xy, const Real& z)
{
    return Wire<MaterialBlock_Constructor321>(Unnamed(), xy, z)->Vector3_Out;
}

inline Vec3 Join(const Real& x, const Real& y, const Real& z)
{
    return Wire<MaterialBlock_Constructor3111>(Unnamed(), x, y, z)->Vector3_Out;
}

inline Vec4 Join(const Vec3& xyz, const Real& w)
{
    return MaterialLibrary::MakeConstructor431(xyz, w);
}

inline Vec4 Join(const Real& x, const Real& y, const Real& z, const Real& w)
{
    return MakeConstructor41111(x, y, z, w);
}

inline Real X(const Vec4& vector)
{
    return MaterialLibrary::MakeSwizzler4(vector, SwizzleChannel::X);
}

inline Real Y(const Vec4& vector)
{
    return MaterialLibrary::MakeSwizzler4(vector, SwizzleChannel::Y);
}

inline Real Z(const Vec4& vector)
{
    return MaterialLibrary::MakeSwizzler4(vector, SwizzleChannel::Z);
}

inline Real W(const Vec4& vector)
{
    return MaterialLibrary::MakeSwizzler4(vector, SwizzleChannel::W);
}

inline Vec2 XY(const Vec3& vector)
{
    const auto block = Wire<MaterialBlock_Swizzler3>(Unnamed(), vector);
    // Only the third channel is switched off; the first two keep the block's own defaults.
    block->Channel2 = SwizzleChannel::Unused;
    return block->Vector2_Out;
}

inline Vec3 Rgb(const Vec4& color)
{
    return MakeSwizzle4To3(color);
}

inline Real Alpha(const Vec4& color)
{
    return MakeAlpha(color);
}

// Colours and switches

inline Vec4 Sample(const String& name, const Sampler& sampler, const Vec2& uv)
{
    return Wire<MaterialBlock_Texture>(name, sampler, uv)->Color_Out;
}

// Reads `color` through two separate swizzles, then puts it together again: alpha 0.8 with a
// factor of 0.5 becomes 0.4, and the colour is unchanged.
inline Vec4 ScaleAlpha(const Vec4& color, const Real& factor)
{
    return Join(Rgb(color), Alpha(color) * factor);
}

/// Lays one colour over another, by an algorithm that is saved with each instance.
inline Vec4 Blend(const String& name, const Vec4& over, const Vec4& under)
{
    const auto block = Wire<MaterialBlock_Blender>(name, over, under);
    block->PersistentProperties = true;
    return block->Color_Out;
}

/// A new instance takes the first value.
template <class T>
MaterialBlockExpression<T> Switch(const String& name, const MaterialBlockExpression<T>& first,
                                  const MaterialBlockExpression<T>& second)
{
    // Both values must have the same pin type, which also decides the Chooser class under which
    // the block can be found. The order of the arguments sets the default, so swapping them
    // changes how new instances look.
    return Wire<MaterialBlock_Chooser<T>>(name, first, second)->Result_Out;
}

/// The texture "DiffuseMap" at `uv`, or else the colour "DiffuseColor".
inline Vec4 TextureOrColor(const Vec2& uv, Persistence texturePersistence)
{
    // Both sources are always in the graph. Only the texture's persistence is up to the caller;
    // the colour stays Transient.
    return Switch(u"TextureEnabler", Sample(u"Texture", Global<Texture>(u"DiffuseMap", texturePersistence), uv),
                  Global<Color>(u"DiffuseColor"));
}

} // namespace lumora::zandel::shading
