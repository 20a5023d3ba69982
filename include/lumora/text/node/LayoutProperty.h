#pragma once

#include <lumora/scene/properties/PrimitiveProperty.h>

#include <atomic>

namespace lumora::zandel {

/// A plain property of one word that the layout thread may read while the render thread assigns it.
template <class T>
class LayoutProperty final : public PrimitiveProperty<T> {
public:
    using PrimitiveProperty<T>::PrimitiveProperty;

    const T& GetValue() const { return this->m_value; }
    /// For any thread but the owner's.
    T GetShared() const { return std::atomic_ref(const_cast<T&>(this->m_value)).load(std::memory_order_relaxed); }

    void SetValue(const T& value) { std::atomic_ref(this->m_value).store(value, std::memory_order_relaxed); }
    LayoutProperty& operator=(const T& value)
    {
        SetValue(value);
        return *this;
    }

    LayoutProperty(const LayoutProperty&) = default;
    LayoutProperty& operator=(const LayoutProperty& other) { return *this = other.GetValue(); }

    bool Load(Deserializer& reader) override
    {
        PrimitiveProperty<T> loaded(GetValue());
        const bool read = loaded.Load(reader);
        SetValue(loaded);
        return read;
    }
};

} // namespace lumora::zandel
