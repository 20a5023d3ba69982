#pragma once

#include <lumora/foundation/jni/Convert.h>

namespace lumora::jni {

/// Holds the descriptor of Java arrays of a primitive type.
template <class T>
struct ArrayInfoPrimitive;

template <>
struct ZANDEL_API ArrayInfoPrimitive<unsigned char> {
    static const Class ArrayClass;
};

/// Holds the descriptor of Java arrays of the class T.
template <const Class& T>
struct ZANDEL_API ArrayInfoObject {
    static const Class ArrayClass;
};

template <const Class& T>
const Class ArrayInfoObject<T>::ArrayClass(&T);

extern template struct ArrayInfoObject<java::lang::Object>;

namespace detail {
ZANDEL_API int GetArrayLength(jobject array);
}

/// A handle on a Java array of T, which is `unsigned char` or an `Object<...>`.
template <class T>
class Array;

template <>
class ZANDEL_API Array<unsigned char> : public Object<ArrayInfoPrimitive<unsigned char>::ArrayClass> {
public:
    using Object::Object;

    /// 0 for an empty handle.
    int GetLength() const { return detail::GetArrayLength(Get()); }
    /// Copies `count` bytes, from index `start` on. False for an empty handle, and when Java raised an exception.
    bool GetRegion(int start, int count, unsigned char* bytes) const;
};

template <const Class& T>
class ZANDEL_API Array<Object<T>> : public Object<ArrayInfoObject<T>::ArrayClass> {
public:
    using Object<ArrayInfoObject<T>::ArrayClass>::Object;

    /// 0 for an empty handle.
    int GetLength() const { return detail::GetArrayLength(this->Get()); }
};

template <class T>
struct Convert<Array<T>> : detail::ConvertHandle<Array<T>> {
};

} // namespace lumora::jni
