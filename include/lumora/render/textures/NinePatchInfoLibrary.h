#pragma once

#include <lumora/render/textures/NinePatchInfo.h>
#include <lumora/scene/content/Library.h>

namespace lumora::zandel {

extern template class Library<NinePatchInfo, uint32_t>;

/// The nine-patch descriptions, by the ID of their texture.
class ZANDEL_API NinePatchInfoLibrary : public Library<NinePatchInfo, uint32_t> {
public:
    uint32_t GetTypeHash() const override { return "NinePatchInfoLibrary"_id; }
    /// Keeps every entry: sprites copy a description, so one that is in use looks unused.
    void GarbageCollection(bool) override {}
};

} // namespace lumora::zandel
