#include <lumora/scene/settings/LocaleDetector.h>

#include <cutils/properties.h>

namespace lumora::zandel {

namespace {

String GetSystemProperty(const char* key, const char* defaultValue)
{
    char value[PROPERTY_VALUE_MAX];
    property_get(key, value, defaultValue);
    return String::FromUtf8(value);
}

} // namespace

void LocaleDetector::Detect(String& language, String& country)
{
    language = GetSystemProperty("persist.sys.language", "");
    country = GetSystemProperty("persist.sys.country", "");
    if (language.IsEmpty() && country.IsEmpty()) {
        language = GetSystemProperty("ro.product.locale.language", "en");
        country = GetSystemProperty("ro.product.locale.region", "US");
    }
}

} // namespace lumora::zandel
