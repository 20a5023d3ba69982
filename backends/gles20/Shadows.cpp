#include "Shadows.h"
#include "GlesTexture.h"

#include <lumora/render/device/GraphicsDevice.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumora::zandel::gles20 {
namespace {

/// What the fitted box gains on each side, as a share of its size, so that nothing lies on its faces.
constexpr float Margin = 1.0f / 64.0f;

/// The inverse in double precision, without a threshold on the determinant: without a camera the depth is scaled by
/// far less than the others. False when a column is all zero.
bool Invert(const Matrix4& matrix, Matrix4& inverse)
{
    double a[4][8] = {};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            a[row][column] = matrix[column * 4 + row];
        a[row][4 + row] = 1.0;
    }
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row) {
            if (std::abs(a[row][column]) > std::abs(a[pivot][column]))
                pivot = row;
        }
        if (a[pivot][column] == 0.0)
            return false;
        std::swap(a[pivot], a[column]);
        const double scale = 1.0 / a[column][column];
        for (double& value : a[column])
            value *= scale;
        for (int row = 0; row < 4; ++row) {
            const double factor = a[row][column];
            if (row != column && factor != 0.0) {
                for (int i = 0; i < 8; ++i)
                    a[row][i] -= factor * a[column][i];
            }
        }
    }
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            inverse[column * 4 + row] = static_cast<float>(a[row][4 + column]);
    }
    return true;
}

} // namespace

Ref<Texture> GlesParallelLight::GetShadowMap(GraphicsDevice& device)
{
    if (device.GetRenderMode() == RenderMode::ShadowMap) {
        if (!m_lit) {
            constexpr uint8_t white[4] = {UINT8_MAX, UINT8_MAX, UINT8_MAX, UINT8_MAX};
            m_lit = Texture::CreateTexture(1, 1, TextureFormat::Rgba8888, white, sizeof(white));
        }
        return m_lit;
    }
    if (!HasMap())
        return {};

    // The materials take the point in the device's clip space; the map's rows lie bottom-up, which its lookup does not
    // expect of a texture.
    const Matrix4 toClip = Matrix4Multiply(device.GetViewMatrix(), device.GetProjectionMatrix());
    Matrix4 fromClip;
    if (!Invert(toClip, fromClip))
        return {};
    m_lightMatrix = Matrix4Multiply(Matrix4Multiply(fromClip, m_passMatrix), Matrix4::FromScale({1.0f, -1.0f, 1.0f}));
    return m_shadowMap;
}

Matrix4 GlesParallelLight::GetViewFromLight() const
{
    const Matrix4& world = GetWorldMatrix();
    const Vector3 origin = world * Vector3();
    const auto axis = [&](const Vector3& unit) {
        Vector3 direction = world * unit - origin;
        direction.Normalize();
        return direction;
    };
    const Vector3 axes[3] = {axis({1.0f, 0.0f, 0.0f}), axis({0.0f, 1.0f, 0.0f}), axis({0.0f, 0.0f, 1.0f})};
    Matrix4 light = Matrix4::Identity;
    for (int i = 0; i < 3; ++i) {
        light[4 * i] = axes[i].x;
        light[4 * i + 1] = axes[i].y;
        light[4 * i + 2] = axes[i].z;
    }
    light.SetTranslation(origin);
    Matrix4 view;
    if (!light.GetInverse(view))
        view = Matrix4::FromTranslation(-origin);
    // The light shines along its +z axis, and its view looks along -z as a camera's does: what lies before it has a
    // negative depth, which is what a depth-sorted timeline keeps.
    return Matrix4Multiply(view, Matrix4::FromScale({1.0f, 1.0f, -1.0f}));
}

const OffscreenTarget* GlesParallelLight::PrepareMap(GlContext& context)
{
    if (HasMap())
        return m_target.get();

    const int side = std::min(MapSide, OffscreenTarget::GetLargestSide());
    StateCache& state = context.GetState();
    const GLuint outer = state.GetFramebuffer();
    // The pass tests depth and draws no mask.
    auto target = std::make_unique<OffscreenTarget>(
        context, SizeT<int>(side, side), false, OffscreenTarget::Needs{.used = OffscreenTarget::Buffers::DepthOnly});
    state.BindFramebuffer(outer);
    m_target.reset();
    m_shadowMap = Texture::CreateTexture(side, side, TextureFormat::Rgba8888, nullptr, 0);
    auto* map = GlesTexture::Find(m_shadowMap.Get());
    if (!target->IsComplete() || !map) {
        m_shadowMap = nullptr;
        return nullptr;
    }
    map->Adopt(*target);
    m_target = std::move(target);
    m_side = side;
    return m_target.get();
}

bool GlesParallelLight::HasMap() const
{
    return m_target && m_shadowMap && m_target->IsCurrent();
}

void ShadowFit::Include(const AABounds& bounds)
{
    if (!(bounds.minimum.x <= bounds.maximum.x))
        return;
    const Vector3 &low = m_box.minimum, &high = m_box.maximum;
    m_box.minimum = {std::min(low.x, bounds.minimum.x), std::min(low.y, bounds.minimum.y),
                     std::min(low.z, bounds.minimum.z)};
    m_box.maximum = {std::max(high.x, bounds.maximum.x), std::max(high.y, bounds.maximum.y),
                     std::max(high.z, bounds.maximum.z)};
}

Matrix4 ShadowFit::GetProjection() const
{
    /// The scale and offset that take the span from `low` to `high`, widened by the margin, to -1 to 1.
    const auto fit = [](float low, float high) {
        const float margin = std::max((high - low) * Margin, 1e-3f);
        low -= margin;
        high += margin;
        return std::pair{2.0f / (high - low), -(high + low) / (high - low)};
    };
    const auto [scaleX, offsetX] = fit(m_box.minimum.x, m_box.maximum.x);
    const auto [scaleY, offsetY] = fit(m_box.minimum.y, m_box.maximum.y);
    // The view looks along -z: the greatest z is nearest to the light and becomes the least depth.
    const auto [scaleZ, offsetZ] = fit(m_box.minimum.z, m_box.maximum.z);
    Matrix4 projection = Matrix4::FromScale({scaleX, scaleY, -scaleZ});
    projection.SetTranslation({offsetX, offsetY, -offsetZ});
    return projection;
}

} // namespace lumora::zandel::gles20
