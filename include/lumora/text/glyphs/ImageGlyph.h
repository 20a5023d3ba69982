#pragma once

#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/core/Referenced.h>
#include <lumora/text/glyphs/Glyph.h>

namespace lumora::zandel {

/// An inline image of rich text, standing on the baseline. It is counted, on any thread.
class ZANDEL_API ImageGlyph : public Glyph, public NonVirtualReferenced {
public:
    explicit ImageGlyph(const Ref<Texture>& image);
    ~ImageGlyph() override;

    const void* GetBatchKey() const override { return m_image.Get(); }
    int AddRef() const override;
    int Release() const override { return NonVirtualReferenced::Release(); }

    const Ref<Texture>& GetTexture() const { return m_image; }

private:
    Ref<Texture> m_image;
};

} // namespace lumora::zandel
