#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/core/Referenced.h>
#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/foundation/diagnostics/Assert.h>
#include <lumora/foundation/strings/String.h>
#include <lumora/scene/content/ContentFormat.h>

struct AAsset;

namespace lumora {
class IFileMapStream;
class MemoryStream;
} // namespace lumora

namespace lumora::zandel {

/// A run of bytes that is either borrowed, or owned and then made with `new[]`.
struct ByteArray {
    const unsigned char* data = nullptr;
    uint32_t size = 0;
    bool owned = false;

    ByteArray() = default;
    ~ByteArray() { Borrow(nullptr, 0); }
    ByteArray(const ByteArray&) = delete;
    ByteArray& operator=(const ByteArray&) = delete;

    void Borrow(const unsigned char* bytes, uint32_t count)
    {
        if (owned)
            delete[] data;
        data = bytes;
        size = count;
        owned = false;
    }
};

/// Why a `Deserializer` last answered false. Its answers stay bools; this tells a test, or a developer, which of its
/// refusals it was.
struct ReadFailure {
    enum Enum : uint32_t {
        None = 0,
        /// A null buffer.
        NoData,
        /// Fewer bytes than a header's first two words.
        NoHeader,
        /// A version stamp above the current one.
        UnsupportedStamp,
        /// The stamp calls for a revision word that is not there.
        NoRevision,
        /// Fewer bytes behind the header than a record's head.
        NoRoot,
        /// The root record runs past the end of the data.
        RootOutsideData,
        NoAsset,
        /// An asset's buffer that does not lie on a multiple of four bytes.
        MisalignedAsset,
        /// An asset longer than content can be.
        AssetTooLong,
        EmptyPath,
        /// No stream could be made to map the file.
        NoFileMap,
        FileNotOpened,
        /// A walk or a read before a load entered a root.
        NotLoaded,
        NoSuchTag,
        /// Entering would go deeper than `MaxContentDepth`.
        TooDeep,
        /// `JumpToNode` was handed an attribute, or nothing.
        NotATag,
        NoSuchAttribute,
        /// The payload is shorter than the value that it is read into.
        AttributeTooShort,
        /// A string or a list could not take the payload.
        NoMemory,
    };
};

/// Reads content in place, trusting none of it: a record that does not fit into its parent ends that parent.
///
/// Loaded samples and pixels keep pointing into the content and hold a reference to their reader, so make it with
/// `new` and hold it in a `Ref`. One thread uses it at a time. Each look-up scans the current tag's children, from
/// where the last scan of them stopped unless an earlier child may have the id; walk many of them with `ChildNodes`.
///
///     const ScopedNode bones(reader, "Bones"_id);
///     return bones && reader.ReadAttribute("Count"_id, count);
class ZANDEL_API Deserializer : public Referenced {
public:
    Deserializer();
    ~Deserializer() override;
    Deserializer(const Deserializer&) = delete;
    Deserializer& operator=(const Deserializer&) = delete;

    /// Checks the header and enters the root. The bytes must outlive the reader and all that is loaded from it.
    bool Load(const unsigned char* data, unsigned int size);
    /// Takes ownership of the asset, whose buffer must be aligned to four bytes.
    bool Load(AAsset* asset);
    /// Maps the file.
    bool Load(const String& path);

    /// Why the latest call that answered false did so; `None` when none has since the last load began.
    ReadFailure::Enum GetFailure() const { return m_failure; }

    uint32_t GetContentVersionStamp() const { return m_stamp; }
    /// 0 for content that has none.
    uint32_t GetRevision() const { return m_revision; }

    /// Enters the first child tag with that id. No way of entering goes deeper than `MaxContentDepth`.
    bool PushNode(unsigned int id);
    /// Enters the next child tag with that id after `node`, or the first when `node` is null, and stores it in `node`.
    bool AdvanceToNode(unsigned int id, zandelNode*& node);
    /// The same for a child tag of any id.
    bool AdvanceNode(zandelNode*& node);
    /// Enters a tag that an earlier walk of this content handed out.
    bool JumpToNode(zandelNode* node);
    /// Leaves the current tag, unless it is the root.
    void PopNode() { PopToDepth(m_depth - 1); }

    /// The number of entered tags: 1 at the root.
    uint32_t GetDepth() const { return m_depth; }
    /// Leaves tags until `depth` are left, but never the root.
    void PopToDepth(uint32_t depth)
    {
        if (depth != 0 && depth < m_depth)
            m_depth = depth;
    }

