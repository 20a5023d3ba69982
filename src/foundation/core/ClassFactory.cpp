/*
 * Creates objects from the hash of their class name. Each ClassContainer stands for one class;
 * m_containers owns the containers, while m_containersByHash finds them. Containers must be added
 * before their class can be created, and an unknown hash yields null or an empty name.
 */
#include <lumora/foundation/core/ClassFactory.h>

namespace lumora {

ClassContainer::ClassContainer(const String& className)
    : m_classHash(GetClassNameHash(className)), m_className(className)
{
}

ClassContainer::~ClassContainer() = default;

// A plain container creates nothing, and the factory hands this null on to its caller.
void* ClassContainer::Create()
{
    return nullptr;
}

Referenced* ClassContainer::CreateReferenced()
{
    return nullptr;
}

IClassFactory::~IClassFactory() = default;

ClassFactory* ClassFactory::m_pInstance = nullptr;

ClassFactory::ClassFactory() = default;
ClassFactory::~ClassFactory() = default;

ClassFactory* ClassFactory::Instance()
{
    if (!m_pInstance)
        m_pInstance = new ClassFactory;
    return m_pInstance;
}

void ClassFactory::Release()
{
    // The pointer is cleared before the destructor runs, and a later Instance call builds a new,
    // empty factory.
    delete std::exchange(m_pInstance, nullptr);
}

// Takes ownership at once: a container that cannot be registered is deleted on return. One with
// the same hash is replaced.
void ClassFactory::AddType(ClassContainer* container)
{
    if (!container)
        return;
    const ClassContainer* replaced = FindContainer(container->GetClassHash());
    // Adding the same container again must not give it a second owner.
    if (replaced == container)
        return;

    ScopedPointer<ClassContainer> owner(container);
    // Room in the list is reserved before the map is touched, so the final Add needs no more
    // memory.
    if (!m_containers.Reserve(m_containers.GetCount() + 1) ||
        !m_containersByHash.Insert(container->GetClassHash(), container).item)
        return;
    if (replaced)
        m_containers.Remove(replaced);
    m_containers.Add(std::move(owner));
}

void* ClassFactory::Create(unsigned int classHash)
{
    ClassContainer* container = FindContainer(classHash);
    return container ? container->Create() : nullptr;
}

Referenced* ClassFactory::CreateReferenced(unsigned int classHash)
{
    ClassContainer* container = FindContainer(classHash);
    return container ? container->CreateReferenced() : nullptr;
}

String ClassFactory::GetRegisteredClassName(unsigned int classHash) const
{
    const ClassContainer* container = FindContainer(classHash);
    return container ? container->GetClassName() : String::Empty();
}

unsigned int ClassFactory::GetRegisteredTypeByName(const String& className) const
{
    const ClassContainer* container = FindContainer(GetClassNameHash(className));
    // Different names can share a hash, so the name itself has to match too.
    return container && container->GetClassName() == className ? container->GetClassHash() : UnregisteredType;
}

ClassContainer* ClassFactory::FindContainer(unsigned int classHash) const
{
    const auto position = m_containersByHash.Find(classHash);
    return position.item ? position->value : nullptr;
}

} // namespace lumora
