#pragma once

#include <lumora/foundation/core/Export.h>

#include <atomic>

namespace lumora {

namespace referenceddetail {

class ZANDEL_API IUnknown_Virtual {
public:
    virtual ~IUnknown_Virtual() = default;
    virtual void Destroy() const { delete this; }
    virtual void AddRef() const = 0;
    virtual int Release() const = 0;
    virtual bool IsUnique() const = 0;
};

class ZANDEL_API IUnknown_Base {
public:
    virtual ~IUnknown_Base() = default;
    virtual void Destroy() const { delete this; }
};

template <class Root>
class ZANDEL_API ReferencedBase : public Root {
public:
    void AddRef() const { m_referenceCount.fetch_add(1, std::memory_order_relaxed); }

    /// Answers the references that are left. The object is gone when that is 0.
    int Release() const
    {
        const int count = m_referenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count == 0) {
            m_referenceCount.store(BeingDestroyed, std::memory_order_relaxed);
            this->Destroy();
        }
        return count;
    }

    bool IsUnique() const { return m_referenceCount.load(std::memory_order_acquire) == 1; }
    int GetReferenceCount() const { return m_referenceCount.load(std::memory_order_relaxed); }

protected:
    ReferencedBase() = default;
    // The count belongs to the object, not to its value: a copy starts at 0 and assignment leaves it alone.
    ReferencedBase(const ReferencedBase&) : Root() {}
    ReferencedBase& operator=(const ReferencedBase&) { return *this; }

private:
    /// Far from 0, so that a Ref taken and dropped inside a destructor does not destroy the object again.
    static constexpr int BeingDestroyed = static_cast<int>(0x82345678);

    mutable std::atomic<int> m_referenceCount{0};
};

} // namespace referenceddetail

/// The base of every shared object. A new object has no references; the first Ref adopts it and the last one
/// deletes it, so an object on the stack or inside another must never be handed to a Ref.
/// References may be taken and dropped on any thread.
class ZANDEL_API Referenced : public referenceddetail::ReferencedBase<referenceddetail::IUnknown_Virtual> {
public:
    // Final, so that a Ref inlines them.
    void AddRef() const final { ReferencedBase::AddRef(); }
    int Release() const final { return ReferencedBase::Release(); }
    bool IsUnique() const final { return ReferencedBase::IsUnique(); }
};

/// The same count as a second base, for a class whose first base is not counted.
class ZANDEL_API NonVirtualReferenced : public referenceddetail::ReferencedBase<referenceddetail::IUnknown_Base> {};

} // namespace lumora