    /// Whether the current tag may have a child tag with that id. It never scans: it answers false only once the
    /// walk of the tag's children has passed them all without meeting the id, and true wherever it cannot tell.
    bool MayHaveNode(unsigned int id) const
    {
        const Level* level = GetCurrent();
        return !level || level->walked < zandelNode::Pad(level->tag->GetSize()) ||
               level->ids & GetIdFilterBit<uint32_t>(id);
    }

    /// The number of child tags; attributes do not count.
    unsigned int GetNodeCount() const;
    unsigned int GetNodeCount(unsigned int id) const;

    /// Finds the current tag's first attribute with that id. `data` points into the content; it is null for length 0.
    /// Like every reader below it leaves its targets alone when it answers false.
    bool ReadAttribute(unsigned int id, const unsigned char** data, unsigned int& size) const;
    bool ReadAttribute(unsigned int id, unsigned char** data, unsigned int& size) const
    {
        return ReadAttribute(id, const_cast<const unsigned char**>(data), size);
    }

    /// Copies the text up to its first zero unit.
    bool ReadAttribute(unsigned int id, String& value) const;
    /// Points at the payload.
    bool ReadAttribute(unsigned int id, ByteArray& bytes) const;
    /// Points the stream, at position 0, at the payload.
    bool ReadAttribute(unsigned int id, MemoryStream& stream) const;

    /// False also when the payload is shorter than a `T`. An enumeration receives whatever number is stored.
    template <StoredValue T>
    bool ReadAttribute(unsigned int id, T& value) const
    {
        const zandelNode* attribute = FindNextAttribute(id);
        if (!attribute)
            return false;
        if (attribute->GetSize() < sizeof(T))
            return Fail(ReadFailure::AttributeTooShort);

        if constexpr (std::is_same_v<T, bool>)
            value = ReadStored<bool>(attribute->GetPayload());
        else
            std::memcpy(&value, attribute->GetPayload(), sizeof(T));
        return true;
    }

    /// Replaces the list by the payload's whole elements. A list that cannot grow is left empty.
    template <StoredValue T>
    bool ReadAttribute(unsigned int id, List<T>& values) const
    {
        const zandelNode* attribute = FindNextAttribute(id);
        if (!attribute)
            return false;

        const uint32_t count = attribute->GetSize() / sizeof(T);
        if ((count > values.GetCapacity() && !values.Reserve(count, ReserveMode::Exact)) || !values.Resize(count)) {
            values.Clear();
            return Fail(ReadFailure::NoMemory);
        }
        const unsigned char* bytes = attribute->GetPayload();
        for (T& value : values) {
            value = ReadStored<T>(bytes);
            bytes += sizeof(T);
        }
        return true;
    }

private:
    friend class ChildNodes;

    /// An entered tag, and how far its children have been walked from the first: each child before `walked` lies
    /// wholly inside the tag and has set the bit of its id in `ids`.
    struct Level {
        const zandelNode* tag;
        uint32_t walked;
        uint32_t ids;
    };

    /// Takes the child where the walk of the current tag stopped, if it is a `kind` with `id` and lies wholly inside.
    /// Content is mostly read in the order in which it was written, so most look-ups end here.
    const zandelNode* TakeNextChild(Level& level, zandelNode::Kind kind, uint32_t id) const
    {
        const uint32_t size = zandelNode::Pad(level.tag->GetSize());
        const uint32_t offset = level.walked;
        ZANDEL_ASSERT(offset <= size, "a tag's walk went past its end: were its bytes changed while they were read?");
        if (offset + zandelNode::HeaderSize > size)
            return nullptr;
        const auto* child = reinterpret_cast<const zandelNode*>(level.tag->GetPayload() + offset);
        const uint32_t whole = zandelNode::HeaderSize + zandelNode::Pad(child->GetSize());
        if (child->GetId() != id || child->GetKind() != kind || whole > size - offset)
            return nullptr;
        level.walked = offset + whole;
        level.ids |= GetIdFilterBit<uint32_t>(id);
        return child;
    }

    /// `FindAttribute`, first trying the child where the walk stopped.
    const zandelNode* FindNextAttribute(uint32_t id) const
    {
        Level* level = GetCurrent();
        if (level && !(level->ids & GetIdFilterBit<uint32_t>(id))) {
            if (const zandelNode* attribute = TakeNextChild(*level, zandelNode::Attribute, id))
                return attribute;
        }
        return FindAttribute(id);
    }

