/*
 * Keeps the properties in one map, which both functions reach under the same mutex.
 */
#include <cutils/properties.h>

#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex s_mutex;

std::map<std::string, std::string>& GetTable()
{
    static auto& s_table = *new std::map<std::string, std::string>;
    return s_table;
}

} // namespace

int property_get(const char* key, char* value, const char* defaultValue)
{
    // Held to the end, because `text` may view a string inside the table that property_set could
    // change or erase.
    const std::lock_guard lock(s_mutex);
    std::string_view text = defaultValue ? defaultValue : "";
    if (const auto found = GetTable().find(key); found != GetTable().end())
        text = found->second;

    // A value of 100 characters is cut to 91 here, which leaves room for the terminator, and 91 is
    // returned.
    const size_t length = text.copy(value, PROPERTY_VALUE_MAX - 1);
    value[length] = '\0';
    return static_cast<int>(length);
}

int property_set(const char* key, const char* value)
{
    const std::lock_guard lock(s_mutex);
    if (value && *value)
        GetTable()[key] = value;
    else
        GetTable().erase(key);
    return 0;
}
