/*
 * Helpers for building content in code: placing nodes, numbering resources, painting textures
 * pixel by pixel, and the maths of rotations and soft spots. Paint takes its ID from the counter
 * in NewID and adds to the current texture library, so the engine must be initialised first.
 */
#include "Authoring.h"

#include <lumora/foundation/math/Saturate.h>
#include <lumora/render/textures/TextureLibrary.h>
#include <lumora/scene/content/LibraryManager.h>

#include <cmath>
#include <vector>

namespace showcase {

void AddInFront(Timeline& parent, const Ref<TransformNode>& child, const String& name, const Vector3& position)
{
    child->Name = name;
    child->Position = position;
    parent.Attach(child.Get());
    child->SendToFront();
}

uint32_t NewID()
{
    // Counts from 1, so the first ID is not 0.
    static uint32_t last = 0;
    return ++last;
}

Ref<Texture> Paint(int width, int height, const std::function<Color(Vector2)>& paint)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color color = paint({(x + 0.5f) / width, (y + 0.5f) / height});
            for (const float channel : {color.red, color.green, color.blue, color.alpha})
                bytes.push_back(SaturateCast<uint8_t>(std::round(channel * UINT8_MAX)));
        }
    }

    // The last argument is the length of a row in bytes, 4 * width.
    const Ref<Texture> texture =
        Texture::CreateTexture(width, height, TextureFormat::Rgba8888, bytes.data(), int(bytes.size()) / height);
    texture->ID = NewID();
    texture->CalculateTransparency();
    LibraryManager::Instance()->GetCurrentTextureLibrary()->Add(texture.Get(), true);
    return texture;
}

Quaternion Rotation(Vector3 axis, float turns)
{
    // A quaternion holds half the angle and needs a unit axis: 0.5 turns about z gives (0, 0, 1,
    // 0).
    axis.Normalize();
    axis *= std::sin(turns * Turn / 2);
    return {axis.x, axis.y, axis.z, std::cos(turns * Turn / 2)};
}

float Glow(const Vector2& offset, float radius)
{
    return std::exp(-(offset.x * offset.x + offset.y * offset.y) / (radius * radius));
}

} // namespace showcase
