#pragma once

#include <lumora/foundation/strings/String.h>

namespace lumora::zandel {

/// A store of settings. The PropertyManager calls it under its own mutex, so it needs no lock.
class ZANDEL_API IPropertySource : public Referenced {
public:
    /// Empty when the source does not hold the key.
    virtual String GetProperty(const String& key) = 0;
    /// True when the source took the value.
    virtual bool SetProperty(const String& key, const String& value) = 0;
    /// Writes a changed source back. True on success.
    virtual bool Flush() = 0;
};

} // namespace lumora::zandel
