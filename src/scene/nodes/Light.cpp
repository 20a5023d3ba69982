/*
 * Sets up the light node kinds and hands each parallel light to the device whenever it is updated.
 * Every constructor adds its own kind after its base's constructor has run, so a parallel light is
 * marked as a Light too.
 */
#include <lumora/scene/nodes/Light.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/render/textures/Texture.h>

namespace lumora::zandel {

namespace {

/// What a memory report adds for a light's shadow state.
constexpr unsigned ShadowStateBytes = 120;

} // namespace

Light::Light()
{
    AddKind(NodeKind::Light);
    RegisterLightProperties();
}

Light::Light(const Light& other) : TransformNode(other)
{
    Properties::Copy(*this, other);
    AddKind(NodeKind::Light);
    RegisterLightProperties();
}

void Light::RegisterProperties()
{
    TransformNode::RegisterProperties();
    RegisterLightProperties();
}

// Separate from RegisterProperties, which also registers the base's properties again. A
// constructor needs only this part, since the base constructor runs before it.
void Light::RegisterLightProperties()
{
    Properties::Register(*this, m_propertyList);
}

AmbientLight::AmbientLight()
{
    AddKind(NodeKind::AmbientLight);
}

// Properties are left to Light's constructor; only the kind is added here.
AmbientLight::AmbientLight(const AmbientLight& other) : Light(other)
{
    AddKind(NodeKind::AmbientLight);
}

ParallelLight::ParallelLight()
{
    AddKind(NodeKind::ParallelLight);
    RegisterParallelLightProperties();
}

ParallelLight::ParallelLight(const ParallelLight& other) : Light(other)
{
    Properties::Copy(*this, other);
    AddKind(NodeKind::ParallelLight);
    RegisterParallelLightProperties();
}

ParallelLight::~ParallelLight() = default;

void ParallelLight::RegisterProperties()
{
    Light::RegisterProperties();
    RegisterParallelLightProperties();
}

void ParallelLight::RegisterParallelLightProperties()
{
    Properties::Register(*this, m_propertyList);
}

void ParallelLight::Emit(MemoryTracer* tracer)
{
    TransformNode::Emit(tracer);
    // Reported whether or not there is a shadow map.
    tracer->EmitAllocation(ShadowStateBytes);
    tracer->EmitObject(m_shadowMap.Get());
}

// Creates nothing and ignores the device: the result is empty as long as no map has been set. The
// caller shares ownership of it.
Ref<Texture> ParallelLight::GetShadowMap(GraphicsDevice&)
{
    return m_shadowMap;
}

Vector3 ParallelLight::GetLightDirection(const Matrix4& matrix) const
{
    // Subtracting the transformed origin cancels the translation: moved by 5 along x, the points
    // (5, 0, 1) and (5, 0, 0) still give (0, 0, 1). Normalizing then takes out the scale.
    Vector3 direction = matrix * Vector3(0.0f, 0.0f, 1.0f) - matrix * Vector3();
    direction.Normalize();
    return direction;
}

void ParallelLight::InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                                   bool synchronous)
{
    TransformNode::InternalUpdate(device, elapsed, frame, synchronous);
    device.AddFrameLight(this);
}

} // namespace lumora::zandel
