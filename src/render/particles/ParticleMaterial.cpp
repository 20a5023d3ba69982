/*
 * Builds the graph that draws many particles in one call. Each vertex carries its particle's
 * index, which selects a matrix and a color from two arrays; the matrix places the vertex and also
 * holds the texture transform. ParticleEmitter finds the two switches and the texture by name, so
 * those names have to change in both places.
 */
#include "render/particles/ParticleMaterial.h"

#include "material/library/Shading.h"

namespace lumora::zandel {

using namespace shading;

namespace {

/// The row of a particle's matrix that scales (x, y) and moves (z, w) its texture coordinates.
constexpr int UVTransformRow = 3;

// The array holds batchSize elements, so vertices may carry indices from 0 to batchSize - 1.
template <class T>
Value<T> BatchElement(const String& name, const String& arrayName, unsigned int batchSize, const Value<int>& index)
{
    const auto array = Wire<MaterialBlock_ArrayGlobalVariable<T>>(arrayName);
    array->ProgramType = MaterialProgramType::Vertex;
    array->ElementCount = batchSize;

    const auto element = Wire<MaterialBlock_Index<T>>(name);
    element->Variable_In.Connect(&array->Variable_Out);
    element->Index_In.Connect(index.output);
    return element->Variable_Out;
}

Vec3 XYZ(const Vec4& vector)
{
    const auto block = Wire<MaterialBlock_Swizzler4>(Unnamed(), vector);
    block->Channel3 = SwizzleChannel::Unused;
    return block->Vector3_Out;
}

Real Component(const Vec2& vector, SwizzleChannel::Enum channel)
{
    const auto block = Wire<MaterialBlock_Swizzler2>(Unnamed(), vector);
    block->Channel0 = channel;
    block->Channel1 = SwizzleChannel::Unused;
    return block->Real_Out;
}

Real operator+(const Real& a, const Real& b)
{
    return MaterialLibrary::MakeBinaryOp1(BinaryOperation::Add, a, b);
}

Vec4 ProjectVertex(const Value<Matrix4>& particle)
{
    // A w of 1 lets the matrix's translation act on the corner.
    const Vec4 corner = Join(Attribute<Vector3>(u"Position_vtx"), Literal(1.0f));
    const Vec4 placed = Transform(Unnamed(), particle, corner);
    // The last row of the particle's matrix is not geometry, so what it made of w is dropped.
    const Vec4 point = Join(XYZ(placed), Literal(1.0f));
    return Transform(Unnamed(), VertexGlobal<Matrix4>(u"LocalToView"), point);
}

Vec2 TransformUV(const Value<Matrix4>& particle)
{
    const Vec4 row =
        Wire<MaterialBlock_MatrixRow<Matrix4>>(u"UVTransform", particle, Literal<int>(UVTransformRow))->Variable_Out;
    const Vec2 uv = Attribute<Vector2>(u"UV_vtx");
    // A row of (0.5, 0.5, 0.5, 0) maps u to 0.5 through 1 and v to 0 through 0.5, which is one
    // quarter of the texture.
    const Real u = X(row) * Component(uv, SwizzleChannel::X) + Z(row);
    const Real v = Y(row) * Component(uv, SwizzleChannel::Y) + W(row);
    return Interpolated<Vector2>(u"UVInterp", Join(u, v));
}

} // namespace

void BuildParticleGraph(Material& material, unsigned int batchSize)
{
    // The index arrives as a float attribute and must be an integer to select an element.
    const Value<int> index =
        Wire<MaterialBlock_FloatToInt>(u"ParticleIndexInt", Attribute<RealFloat>(u"ParticleIndex_vtx"))->Variable_Out;
    const Value<Matrix4> particle = BatchElement<Matrix4>(u"TransformIndex", u"ParticleTransforms", batchSize, index);
    material.Position_In.Connect(ProjectVertex(particle).output);

    const Vec4 ownColor = BatchElement<Vector4>(u"ColorIndex", u"ParticleColors", batchSize, index);
    // The order of the inputs matters: ParticleEmitter picks the second for a constant color, so
    // that has to be the global one.
    const Vec4 color =
        Interpolated<Vector4>(u"ColorInterp", Switch(u"GlobalColorEnabler", ownColor, Global<Vector4>(u"GlobalColor")));
    const Vec4 texel = Sample(u"TexSampler", Global<Texture>(u"Texture"), TransformUV(particle));
    // The first input ignores the texture, and the second tints it with the particle's color.
    material.Color_In.Connect(Switch(u"TextureColorEnabler", color, texel * color).output);
}

} // namespace lumora::zandel
