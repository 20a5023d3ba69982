/*
 * Builds tagged binary content in one growing buffer and writes it to a file behind a small
 * header. PushTag opens a tag, attributes go into the innermost open one, and PopTag fills in the
 * size once it is known, so calls must nest properly. Save can compare the revision in an existing
 * file with the one the caller expects, to avoid overwriting someone else's work.
 */
#include <lumora/scene/content/Serializer.h>

#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/FileStream.h>
#include <lumora/foundation/io/FileSystem.h>
#include <lumora/foundation/io/ReplaceFile.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lumora::zandel {

namespace {

constexpr size_t InitialCapacity = 4096;

// Read and written as raw bytes, so field order and size are part of the format; the assertion
// below rules out padding. The revision goes up by one with each checked save over a file that has
// one.
struct FileHeader {
    uint32_t magic = ContentMagic;
    uint32_t stamp = Version::CurrentContentStamp;
    uint32_t revision = 1;
};

static_assert(sizeof(FileHeader) == 12);

void WriteKindAndSize(unsigned char* record, zandelNode::Kind kind, size_t size)
{
    // The kind takes the low KindBits and the size the bits above. The size must not exceed
    // MaxSize, or its top bits would be lost; both callers check that first.
    const uint32_t word = static_cast<uint32_t>(size) << zandelNode::KindBits | kind;
    std::memcpy(record, &word, sizeof(word));
}

/// Makes `next` follow the file's revision, if it has one. False when that is not the expected one or is unknown.
bool FollowRevision(const String& path, uint32_t expectedRevision, FileHeader& next)
{
    const ScopedPointer<IFileStream> file(CreateFileStream());
    // A file that does not exist is no conflict, but one that exists and cannot be opened is.
    if (!file || !file->Open(path, FileMode::Read))
        return !FileExists(path);

    FileHeader stored;
    const bool hasRevision = file->Read(reinterpret_cast<unsigned char*>(&stored), sizeof(stored)) == sizeof(stored) &&
                             stored.magic == ContentMagic && IsContentVersionStampOk(stored.stamp) &&
                             stored.stamp >= ContentStamp::Revision;
    if (!hasRevision)
        return true;

    // If the file holds revision 7 and 7 is expected, the new header gets 8. If 6 is expected, the
    // result is false and Save stops before writing.
    next.revision = stored.revision + 1;
    return stored.revision == expectedRevision;
}

} // namespace

Serializer::Serializer() = default;

Serializer::~Serializer()
{
    std::free(m_bytes);
}

bool Serializer::Initialize(const String& path)
{
    m_path = path;
    return true;
}

bool Serializer::PushTag(unsigned int id, unsigned int type)
{
    // With the room taken beforehand, a failure cannot leave the tag half opened.
    constexpr size_t TypedTagSize = 2 * zandelNode::HeaderSize + sizeof(type);
    // The tag is remembered by its offset, not by a pointer, because a later Reserve may move the
    // buffer.
    if (GetDepth() == MaxContentDepth || !Reserve(m_size + TypedTagSize) || !m_openTags.Add(m_size))
        return false;

    // The size of 0 is a placeholder until PopTag. A type of 0 is not stored at all.
    AppendRecord(zandelNode::Tag, id, 0);
    return type == 0 || WriteAttribute(zandelNodeHashValue::Type, type);
}

bool Serializer::PopTag()
{
    if (m_openTags.IsEmpty())
        return false;

    const size_t start = m_openTags.GetLast();
    m_openTags.RemoveLast();

    // Counts everything after the tag's own header, including the headers and padding of nested
    // records. For a tag opened at offset 100 with m_size at 140 + HeaderSize, the size is 40.
    const size_t size = m_size - start - zandelNode::HeaderSize;
    if (size > zandelNode::MaxSize) {
        // A tag too large for the size field is cut from the buffer together with its contents,
        // and m_overflowed makes Save refuse rather than write content that lacks it.
        m_size = start;
        m_overflowed = true;
        return false;
    }

    WriteKindAndSize(m_bytes + start, zandelNode::Tag, size);
    // Only closing an outermost tag moves this mark, so it never covers a tag that is still open.
    if (m_openTags.IsEmpty())
        m_completedSize = m_size;
    return true;
}

