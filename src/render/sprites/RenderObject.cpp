/*
 * Gives the vertex data's base answers, a device buffer of 0 and nothing to release, and default
 * destructors.
 */
#include <lumora/render/sprites/RenderObject.h>

namespace lumora::zandel {

int VertexData::GetDeviceBuffer() const
{
    return 0;
}

void VertexData::ReleaseDeviceResources() {}

RenderObject::~RenderObject() = default;
SpriteRenderObject::~SpriteRenderObject() = default;
TextRenderObject::~TextRenderObject() = default;

} // namespace lumora::zandel
