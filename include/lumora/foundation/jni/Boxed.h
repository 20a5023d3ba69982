#pragma once

#include <lumora/foundation/jni/Forward.h>

namespace lumora::jni {

/// A value that Java receives as an object: `Boxed<bool>` becomes a java.lang.Boolean. Holding one needs no VM.
template <class T>
class ZANDEL_API Boxed {
public:
    constexpr Boxed(T value = T()) : m_value(value) {}

    constexpr T Get() const { return m_value; }
    constexpr operator T() const { return m_value; }

private:
    T m_value;
};

} // namespace lumora::jni