bool Serializer::WriteAttribute(unsigned int id, const unsigned char* data, unsigned long size)
{
    if (m_openTags.IsEmpty() || (!data && size != 0))
        return false;

    // AppendRecord may move the buffer, so data must not point into it.
    unsigned char* payload = AppendRecord(zandelNode::Attribute, id, size);
    if (payload && size != 0)
        std::memcpy(payload, data, size);
    return payload != nullptr;
}

bool Serializer::WriteAttribute(unsigned int id, const String& value)
{
    // A null string becomes an attribute of no bytes, while an empty one still stores its zero
    // unit, which keeps the two apart. "abc" takes 6 bytes of text and 2 for the zero, 8 in all.
    if (value.IsNull())
        return WriteAttribute(id, nullptr, 0);
    if (m_openTags.IsEmpty())
        return false;

    // A string that is a window on a longer one is not followed by a zero unit.
    const size_t textSize = static_cast<size_t>(value.GetLength()) * sizeof(char16_t);
    unsigned char* payload = AppendRecord(zandelNode::Attribute, id, textSize + sizeof(char16_t));
    if (!payload)
        return false;

    std::memcpy(payload, value.GetData(), textSize);
    std::memset(payload + textSize, 0, sizeof(char16_t));
    return true;
}

bool Serializer::Save(const String& path, bool checkExisting, unsigned int expectedRevision)
{
    // Without checkExisting the header keeps its default revision of 1, whatever the file held
    // before.
    FileHeader header;
    if (m_overflowed) {
        Trace(TraceLevel::Error, "[Serializer] Save, the content is too large for the format, %s is left as it was\n",
              path);
        return false;
    }
    if (checkExisting && !FollowRevision(path, expectedRevision, header)) {
        Trace(TraceLevel::Warning,
              "[Serializer] Save, %s was saved by someone else since it was read, or cannot be read\n", path);
        return false;
    }

    const std::span<const unsigned char> headerBytes(reinterpret_cast<const unsigned char*>(&header), sizeof(header));
    if (ReplaceFile(path, {headerBytes, {GetData(), GetSize()}}))
        return true;

    Trace(TraceLevel::Error, "[Serializer] Save, unable to write %s: %s\n", path, std::strerror(errno));
    return false;
}

bool Serializer::Save(Stream&)
{
    return true;
}

/// Writes a record's header and padding, and answers where its payload goes; null when it cannot be held.
unsigned char* Serializer::AppendRecord(zandelNode::Kind kind, uint32_t id, size_t size)
{
    if (size > zandelNode::MaxSize)
        return nullptr;

    // The limit is tested before the cast, so that a 64-bit size cannot be cut short unnoticed.
    const size_t paddedSize = zandelNode::Pad(static_cast<uint32_t>(size));
    if (!Reserve(m_size + zandelNode::HeaderSize + paddedSize))
        return nullptr;

    // Taken only after Reserve, which may have moved the buffer. For the same reason the returned
    // payload is good only until the next record is added.
    unsigned char* record = m_bytes + m_size;
    unsigned char* payload = record + zandelNode::HeaderSize;
    WriteKindAndSize(record, kind, size);
    // The id fills the last four bytes of the header, next to the payload.
    std::memcpy(payload - sizeof(id), &id, sizeof(id));
    // The header records the unpadded size while m_size advances by the padded one. The gap is
    // zeroed so that no leftover memory reaches the file.
    std::fill(payload + size, payload + paddedSize, 0);
    m_size += zandelNode::HeaderSize + paddedSize;
    return payload;
}

bool Serializer::Reserve(size_t size)
{
    if (size <= m_capacity)
        return true;

    // Doubling keeps the number of moves low as content grows. A first request for 24 bytes gives
    // 4096, one for 5000 then gives 8192, and one for 20000 gives exactly that.
    const size_t capacity = std::max({size, 2 * m_capacity, InitialCapacity});
    void* bytes = std::realloc(m_bytes, capacity);
    // A failed realloc leaves the old block untouched and m_bytes still owns it, so what was
    // written so far survives.
    if (!bytes)
        return false;

    m_bytes = static_cast<unsigned char*>(bytes);
    m_capacity = capacity;
    return true;
}

} // namespace lumora::zandel
