#include "Classes.h"
#include "Submit.h"

#include <lumora/render/particles/ParticleSystem.h>

namespace lumora::zandel::backend {
namespace {

constexpr Vector2 QuadCorners[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

/// The particle material takes row 3 of a particle's matrix for the size and the origin of its piece of the texture.
/// The engine leaves the identity's row there, which is a single texel.
void SelectWholeTexture(Matrix4& transform)
{
    transform[3] = transform[7] = 1.0f;
    transform[11] = transform[15] = 0.0f;
}

/// A particle is a square of one unit around its position, in the plane of its node's x and y.
class BackendParticleSystem final : public ParticleSystem {
public:
    void RenderBatch(GraphicsDevice& device, unsigned int, MaterialProperty* material, unsigned int count) override
    {
        if (!material || !HasScratchSpace() || count > s_particlesPerDraw)
            return;

        std::for_each_n(GetTransformScratchSpace(), count, SelectWholeTexture);
        // Batches are not queued, so nothing else takes the device from the masks of the last draw to those pushed now.
        device.GetMaskList().PushMaskIndex(device, device.GetMaskList().GetCurrentMaskIndex());

        DrawParams params;
        params.viewport = device.GetViewport();
        Submit(device, MakeQuads(count), *material, params);
    }

private:
    Geometry MakeQuads(size_t count)
    {
        const size_t vertexCount = count * std::size(QuadCorners);
        for (size_t vertex = m_positions.size(); vertex < vertexCount; ++vertex) {
            const Vector2& corner = QuadCorners[vertex % std::size(QuadCorners)];
            m_positions.push_back(corner - Vector2(0.5f, 0.5f));
            m_coordinates.push_back(corner);
            m_numbers.push_back(static_cast<float>(vertex / std::size(QuadCorners)));
        }

        Geometry geometry;
        geometry.topology = Topology::Quads;
        geometry.streams[Attribute::Position] = {m_positions.data(), vertexCount};
        geometry.streams[Attribute::UV0] = {m_coordinates.data(), vertexCount};
        geometry.streams[Attribute::ParticleIndex] = {m_numbers.data(), vertexCount};
        return geometry;
    }

    std::vector<Vector2> m_positions;
    std::vector<Vector2> m_coordinates;
    std::vector<float> m_numbers;
};

} // namespace

void RegisterParticles(ClassFactory& factory)
{
    AddClass<BackendParticleSystem>(factory, u"ParticleSystem");
}

} // namespace lumora::zandel::backend
