#pragma once

#include <lumora/foundation/strings/String.h>

namespace lumora::zandel {

/// Finds the device's locale in its system properties.
class ZANDEL_API LocaleDetector {
public:
    LocaleDetector() = delete;

    /// The user's choice, of which one half may be empty; without one the product's locale, else "en" and "US".
    static void Detect(String& language, String& country);
};

} // namespace lumora::zandel
