#pragma once

#include <lumora/scene/nodes/TransformNode.h>

namespace lumora::zandel {

class Texture;

/// The base of the lights. A light shines on everything below the timeline whose direct child it is.
class ZANDEL_API Light : public TransformNode {
    ZANDEL_REFLECT(Light, TransformNode)

public:
    Light();
    Light(const Light& other);

    /// Its alpha weights the light's contribution.
    BaseAnimatedProperty<Color> LightColor{Color::White};
    RealAnimatedProperty Intensity{1.0f};
    using Properties =
        PropertyTable<PropertyRow<"LightColor"_id, &Light::LightColor>, PropertyRow<"Intensity"_id, &Light::Intensity>>;

protected:
    void RegisterProperties() override;
    void RegisterLightProperties();
};

/// Lights everything evenly. The ambient lights of nested timelines add up.
class ZANDEL_API AmbientLight : public Light {
    ZANDEL_REFLECT(AmbientLight, Light)

public:
    AmbientLight();
    AmbientLight(const AmbientLight& other);
};

/// A light that shines along its own +z axis. Of several, the innermost one counts.
class ZANDEL_API ParallelLight : public Light {
    ZANDEL_REFLECT(ParallelLight, Light)

public:
    ParallelLight();
    /// The copy casts no shadows, and their darkness is back at 1.
    ParallelLight(const ParallelLight& other);
    ~ParallelLight() override;

    void Emit(MemoryTracer* tracer) override;

    /// Empty, unless a back-end's light supplies one.
    virtual Ref<Texture> GetShadowMap(GraphicsDevice& device);
    /// Into the space of the shadow map.
    const Matrix4& GetLightMatrix() const { return m_lightMatrix; }
    /// The unit direction in which `matrix` takes the +z axis; zero when it flattens that axis.
    Vector3 GetLightDirection(const Matrix4& matrix) const;

    PrimitiveProperty<bool> CastsShadows{false};
    RealAnimatedProperty ShadowDarkness{1.0f};
    /// A copy casts no shadow of its own: it starts both at their defaults.
    using Properties =
        PropertyTable<PropertyRow<"CastsShadows"_id, &ParallelLight::CastsShadows, PropertyRowKind::Uncopied>,
                      PropertyRow<"ShadowDarkness"_id, &ParallelLight::ShadowDarkness, PropertyRowKind::Uncopied>>;

protected:
    void RegisterProperties() override;
    void RegisterParallelLightProperties();
    void InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                        bool synchronous) override;

    // For a back-end's light to fill.
    Ref<Texture> m_shadowMap;
    Matrix4 m_lightMatrix;
};

} // namespace lumora::zandel
