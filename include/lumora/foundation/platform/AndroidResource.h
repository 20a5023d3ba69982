#pragma once

#include <lumora/foundation/platform/Resource.h>

namespace lumora::zandel {

/// Android's `Resource`: it knows no resources, and can only tell whether a file is there.
class ZANDEL_API AndroidResource final : public Resource {
public:
    bool LoadResource(const String& name) override;
    bool GetString(unsigned int id, String& text) override;

    /// Whether the file can be opened for reading.
    static bool ResourceFileExists(const Utf8String& path);
};

} // namespace lumora::zandel
