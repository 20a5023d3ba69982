#pragma once

#include <lumora/foundation/core/Buffer.h>
#include <lumora/foundation/core/Ref.h>

namespace lumora {

/// A blob of bytes, up to 2 GB. Copies share the bytes and a writer takes a private copy first.
/// An empty one costs no allocation. It converts to std::span<const unsigned char>.
class ZANDEL_API Binary {
public:
    /// Null when empty.
    const unsigned char* GetData() const { return m_buffer ? m_buffer->GetData() : nullptr; }
    unsigned int GetSize() const { return m_buffer ? static_cast<unsigned int>(m_buffer->GetCount()) : 0; }
    bool IsEmpty() const { return GetSize() == 0; }
    /// False while it is a view of the caller's bytes (see Set).
    bool IsOwned() const { return !m_buffer || m_buffer->IsOwned(); }
    const unsigned char* begin() const { return GetData(); }
    const unsigned char* end() const { return GetData() + GetSize(); }

    /// Makes the bytes private and owned. False without memory.
    bool MakeUnique();
    /// MakeUnique, then the first byte; null when empty or without memory.
    unsigned char* GetWritableData();
    /// Keeps the bytes that still fit; new ones are not initialised and a size of 0 frees.
    bool Resize(unsigned int size);
    /// Copies bytes in. False, with nothing changed, for null bytes or a size of 0.
    bool Assign(const unsigned char* bytes, unsigned int size);
    /// Refers to the caller's bytes without copying. The caller keeps them alive until the first write.
    bool Set(const unsigned char* bytes, unsigned int size);
    void Clear() { m_buffer.Reset(); }

    /// Compares the bytes.
    bool operator==(const Binary& other) const;

private:
    using Buffer = Buffer_Referenced<unsigned char>;

    bool HasPrivateBuffer() const { return m_buffer && m_buffer->IsUnique(); }

    Ref<Buffer> m_buffer;
};

template <>
inline constexpr bool IsRelocatable<Binary> = true;

} // namespace lumora
