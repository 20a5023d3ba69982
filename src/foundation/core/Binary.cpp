/*
 * A byte array that shares its Buffer between copies and separates them on the first change.
 * Changes go straight into a buffer that HasPrivateBuffer reports as its own; otherwise a new one
 * takes its place, and other holders keep the old bytes.
 */
#include <lumora/foundation/core/Binary.h>

#include <algorithm>
#include <climits>

namespace lumora {

namespace {

// Buffer counts in int, so a larger size would turn negative in the casts below.
constexpr unsigned int MaximumSize = INT_MAX;

} // namespace

bool Binary::MakeUnique()
{
    return Resize(GetSize());
}

unsigned char* Binary::GetWritableData()
{
    // Null is the answer for an empty array as well as for a failed copy.
    return MakeUnique() && m_buffer ? m_buffer->GetWritableData() : nullptr;
}

bool Binary::Resize(unsigned int size)
{
    if (size > MaximumSize)
        return false;
    if (size == 0) {
        Clear();
        return true;
    }
    if (HasPrivateBuffer())
        return m_buffer->Resize(static_cast<int>(size));

    Ref<Buffer> buffer = new Buffer;
    if (!buffer->Resize(static_cast<int>(size)))
        return false;
    std::copy_n(GetData(), std::min(size, GetSize()), buffer->GetWritableData());
    m_buffer = std::move(buffer);
    return true;
}

bool Binary::Assign(const unsigned char* bytes, unsigned int size)
{
    if (!bytes || size == 0 || size > MaximumSize)
        return false;
    Ref<Buffer> buffer = HasPrivateBuffer() ? m_buffer.Get() : new Buffer;
    if (!buffer->Assign(bytes, static_cast<int>(size)))
        return false;
    m_buffer = std::move(buffer);
    return true;
}

bool Binary::Set(const unsigned char* bytes, unsigned int size)
{
    if (size > MaximumSize)
        return false;
    if (!HasPrivateBuffer())
        m_buffer = new Buffer;
    // The bytes are borrowed, not copied, so the caller must keep them alive.
    m_buffer->Set(bytes, static_cast<int>(size));
    return true;
}

bool Binary::operator==(const Binary& other) const
{
    return GetSize() == other.GetSize() && (IsEmpty() || m_buffer->IsEqual(*other.m_buffer));
}

} // namespace lumora