    /// `AdvanceToNode`, first trying the child where the walk stopped, when that lies right behind `node`.
    bool AdvanceToNextNode(unsigned int id, zandelNode*& node)
    {
        Level* level = GetCurrent();
        if (level && node && m_depth < MaxContentDepth &&
            reinterpret_cast<const unsigned char*>(node) + zandelNode::HeaderSize + zandelNode::Pad(node->GetSize()) ==
                level->tag->GetPayload() + level->walked) {
            if (const zandelNode* tag = TakeNextChild(*level, zandelNode::Tag, id)) {
                m_stack[m_depth++] = {tag, 0, 0};
                // A record offers no way of writing to it.
                node = const_cast<zandelNode*>(tag);
                return true;
            }
        }
        return AdvanceToNode(id, node);
    }

    template <class Predicate>
    static const zandelNode* FindChild(Level& level, size_t offset, Predicate matches);
    template <class Predicate>
    static unsigned int CountChildren(Level& level, Predicate matches);
    static size_t GetFirstOffset(const Level& level, uint32_t id);
    static size_t GetOffsetBehind(const Level& level, const zandelNode* after);

    const zandelNode* FindAttribute(uint32_t id) const;
    bool Fail(ReadFailure::Enum failure) const
    {
        m_failure = failure;
        return false;
    }
    Level* GetCurrent() const { return m_depth != 0 ? &m_stack[m_depth - 1] : nullptr; }
    bool Enter(const zandelNode* tag, zandelNode*& cursor);
    bool EnterRoot(const unsigned char* data, uint32_t size);
    void CloseAsset();

    AAsset* m_asset = nullptr;
    ScopedPointer<IFileMapStream> m_file;
    uint32_t m_stamp = 0;
    uint32_t m_revision = 0;
    uint32_t m_depth = 0;
    mutable ReadFailure::Enum m_failure = ReadFailure::None;
    // Only the walks' progress changes while reading; the content never does.
    mutable Level m_stack[MaxContentDepth];
};

/// Enters the first child tag with an id, and leaves it on every way out of the scope.
class ScopedNode {
public:
    ScopedNode(Deserializer& reader, uint32_t id)
        : m_reader(reader), m_outerDepth(reader.GetDepth()), m_entered(reader.PushNode(id))
    {
    }

    /// Enters a tag that an earlier walk handed out.
    ScopedNode(Deserializer& reader, zandelNode* node)
        : m_reader(reader), m_outerDepth(reader.GetDepth()), m_entered(reader.JumpToNode(node))
    {
    }

    ~ScopedNode()
    {
        ZANDEL_ASSERT(m_reader.GetDepth() >= m_outerDepth, "a tag entered outside this scope was left inside it");
        m_reader.PopToDepth(m_outerDepth);
    }
    ScopedNode(const ScopedNode&) = delete;
    ScopedNode& operator=(const ScopedNode&) = delete;

    explicit operator bool() const { return m_entered; }

private:
    Deserializer& m_reader;
    uint32_t m_outerDepth;
    bool m_entered;
};

/// Enters the current tag's child tags one after the other, and is back outside on every way out of the scope.
///
///     for (ChildNodes mask(reader, "Mask"_id); mask.Next();)
///         LoadMask(reader);
class ChildNodes {
public:
    /// Walks the child tags of every id.
    explicit ChildNodes(Deserializer& reader) : m_reader(reader), m_outerDepth(reader.GetDepth()), m_anyId(true) {}
    ChildNodes(Deserializer& reader, uint32_t id) : m_reader(reader), m_outerDepth(reader.GetDepth()), m_id(id) {}

    ~ChildNodes()
    {
        ZANDEL_ASSERT(m_reader.GetDepth() >= m_outerDepth, "a tag entered outside this walk was left inside it");
        m_reader.PopToDepth(m_outerDepth);
    }
    ChildNodes(const ChildNodes&) = delete;
    ChildNodes& operator=(const ChildNodes&) = delete;

    /// Leaves the child entered last and enters the next; false when there is none.
    bool Next()
    {
        m_reader.PopToDepth(m_outerDepth);
        return m_anyId ? m_reader.AdvanceNode(m_node) : m_reader.AdvanceToNextNode(m_id, m_node);
    }

    /// The child entered last.
    zandelNode* GetNode() const { return m_node; }

    /// After the walk: whether there were children that lay too deep to be entered.
    bool WasTooDeep() const
    {
        return m_outerDepth == MaxContentDepth &&
               (m_anyId ? m_reader.GetNodeCount() : m_reader.GetNodeCount(m_id)) != 0;
    }

private:
    Deserializer& m_reader;
    zandelNode* m_node = nullptr;
    uint32_t m_outerDepth;
    uint32_t m_id = 0;
    bool m_anyId = false;
};

} // namespace lumora::zandel
