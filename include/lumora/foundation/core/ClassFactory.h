#pragma once

#include <lumora/foundation/core/HashedMap.h>
#include <lumora/foundation/core/NameHash.h>
#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/foundation/strings/String.h>

#include <atomic>
#include <typeinfo>

namespace lumora {

/// One registration with the class factory: a name, and the way to make an object of its class.
class ZANDEL_API ClassContainer {
public:
    explicit ClassContainer(const String& className);
    virtual ~ClassContainer();

    /// A new object that has no references yet.
    virtual void* Create();
    /// The same, as a pointer whose class can be checked; null for a class that is not Referenced. Loaders call only
    /// this one, so a container that is not a ClassContainerT has to override both.
    virtual Referenced* CreateReferenced();

    uint32_t GetClassHash() const { return m_classHash; }
    const String& GetClassName() const { return m_className; }

private:
    uint32_t m_classHash;
    String m_className;
};

/// Registers T's default constructor: `factory->AddType(new ClassContainerT<BitmapFont>(u"Font"))`.
template <class T>
class ClassContainerT : public ClassContainer {
public:
    using ClassContainer::ClassContainer;

    void* Create() override { return new T; }

    Referenced* CreateReferenced() override
    {
        if constexpr (std::is_convertible_v<T*, Referenced*>)
            return static_cast<T*>(Create());
        else
            return nullptr;
    }
};

/// What the graphics back-end sees of the factory.
class ZANDEL_API IClassFactory {
public:
    virtual ~IClassFactory();
    /// Takes ownership. The container replaces an earlier one of the same hash; null is ignored.
    virtual void AddType(ClassContainer* container) = 0;
};

/// The process-wide registry that turns the name hash of a class into a new object.
/// It takes no lock: classes are registered during start-up, and after that any thread may create and look up.
class ZANDEL_API ClassFactory : public IClassFactory {
public:
    /// What GetRegisteredTypeByName answers for an unknown name. No class has this hash.
    static constexpr uint32_t UnregisteredType = "BogusClassThatWeWontEverBuild"_id;

    /// Makes an empty factory on the first call.
    static ClassFactory* Instance();
    /// Deletes the factory with all its registrations.
    static void Release();

    void AddType(ClassContainer* container) override;

    /// A new object that has no references yet, or null for an unregistered hash.
    void* Create(unsigned int classHash);

    /// A new object, or an empty Ref when the hash is unregistered or its class is not a T.
    /// This is the only way to make an object of a class that a file names.
    template <class T>
    Ref<T> Create(unsigned int classHash)
    {
        Ref<Referenced> object = CreateReferenced(classHash);
        T* wanted = CastMade<T>(object.Get());
        if (wanted)
            static_cast<void>(object.Detach());
        return Ref<T>(wanted, false);
    }

    /// An empty string for an unregistered hash.
    String GetRegisteredClassName(unsigned int classHash) const;
    unsigned int GetRegisteredTypeByName(const String& className) const;
    unsigned int GetRegisteredCount() const { return m_containers.GetCount(); }

private:
    ClassFactory();
    ~ClassFactory() override;

    /// The object as a T, or null. A load makes many objects of one class in a row, so the class last found to be a T
    /// is remembered, and an object of that class is cast without a search through its bases.
    template <class T>
    static T* CastMade(Referenced* object)
    {
        if constexpr (requires { static_cast<T*>(object); }) {
            static std::atomic<const std::type_info*> s_lastKind = nullptr;
            if (!object)
                return nullptr;
            const std::type_info& kind = typeid(*object);
            if (const std::type_info* last = s_lastKind.load(std::memory_order_relaxed); last && *last == kind)
                return static_cast<T*>(object);
            T* wanted = dynamic_cast<T*>(object);
            if (wanted)
                s_lastKind.store(&kind, std::memory_order_relaxed);
            return wanted;
        } else {
            return dynamic_cast<T*>(object);
        }
    }

    ClassContainer* FindContainer(unsigned int classHash) const;
    Referenced* CreateReferenced(unsigned int classHash);

    static ClassFactory* m_pInstance;

    List<ScopedPointer<ClassContainer>> m_containers;
    mutable HashedMap<unsigned int, ClassContainer*> m_containersByHash;
};

} // namespace lumora
