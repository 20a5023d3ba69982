#pragma once

#include <lumora/foundation/core/Referenced.h>

namespace lumora {

struct ResizeMode {
    enum Enum : int { Exact = 0, GrowOnly = 1 };
};

/// An array of char, char16_t, unsigned char or unsigned short that either owns its memory or is a view of someone
/// else's. A view is never written or freed: the first resize or write access copies it. Not synchronised.
template <class T>
class ZANDEL_API Buffer_NoRef {
public:
    Buffer_NoRef() = default;
    /// A copy owns its elements.
    Buffer_NoRef(const Buffer_NoRef& other);
    Buffer_NoRef& operator=(const Buffer_NoRef& other);
    virtual ~Buffer_NoRef();

    virtual bool IsEqual(const Buffer_NoRef& other) const;
    virtual bool IsNotEqual(const Buffer_NoRef& other) const;
    virtual void Swap(Buffer_NoRef& other);

    /// Null when empty.
    const T* GetData() const { return m_data; }
    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    bool IsOwned() const { return m_owned; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }

    T* GetWritableData()
    {
        if (!m_owned)
            Resize(m_count);
        return m_data;
    }

    /// Keeps the elements that still fit, unless told to discard them; new ones are not initialised.
    /// Without memory, or for a negative count, the buffer is left empty.
    bool Resize(int count, ResizeMode::Enum mode = ResizeMode::Exact, bool discard = false);
    /// Copies elements in, which may be the buffer's own. False, with nothing changed, for a null or empty source.
    bool Assign(const T* source, int count, ResizeMode::Enum mode = ResizeMode::Exact);
    /// Becomes a view of memory that the caller keeps alive.
    void Set(const T* source, int count);
    void Clear();

private:
    T* m_data = nullptr;
    int m_count = 0;
    bool m_owned = true;
};

/// A buffer that is shared through Ref.
template <class T>
class ZANDEL_API Buffer_Referenced : public Referenced, public Buffer_NoRef<T> {
};

} // namespace lumora
