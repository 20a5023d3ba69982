// A node's record in content, and its user data.

#include <lumora/scene/nodes/Node.h>

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/MemoryStream.h>
#include <lumora/scene/properties/PropertyOverrideCollection.h>

#include <charconv>
#include <cmath>

namespace lumora::zandel {

namespace {

// Each entry is two attributes, with its number behind these names. Older content has one entry, without a number.
constexpr char UserdataType[] = "UserdataType";
constexpr char UserdataChunk[] = "UserdataChunk";
constexpr uint32_t UserdataCountId = "UserdataCount"_id;

// Hashes the name with the decimal number behind it, so "UserdataType" and 2 give the id of
// "UserdataType2". Saving and reading must both build their ids here.
uint32_t GetNumberedId(const char* name, uint32_t number)
{
    // Ten digits, the most a uint32_t needs, and the terminator. The conversion gets one place
    // less, which leaves room for the zero.
    char digits[sizeof "4294967295"];
    *std::to_chars(digits, digits + sizeof digits - 1, number).ptr = '\0';
    return NameHasher().AddText(name).AddText(digits).GetHash();
}

/// Calls `function` with the type and the chunk of each stored entry. False at the first that lacks either.
template <class Function>
bool ReadUserData(const Deserializer& reader, Function function)
{
    uint32_t type = 0;
    // Passes on `type` as it stands at the call, so the type has to be read first.
    const auto readChunk = [&](uint32_t id) {
        MemoryStream chunk;
        if (!reader.ReadAttribute(id, chunk))
            return false;
        function(type, chunk);
        return true;
    };

    // A usable type without a number settles it: the count is then never looked at.
    if (reader.ReadAttribute(ClassNameHash(UserdataType), type) && type != NodeUserdata::NoType)
        return readChunk(ClassNameHash(UserdataChunk));

    // Stays 0 if the attribute is missing, so content without user data passes as complete.
    uint32_t count = 0;
    reader.ReadAttribute(UserdataCountId, count);
    // When a later entry is faulty, the earlier ones have already reached `function`.
    for (uint32_t number = 0; number < count; ++number) {
        if (!reader.ReadAttribute(GetNumberedId(UserdataType, number), type) ||
            !readChunk(GetNumberedId(UserdataChunk, number)))
            return false;
    }
    return true;
}

/// The stand-ins for unknown classes are all of one class, so their stored types tell them apart.
bool IsSameKind(const NodeUserdata& a, const NodeUserdata& b)
{
    const uint32_t classHash = a.GetClassHash();
    return classHash == b.GetClassHash() && (classHash != UnknownUserdata::ClassHash || a.GetType() == b.GetType());
}

void RoundToWholeFrame(RealProperty& frame)
{
    // Halves go up: 2.5 becomes 3 and -2.5 becomes -2. The sum is taken in double because in float
    // 0.49999997 + 0.5 would already round to 1.
    frame = static_cast<float>(std::floor(static_cast<double>(frame.GetValue()) + 0.5));
}

} // namespace

// Keeps one entry of each kind. A new kind goes to the end; a known one is replaced in place, so
// A, B, C with a new B keeps its order.
void Node::SetUserData(const Ref<NodeUserdata>& entry)
{
    if (!entry)
        return;

    // Points at the reference to be changed, which makes the head and the later links the same
    // case.
    Ref<NodeUserdata>* place = &m_userData;
    while (*place && !IsSameKind(**place, *entry))
        place = &(*place)->next;
    if (*place)
        entry->next = (*place)->next;
    *place = entry;
}

NodeUserdata* Node::GetUserData(unsigned classHash) const
{
    NodeUserdata* entry = m_userData.Get();
    while (entry && entry->GetClassHash() != classHash)
        entry = entry->next.Get();
    return entry;
}

unsigned Node::GetPropertyId(const IPropertySerialize* property) const
{
    return m_propertyList.GetPropertyId(property);
}

bool Node::IsPropertyOverridden(const IPropertySerialize* property) const
{
    auto* overrides = static_cast<PropertyOverrideCollection*>(GetUserData(PropertyOverrideCollection::ClassHash));
    return overrides && overrides->Contains(GetPropertyId(property));
}

bool Node::Save(Serializer& writer)
{
    ScopedTag tag(writer, TagId, GetTypeHash());
    if (!tag)
        return false;

    // Changes the node itself, not just what is written.
    RoundToWholeFrame(InFrame);
    RoundToWholeFrame(Duration);
    return m_propertyList.Save(writer) && SaveUserData(writer) && SaveChildren(writer) && InternalSave(writer) &&
           tag.Close();
}

bool Node::SaveUserData(Serializer& writer)
{
    uint32_t count = 0;
    for (const NodeUserdata* entry = m_userData.Get(); entry; entry = entry->next.Get())
        ++count;
    if (!writer.WriteAttribute(UserdataCountId, count))
        return false;

    uint32_t number = 0;
    for (NodeUserdata* entry = m_userData.Get(); entry; entry = entry->next.Get(), ++number) {
        // The entry is written to memory first, as its attribute needs the finished buffer and
        // length.
        MemoryStream chunk;
        if (!writer.WriteAttribute(GetNumberedId(UserdataType, number), entry->GetType()) ||
            !entry->Save(chunk, this) ||
            !writer.WriteAttribute(GetNumberedId(UserdataChunk, number), chunk.GetBuffer(), chunk.GetLength()))
            return false;
    }
    return true;
}

bool Node::SaveChildren(Serializer& writer)
{
    for (Node* child : m_children) {
        if (!child->Save(writer)) {
            DebugTrace(TraceLevel::Debug, "Failed to save node!\n");
            return false;
        }
    }
    return true;
}

bool Node::Load(Deserializer& reader)
{
    // Raised before anything is read. A load that fails raises no matching end event, and a
    // Timeline gets none from here even on success.
    BeginNodeSerialization(this);
    if (!m_propertyList.Load(reader) || !LoadUserData(reader) || !InternalLoad(reader))
        return false;

    if (!Is(NodeKind::Timeline))
        EndNodeSerialization(this);
    return true;
}

bool Node::LoadUserData(Deserializer& reader)
{
    return ReadUserData(reader, [this](uint32_t type, MemoryStream& chunk) {
        Ref<NodeUserdata> entry = ClassFactory::Instance()->Create<NodeUserdata>(type);
        if (!entry)
            entry = new UnknownUserdata(type);
        entry->Load(chunk, this);
        SetUserData(entry);
    });
}

// Makes the same walk as LoadUserData but creates no entries, so content can be checked without
// changing a node.
bool Node::IsUserDataComplete(const Deserializer& reader)
{
    return ReadUserData(reader, [](uint32_t, MemoryStream&) {});
}

bool Node::Reload()
{
    BeginNodeSerialization(this);
    // Holding a reference keeps the entry, and its `next`, alive even if its Reload replaces it in
    // the list.
    for (Ref<NodeUserdata> entry = m_userData; entry; entry = entry->next)
        entry->Reload(this);

    if (!Is(NodeKind::Timeline))
        EndNodeSerialization(this);
    return true;
}

} // namespace lumora::zandel
