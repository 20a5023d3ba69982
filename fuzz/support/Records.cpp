/*
 * Turns the bytes of a content file into a tree of records and back, so that the tree can be
 * edited in between. Lengths are not kept in the tree but worked out anew on writing. Parsing
 * reports no errors: it stops at the first record that does not fit and keeps those before it.
 * Pointers into the tree hold only until the list of children they point into changes.
 */
#include "fuzz/support/Records.h"

#include "support/ContentBytes.h"

namespace lumora::fuzz {

using namespace zandel;

namespace {

constexpr size_t WordSize = sizeof(uint32_t);

uint32_t ReadWord(std::string_view bytes)
{
    return ReadStored<uint32_t>(reinterpret_cast<const unsigned char*>(bytes.data()));
}

std::vector<Record> ReadRecords(std::string_view bytes)
{
    std::vector<Record> records;
    while (bytes.size() >= zandelNode::HeaderSize) {
        const auto& head = *reinterpret_cast<const zandelNode*>(bytes.data());
        bytes.remove_prefix(zandelNode::HeaderSize);
        // Tests the padded size, so that the last step of the loop can skip payload and padding
        // without running past the end.
        if (zandelNode::Pad(head.GetSize()) > bytes.size())
            break;

        const std::string_view payload = bytes.substr(0, head.GetSize());
        // A tag's payload is itself a list of records. Each level has used up a header, so the
        // recursion ends.
        if (head.GetKind() == zandelNode::Tag)
            records.push_back({head.GetId(), true, {}, ReadRecords(payload)});
        else
            records.push_back({head.GetId(), false, std::string(payload), {}});
        bytes.remove_prefix(zandelNode::Pad(head.GetSize()));
    }
    return records;
}

void WriteRecord(const Record& record, std::string& bytes)
{
    // An offset, not a pointer, because the string may move as the children are appended. The
    // header is filled in last, when the size is known.
    const size_t start = bytes.size();
    bytes.append(zandelNode::HeaderSize, '\0').append(record.payload);
    for (const Record& child : record.children)
        WriteRecord(child, bytes);

    const auto size = static_cast<uint32_t>(bytes.size() - start - zandelNode::HeaderSize);
    const uint32_t kind = record.isTag ? zandelNode::Tag : zandelNode::Attribute;
    bytes.replace(start, zandelNode::HeaderSize, test::content::Raw(size << zandelNode::KindBits | kind, record.id));
    // The padding is left out of the record's own size, but a parent counts it, since it lies
    // within the parent's payload.
    bytes.append(zandelNode::Pad(size) - size, '\0');
}

void Collect(Record& record, std::vector<Record*>& records)
{
    records.push_back(&record);
    for (Record& child : record.children)
        Collect(child, records);
}

} // namespace

Record* Record::Find(uint32_t childId)
{
    for (Record& child : children) {
        if (child.id == childId)
            return &child;
    }
    return nullptr;
}

uint32_t Record::GetWord(uint32_t childId) const
{
    const Record* child = const_cast<Record*>(this)->Find(childId);
    // A missing child, a payload under four bytes and a stored 0 all give 0.
    return child && child->payload.size() >= WordSize ? ReadWord(child->payload) : 0;
}

Record* Record::FindProperty(uint32_t name)
{
    for (Record& child : children) {
        if (child.id == zandelNodeHashValue::Property && child.GetWord(zandelNodeHashValue::Name) == name)
            return &child;
    }
    return nullptr;
}

void Record::SetProperty(std::string_view name, const std::string& value)
{
    // A hit is replaced as a whole, with its former attributes. Otherwise the list of children
    // grows, which may invalidate pointers from Find or Flatten.
    Record* stored = FindProperty(test::content::Hash(name));
    (stored ? *stored : children.emplace_back()) = ReadRecords(test::content::PropertyTag(name, value)).front();
}

std::vector<Record*> Record::Flatten()
{
    std::vector<Record*> records;
    Collect(*this, records);
    return records;
}

Content::Content(std::string_view file)
{
    // Three words are the longest header, so the reads and the cut below stay within the file.
    // Anything shorter leaves the default stamp and an empty root.
    if (file.size() < 3 * WordSize)
        return;

    stamp = 0;
    if (ReadWord(file) == ContentMagic) {
        stamp = ReadWord(file.substr(WordSize));
        // The header is three words from that revision on, and two before it. Without the magic
        // number nothing is cut and the stamp stays 0.
        file.remove_prefix((stamp >= ContentStamp::Revision ? 3 : 2) * WordSize);
    }
    // Only the first top-level record is kept; if none fits, the default root remains.
    if (std::vector<Record> records = ReadRecords(file); !records.empty())
        root = std::move(records.front());
}

std::string Content::GetFile() const
{
    std::string bytes;
    WriteRecord(root, bytes);
    return test::content::File(bytes, stamp);
}

} // namespace lumora::fuzz
