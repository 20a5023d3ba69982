/*
 * Keys textures by their 32-bit ID and overrides the reload hook; the extern template leaves
 * instantiating the base to one source file.
 */
#pragma once

#include <lumora/render/textures/Texture.h>
#include <lumora/scene/content/Library.h>

namespace lumora::zandel {

extern template class Library<Texture, uint32_t>;

/// The textures, by their ID.
class ZANDEL_API TextureLibrary : public Library<Texture, uint32_t> {
public:
    uint32_t GetTypeHash() const override { return "TextureLibrary"_id; }
    void OnEntryReloaded(Texture* texture) override;
};

} // namespace lumora::zandel
