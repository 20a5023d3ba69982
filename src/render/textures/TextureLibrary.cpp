/*
 * Instantiates the library template for textures and marks a texture dirty after its reload.
 */
#include <lumora/render/textures/TextureLibrary.h>

#include <lumora/scene/content/LibraryDefinitions.h>

namespace lumora::zandel {

template class Library<Texture, uint32_t>;

void TextureLibrary::OnEntryReloaded(Texture* texture)
{
    texture->OnReloaded();
}

} // namespace lumora::zandel
