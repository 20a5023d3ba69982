/*
 * Reads a tree of tag and attribute records in place, from plain memory, an Android asset or a
 * mapped file. The Load overloads end in one that checks the header and enters the root tag. From
 * there a stack of levels follows the tags entered, and attributes are looked up among the
 * children of the current level. Each level remembers how far it was walked and which ids it
 * passed, to shorten later searches. Pointers lead into the loaded bytes, which must stay in place
 * while they are used. Failures are reported through Fail with a reason.
 */
#include <lumora/scene/content/Deserializer.h>

#include <lumora/foundation/core/Pointers.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/FileMapStream.h>
#include <lumora/foundation/io/MemoryStream.h>

#include <android/asset_manager.h>

namespace lumora::zandel {

namespace {

constexpr uint32_t WordSize = sizeof(uint32_t);

// Reads the bytes where they are, so the caller must first make sure that a whole header fits
// there.
const zandelNode* AsRecord(const unsigned char* bytes)
{
    return reinterpret_cast<const zandelNode*>(bytes);
}

// Includes the padding behind the payload; the next record starts only after it.
uint32_t GetWholeSize(const zandelNode& record)
{
    return zandelNode::HeaderSize + zandelNode::Pad(record.GetSize());
}

constexpr auto IsTag = [](const zandelNode& record) { return record.GetKind() == zandelNode::Tag; };

auto Is(zandelNode::Kind kind, uint32_t id)
{
    return [=](const zandelNode& record) { return record.GetId() == id && record.GetKind() == kind; };
}

} // namespace

/// The first child of the level's tag from `offset` on that `matches`. This is the one place that steps through
/// records, and it hands out only those that lie wholly inside their parent.
template <class Predicate>
[[gnu::always_inline]] inline const zandelNode* Deserializer::FindChild(Level& level, size_t offset, Predicate matches)
{
    const unsigned char* children = level.tag->GetPayload();
    const size_t size = zandelNode::Pad(level.tag->GetSize());
    ZANDEL_ASSERT(level.walked <= size, "a tag's walk went past its end: were its bytes changed while they were read?");
    while (offset + zandelNode::HeaderSize <= size) {
        const zandelNode* child = AsRecord(children + offset);
        const size_t next = offset + GetWholeSize(*child);
        // A record reaching beyond its parent ends the search before it is offered to the
        // predicate.
        if (next > size)
            break;
        // Only a search standing exactly where the walk ended may extend it. This way `walked` and
        // `ids` describe all children from the first on, without a gap; a search that starts
        // further on leaves them alone.
        if (offset == level.walked) {
            level.walked = static_cast<uint32_t>(next);
            level.ids |= GetIdFilterBit<uint32_t>(child->GetId());
        }
        offset = next;
        if (matches(*child))
            return child;
    }
    // A record that does not fit ends its parent: nothing behind it is ever handed out.
    if (offset == level.walked)
        level.walked = static_cast<uint32_t>(size);
    return nullptr;
}

template <class Predicate>
unsigned int Deserializer::CountChildren(Level& level, Predicate matches)
{
    unsigned int count = 0;
    // The predicate refuses each child, so the search goes through all of them and the count grows
    // on the way. This also completes the level's walk.
    FindChild(level, 0, [&](const zandelNode& child) {
        count += matches(child);
        return false;
    });
    return count;
}

/// Where a search for the first child with `id` starts: no child before that point has it.
size_t Deserializer::GetFirstOffset(const Level& level, uint32_t id)
{
    // A clear bit proves that no walked child has the id. A set bit proves nothing, as different
    // ids share bits, so the search must start over.
    return level.ids & GetIdFilterBit<uint32_t>(id) ? 0 : level.walked;
}

/// Where a search for a child behind `after` starts; the end of the children when `after` is not among them.
size_t Deserializer::GetOffsetBehind(const Level& level, const zandelNode* after)
{
    const size_t size = zandelNode::Pad(level.tag->GetSize());
    const size_t offset = ByteDistance(level.tag->GetPayload(), after);
    return offset < size ? offset + GetWholeSize(*after) : size;
}

Deserializer::Deserializer() = default;

Deserializer::~Deserializer()
{
    DebugTrace(TraceLevel::Debug, "[Deserializer] destructor, this=%p, m_asset=%p\n", static_cast<void*>(this),
               static_cast<void*>(m_asset));
    CloseAsset();
}

// Expects a magic word, a version stamp, a revision from ContentStamp::Revision on, and then the
// root. The depth is cleared first, so a failed load leaves no level entered.
bool Deserializer::Load(const unsigned char* data, unsigned int size)
{
    m_depth = 0;
    m_failure = ReadFailure::None;
    if (!data)
        return Fail(ReadFailure::NoData);

    m_stamp = 0;
    m_revision = 0;
    if (size < 2 * WordSize)
        return Fail(ReadFailure::NoHeader);
    // Data without the magic word is taken to start with the root itself and keeps stamp and
    // revision 0.
    if (ReadStored<uint32_t>(data) != ContentMagic)
        return EnterRoot(data, size);

    m_stamp = ReadStored<uint32_t>(data + WordSize);
    if (!IsContentVersionStampOk(m_stamp)) {
        Trace(TraceLevel::Error, "Unsupported content version stamp %d. (Supported range %d to %d.)\n",
              static_cast<int>(m_stamp), Version::MinimumContentStamp, Version::CurrentContentStamp);
        return Fail(ReadFailure::UnsupportedStamp);
    }

    uint32_t headerSize = 2 * WordSize;
    if (m_stamp >= ContentStamp::Revision) {
        // The header grows from 8 to 12 bytes here, so the size is tested again before the third
        // word is read.
        if (size < headerSize + WordSize)
            return Fail(ReadFailure::NoRevision);
        m_revision = ReadStored<uint32_t>(data + headerSize);
        headerSize += WordSize;
    }
    return EnterRoot(data + headerSize, size - headerSize);
}

bool Deserializer::EnterRoot(const unsigned char* data, uint32_t size)
{
    if (size < zandelNode::HeaderSize)
        return Fail(ReadFailure::NoRoot);

    const zandelNode* root = AsRecord(data);
    // The root must lie wholly inside the data. FindChild measures children against their parent,
    // so its checks rest on this one.
    if (GetWholeSize(*root) > size) {
        Trace(TraceLevel::Error, "Invalid zandelNode (Type:%u, Size:%u, Tag:%u\n", root->GetKind(), root->GetSize(),
              root->GetId());
        return Fail(ReadFailure::RootOutsideData);
    }

    m_stack[m_depth++] = {root, 0, 0};
    return true;
}

// Takes over the asset: it is closed when another replaces it, when it is misaligned, or by the
// destructor.
bool Deserializer::Load(AAsset* asset)
{
    DebugTrace(TraceLevel::Debug, "[Deserializer] Load, this=%p, pAsset=%p\n", static_cast<void*>(this),
               static_cast<void*>(asset));
    m_failure = ReadFailure::None;
    if (!asset) {
        Trace(TraceLevel::Error, "AAsset is null.\n");
        return Fail(ReadFailure::NoAsset);
    }

    // The levels point into the old asset's buffer, so they are dropped before it can be closed.
    m_depth = 0;
    // Loading the same asset again must not close it, since its buffer is about to be read.
    if (m_asset && m_asset != asset) {
        DebugTrace(TraceLevel::Debug,
                   "[Deserializer] Load, previous m_asset(%p) exist, close it before reload from new pAsset(%p).\n",
                   static_cast<void*>(m_asset), static_cast<void*>(asset));
        CloseAsset();
    }
    m_asset = asset;

    const void* buffer = AAsset_getBuffer(asset);
    // Records are read in place as words, which needs this alignment. A null buffer passes the
    // test and is reported as NoData by the Load below.
    if (reinterpret_cast<uintptr_t>(buffer) % WordSize != 0) {
        Trace(TraceLevel::Error,
              "[Deserializer] The apk is not alignment. Please ensure alignment at 4-byte boundaries.\n");
        CloseAsset();
        return Fail(ReadFailure::MisalignedAsset);
    }

    const auto length = AAsset_getLength(asset);
    // The length is signed: a negative one is refused here, as is one that does not fit into 32
    // bits.
    if (!std::in_range<uint32_t>(length))
        return Fail(ReadFailure::AssetTooLong);
    return Load(static_cast<const unsigned char*>(buffer), static_cast<uint32_t>(length));
}

bool Deserializer::Load(const String& path)
{
    m_failure = ReadFailure::None;
    if (path.IsEmpty())
        return Fail(ReadFailure::EmptyPath);

    // Must come before the reset, which drops the file that the old levels may point into. An
    // empty path returns earlier and leaves the present content entered.
    m_depth = 0;
    m_file.Reset(CreateFileMapStream());
    if (!m_file)
        return Fail(ReadFailure::NoFileMap);

    if (!m_file->Open(path)) {
        DebugTrace(TraceLevel::Debug, "Unable to open file %s\n", path);
        return Fail(ReadFailure::FileNotOpened);
    }

    DebugTrace(TraceLevel::Debug, "Successful to open file %s\n", path);
    return Load(m_file->GetBuffer(), m_file->GetLength());
}

void Deserializer::CloseAsset()
{
    if (m_asset)
        AAsset_close(std::exchange(m_asset, nullptr));
}

// Searches pass their result straight in, so null means that nothing was found. The cursor changes
// only on success.
bool Deserializer::Enter(const zandelNode* tag, zandelNode*& cursor)
{
    if (!tag)
        return Fail(ReadFailure::NoSuchTag);
    // Keeps the index below inside the fixed stack.
    if (m_depth == MaxContentDepth)
        return Fail(ReadFailure::TooDeep);

    // A new level starts with nothing walked and no ids seen.
    m_stack[m_depth++] = {tag, 0, 0};
    // A record offers no way of writing to it.
    cursor = const_cast<zandelNode*>(tag);
    return true;
}

// Enters a child tag by id. If the id may have been passed already, the search starts from the
// first child; otherwise the next child in order is tried, and then those behind it.
bool Deserializer::PushNode(unsigned int id)
{
    zandelNode* node = nullptr;
    Level* level = GetCurrent();
    if (!level || level->ids & GetIdFilterBit<uint32_t>(id))
        return AdvanceToNode(id, node);
    if (const zandelNode* next = TakeNextChild(*level, zandelNode::Tag, id))
        return Enter(next, node);

    // A look for a tag that is not there, such as a property's controller, leaves the walk where it was, so that the
    // attributes which it passed over are still taken where the walk stopped.
    const Level before = *level;
    if (AdvanceToNode(id, node))
        return true;
    *level = before;
    return false;
}

// A null node asks for the first match, a given one for the next match behind it. Success makes
// the tag the current level, so its parent must be current again before the cursor is used once
// more: a node from elsewhere counts as the end of the children.
bool Deserializer::AdvanceToNode(unsigned int id, zandelNode*& node)
{
    Level* level = GetCurrent();
    if (!level)
        return Fail(ReadFailure::NotLoaded);
    return Enter(
        FindChild(*level, node ? GetOffsetBehind(*level, node) : GetFirstOffset(*level, id), Is(zandelNode::Tag, id)),
        node);
}

bool Deserializer::AdvanceNode(zandelNode*& node)
{
    Level* level = GetCurrent();
    if (!level)
        return Fail(ReadFailure::NotLoaded);
    return Enter(FindChild(*level, node ? GetOffsetBehind(*level, node) : 0, IsTag), node);
}

// Enters the tag directly without a search, so the node must come from the content that is loaded
// now.
bool Deserializer::JumpToNode(zandelNode* node)
{
    if (m_depth == 0)
        return Fail(ReadFailure::NotLoaded);
    if (!node || !IsTag(*node))
        return Fail(ReadFailure::NotATag);
    return Enter(node, node);
}

unsigned int Deserializer::GetNodeCount() const
{
    Level* level = GetCurrent();
    // Nothing loaded counts as no children and is not recorded as a failure.
    return level ? CountChildren(*level, IsTag) : 0;
}

unsigned int Deserializer::GetNodeCount(unsigned int id) const
{
    Level* level = GetCurrent();
    return level ? CountChildren(*level, Is(zandelNode::Tag, id)) : 0;
}

const zandelNode* Deserializer::FindAttribute(uint32_t id) const
{
    Level* level = GetCurrent();
    if (!level) {
        Fail(ReadFailure::NotLoaded);
        return nullptr;
    }
    // The filter lets a search for an id not yet seen skip the children already walked.
    const zandelNode* attribute = FindChild(*level, GetFirstOffset(*level, id), Is(zandelNode::Attribute, id));
    if (!attribute)
        Fail(ReadFailure::NoSuchAttribute);
    return attribute;
}

// Hands out a pointer into the loaded data, not a copy. An empty attribute succeeds with null and
// size 0, so callers must tell it from a missing one by the result.
bool Deserializer::ReadAttribute(unsigned int id, const unsigned char** data, unsigned int& size) const
{
    const zandelNode* attribute = FindNextAttribute(id);
    if (!attribute)
        return false;

    size = attribute->GetSize();
    *data = size != 0 ? attribute->GetPayload() : nullptr;
    return true;
}

bool Deserializer::ReadAttribute(unsigned int id, String& value) const
{
    const unsigned char* data;
    unsigned int size;
    if (!ReadAttribute(id, &data, size))
        return false;

    size_t length = 0;
    // Text ends at the first zero character or at the end of the attribute. The division drops an
    // odd last byte: 7 bytes hold at most 3 characters.
    while (length < size / sizeof(char16_t) && ReadStored<char16_t>(data + length * sizeof(char16_t)) != 0)
        ++length;

    // The null string and the empty one stay apart, so that each is saved again as it was stored.
    String text = data ? String::Empty() : String();
    if (length != 0) {
        if (!text.SetLength(static_cast<int>(length)))
            return Fail(ReadFailure::NoMemory);
        std::memcpy(text.GetWritableData(), data, length * sizeof(char16_t));
    }
    // Assigned last, so a failed read leaves the caller's string unchanged.
    value = std::move(text);
    return true;
}

bool Deserializer::ReadAttribute(unsigned int id, ByteArray& bytes) const
{
    const unsigned char* data;
    unsigned int size;
    if (!ReadAttribute(id, &data, size))
        return false;

    // The array gets the pointer into the loaded data, so the content should stay loaded while the
    // array is used.
    bytes.Borrow(data, size);
    return true;
}

bool Deserializer::ReadAttribute(unsigned int id, MemoryStream& stream) const
{
    const unsigned char* data;
    unsigned int size;
    // A stream that reports fewer bytes than the attribute holds makes the read fail.
    return ReadAttribute(id, &data, size) && stream.Set(data, size) == size;
}

} // namespace lumora::zandel
