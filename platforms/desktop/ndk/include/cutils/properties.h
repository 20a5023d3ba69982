#pragma once

// The system properties, which on a desktop are a table in the process that starts empty. Any thread may use it.

/// The size of a value's buffer, with the terminator.
inline constexpr int PROPERTY_VALUE_MAX = 92;

extern "C" {

/// Fills `value` with the property, or with `defaultValue` (which may be null) when it is not set. Answers the length.
int property_get(const char* key, char* value, const char* defaultValue);
/// An empty or null value removes the property. Answers 0.
int property_set(const char* key, const char* value);
}
