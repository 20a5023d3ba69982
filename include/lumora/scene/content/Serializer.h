#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/strings/String.h>
#include <lumora/scene/content/ContentFormat.h>

namespace lumora {
class Stream;
}

namespace lumora::zandel {

/// Writes a content file. The records gather in memory and reach the disk only in `Save`.
/// It lives for one save, on one thread. Whoever gets a false answer stops and passes it up.
///
///     ScopedTag tag(writer, "Node"_id, GetTypeHash());
///     return tag && writer.WriteAttribute("Count"_id, count) && tag.Close();
class ZANDEL_API Serializer {
public:
    Serializer();
    ~Serializer();
    Serializer(const Serializer&) = delete;
    Serializer& operator=(const Serializer&) = delete;

    /// Records where the content is meant to go.
    bool Initialize(const String& path);
    const String& GetPath() const { return m_path; }

    /// Opens a tag inside the innermost open one. A `type` other than 0 is written as its attribute "Type".
    bool PushTag(unsigned int id, unsigned int type = 0);
    /// Closes the innermost open tag; false when there is none or it has outgrown the format.
    bool PopTag();
    uint32_t GetDepth() const { return m_openTags.GetCount(); }

    /// Adds an attribute to the innermost open tag; false when there is none.
    bool WriteAttribute(unsigned int id, const unsigned char* data, unsigned long size);
    /// Writes the code units and a zero unit, or nothing for a string without storage.
    bool WriteAttribute(unsigned int id, const String& value);

    template <StoredValue T>
    bool WriteAttribute(unsigned int id, const T& value)
    {
        return WriteAttribute(id, reinterpret_cast<const unsigned char*>(&value), sizeof(T));
    }

    /// Writes the elements back to back; an empty list gives an attribute of length 0.
    template <StoredValue T>
    bool WriteAttribute(unsigned int id, const List<T>& values)
    {
        return WriteAttribute(id, reinterpret_cast<const unsigned char*>(values.GetData()),
                              values.GetCount() * sizeof(T));
    }

    /// The top-level records completed so far, as `Save` puts them behind the file's header.
    const unsigned char* GetData() const { return m_bytes; }
    size_t GetSize() const { return m_completedSize; }

    /// Replaces the file as a whole, so that a failure and whoever has the old file mapped both keep the old bytes.
    /// With `checkExisting` it refuses a file whose revision is not `expectedRevision`, and counts the revision up.
    bool Save(const String& path, bool checkExisting, unsigned int expectedRevision);
    /// Writes nothing.
    bool Save(Stream& stream);

private:
    unsigned char* AppendRecord(zandelNode::Kind kind, uint32_t id, size_t size);
    bool Reserve(size_t size);

    String m_path;
    unsigned char* m_bytes = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_completedSize = 0;
    /// Where each open tag's header lies in `m_bytes`, outermost first.
    List<size_t> m_openTags;
    /// A tag outgrew its length field; what is left must not pass for a whole file.
    bool m_overflowed = false;
};

/// Opens a tag, and closes it on every way out of the scope.
class ScopedTag {
public:
    ScopedTag(Serializer& writer, uint32_t id, uint32_t type = 0)
        : m_writer(writer), m_outerDepth(writer.GetDepth()), m_open(writer.PushTag(id, type))
    {
    }

    ~ScopedTag() { Close(); }
    ScopedTag(const ScopedTag&) = delete;
    ScopedTag& operator=(const ScopedTag&) = delete;

    explicit operator bool() const { return m_open; }

    /// Closes the tag now, with any that were left open inside it, and answers whether that succeeded.
    bool Close()
    {
        bool closed = m_open;
        while (m_open && m_writer.GetDepth() > m_outerDepth)
            closed &= m_writer.PopTag();
        m_open = false;
        return closed;
    }

private:
    Serializer& m_writer;
    uint32_t m_outerDepth;
    bool m_open;
};

} // namespace lumora::zandel
