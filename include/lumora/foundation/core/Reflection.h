#pragma once

#include <lumora/foundation/core/NameHash.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/strings/String.h>

// A reflective class says so in the first line of its body, which leaves the access public:
//
//     class ZANDEL_API Camera : public TransformNode {
//         ZANDEL_REFLECT(Camera, TransformNode)
//
// That gives it
//     s_ClassNameHash           the name hash of "Camera", a constant
//     Clone()                   a copy made by the copy constructor, in a Ref to the hierarchy's root
//     GetClassHash()            s_ClassNameHash
//     GetClassSize()            sizeof(Camera)
//     GetClassName()            u"Camera"
//     IsKindOf(classHash)       true for its own hash and those of its bases
//     GetTypeHash()             the "Type" that content stores; GetClassHash() unless overridden

/// For the root of a hierarchy.
#define ZANDEL_REFLECT_ROOT(Class)                                                                                     \
public:                                                                                                                \
    virtual ::lumora::Ref<Class> Clone() const                                                                         \
    {                                                                                                                  \
        return new Class(*this);                                                                                       \
    }                                                                                                                  \
    ZANDEL_REFLECT_ROOT_WITHOUT_CLONE(Class)

/// For every class below the root.
#define ZANDEL_REFLECT(Class, Base)                                                                                    \
    ZANDEL_REFLECT_WITHOUT_CLONE(Class, Base)                                                                          \
    ::lumora::Ref<ReflectedRoot> Clone() const override                                                                \
    {                                                                                                                  \
        return new Class(*this);                                                                                       \
    }

/// For a root that is abstract or declares a Clone of its own.
#define ZANDEL_REFLECT_ROOT_WITHOUT_CLONE(Class)                                                                       \
public:                                                                                                                \
    using ReflectedRoot = Class;                                                                                       \
    using ReflectedClass = Class;                                                                                      \
    static constexpr uint32_t s_ClassNameHash = ::lumora::ClassNameHash(#Class);                                       \
    virtual uint32_t GetClassHash() const                                                                              \
    {                                                                                                                  \
        return s_ClassNameHash;                                                                                        \
    }                                                                                                                  \
    virtual uint32_t GetClassSize() const                                                                              \
    {                                                                                                                  \
        return sizeof(Class);                                                                                          \
    }                                                                                                                  \
    virtual ::lumora::String GetClassName() const                                                                      \
    {                                                                                                                  \
        return u"" #Class;                                                                                             \
    }                                                                                                                  \
    virtual bool IsKindOf(unsigned int classHash) const                                                                \
    {                                                                                                                  \
        return classHash == s_ClassNameHash;                                                                           \
    }                                                                                                                  \
    virtual uint32_t GetTypeHash() const                                                                               \
    {                                                                                                                  \
        return GetClassHash();                                                                                         \
    }

/// For a class below the root that is abstract or declares a Clone of its own.
#define ZANDEL_REFLECT_WITHOUT_CLONE(Class, Base)                                                                      \
public:                                                                                                                \
    using ReflectedClass = Class;                                                                                      \
    static constexpr uint32_t s_ClassNameHash = ::lumora::ClassNameHash(#Class);                                       \
    uint32_t GetClassHash() const override                                                                             \
    {                                                                                                                  \
        return s_ClassNameHash;                                                                                        \
    }                                                                                                                  \
    uint32_t GetClassSize() const override                                                                             \
    {                                                                                                                  \
        return sizeof(Class);                                                                                          \
    }                                                                                                                  \
    ::lumora::String GetClassName() const override                                                                     \
    {                                                                                                                  \
        return u"" #Class;                                                                                             \
    }                                                                                                                  \
    bool IsKindOf(unsigned int classHash) const override                                                               \
    {                                                                                                                  \
        return classHash == s_ClassNameHash || Base::IsKindOf(classHash);                                              \
    }

namespace lumora::zandel {

/// The checked down-cast: the object as a T, or null when it is null or of another kind.
template <class T, class U>
auto* zandel_cast(U* object)
{
    static_assert(std::is_same_v<typename T::ReflectedClass, std::remove_const_t<T>>, "T lacks ZANDEL_REFLECT");
    using Result = std::conditional_t<std::is_const_v<U>, const T, T>;
    return object && object->IsKindOf(T::s_ClassNameHash) ? static_cast<Result*>(object) : nullptr;
}

template <class T, class U>
Ref<T> zandel_cast(const Ref<U>& object)
{
    return zandel_cast<T>(object.Get());
}

} // namespace lumora::zandel
