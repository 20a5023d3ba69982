#pragma once

#include <lumora/foundation/core/Function.h>
#include <lumora/foundation/core/Referenced.h>

namespace lumora::zandel {

/// Keeps an animated property's value somewhere else than in the property.
template <class T>
class ZANDEL_API IPropertyBacking : public Referenced {
public:
    virtual const T& Get() = 0;
    /// Stores the value and calls `FireChanged`.
    virtual void Set(const T& value) = 0;
    /// Begins an edit in place, which `CommitMutable` ends.
    virtual T& GetMutable() = 0;
    virtual void CommitMutable(bool changed) = 0;

    void SetChangeCallback(const function<void(const T&)>& callback) { m_changeCallback = callback; }

protected:
    void FireChanged(const T& value) const { m_changeCallback(value); }

private:
    function<void(const T&)> m_changeCallback;
};

/// A backing that cannot hand out its storage: edits go through a temporary and `Set`.
template <class T>
class ZANDEL_API ITempReferencedPropertyBacking : public IPropertyBacking<T> {
public:
    T& GetMutable() override
    {
        m_temporary = this->Get();
        return m_temporary;
    }

    void CommitMutable(bool changed) override
    {
        if (changed)
            this->Set(m_temporary);
    }

private:
    T m_temporary{};
};

} // namespace lumora::zandel
