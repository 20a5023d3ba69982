#pragma once

#include <lumora/foundation/strings/String.h>

namespace lumora::zandel {

/// Access to resources that the platform keeps for an application. Android keeps none that the engine reads.
class ZANDEL_API Resource {
public:
    /// A new instance of the platform's implementation, which the caller owns.
    static Resource* GetInstance();

    virtual ~Resource() = default;
    virtual bool LoadResource(const String& name) = 0;
    /// Leaves `text` alone when it fails.
    virtual bool GetString(unsigned int id, String& text) = 0;
};

ZANDEL_API Resource* PlatformResourceCreateInstance();

} // namespace lumora::zandel
