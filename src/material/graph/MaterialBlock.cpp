/*
 * Implements the nodes of a material graph. A block lists its inputs and outputs by id, and an
 * input points at the output that feeds it, so walks run from a result back to its sources. One
 * block object serves many users: state per configuration and per instance lives in outside byte
 * buffers, which the block reaches by adding m_configOffset or m_instanceOffset. Pins register
 * with their block when they are constructed with a parent, and SetPeer connects them afterwards.
 * Comparing, saving and loading settings work on views of the block's own members.
 */
#include <lumora/material/graph/MaterialBlock.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/material/graph/MaterialProperty.h>

#include <algorithm>
#include <atomic>

namespace lumora::zandel {

namespace {

constexpr uint32_t PersistentPropertiesId = "PersistentProperties"_id;

// Copies exactly size bytes. A shorter attribute fails and leaves target untouched, while a longer
// one is cut: 16 stored bytes read into a 12-byte member give its first 12.
bool ReadBytes(const Deserializer& reader, uint32_t id, void* target, uint32_t size)
{
    const unsigned char* stored = nullptr;
    unsigned int storedSize = 0;
    if (!reader.ReadAttribute(id, &stored, storedSize) || storedSize < size)
        return false;

    std::memcpy(target, stored, size);
    return true;
}

bool AreEqual(const MaterialBlockSetting& a, const MaterialBlockSetting& b)
{
    if (a.size != b.size)
        return false;
    // Reals go through the == of RealFloat below, because a byte comparison would tell 0.0 from
    // -0.0.
    if (a.format != MaterialBlockSetting::Reals)
        return std::memcmp(a.value, b.value, a.size) == 0;

    const auto* reals = static_cast<const RealFloat*>(a.value);
    return std::equal(reals, reals + a.size / sizeof(RealFloat), static_cast<const RealFloat*>(b.value));
}

/// A block has a handful of pins and never gains more, so its lists hold no spare room.
template <class Record>
void AddExactly(List<Record>& records, const Record& record)
{
    if (records.Reserve(records.GetCount() + 1, ReserveMode::Exact))
        records.Add(record);
}

} // namespace

MaterialOutput::MaterialOutput(MaterialBlock& parent, uint32_t id, MaterialPinType type) : m_type(type)
{
    parent.AddMaterialOutput(id, this);
}

MaterialOutput::~MaterialOutput() = default;

MaterialInput::MaterialInput(MaterialPinType type) : m_type(type) {}

MaterialInput::MaterialInput(MaterialBlock& parent, uint32_t id, MaterialPinType type) : m_type(type)
{
    parent.AddMaterialInput(id, this);
}

MaterialInput::~MaterialInput() = default;

// Stores the output's block next to the output so that walks reach it in one step. The output must
// have its parent by now, so it has to be added to its block before it is connected. Null clears
// both pointers.
void MaterialInput::SetPeer(MaterialOutput* output)
{
    m_peer = output;
    m_peerBlock = output ? output->GetParent() : nullptr;
}

MaterialBlock::Config::~Config() = default;

MaterialBlock::MaterialBlock() = default;

// The pin lists and the visit mark are left out on purpose: the lists hold pointers to the
// original's pins, so the copy's own pins have to register themselves. Keeping both offsets lets
// the copy work on buffers laid out for the original.
MaterialBlock::MaterialBlock(const MaterialBlock& other)
    : Referenced(), ITraceable(), PersistentProperties(other.PersistentProperties), m_name(other.m_name),
      m_nameHash(other.m_nameHash), m_configOffset(other.m_configOffset), m_instanceOffset(other.m_instanceOffset)
{
}

MaterialBlock::~MaterialBlock() = default;

MaterialBlock* MaterialBlock::Clone() const
{
    return new MaterialBlock(*this);
}

// The memory must be large enough and aligned for the block, and the copy is ended by a destructor
// call, not by delete. As in Clone, this version makes a plain MaterialBlock, so what a derived
// class adds is not in the copy.
MaterialBlock* MaterialBlock::CloneInto(void* memory) const
{
    return new (memory) MaterialBlock(*this);
}

String MaterialBlock::GetClassName() const
{
    return String::FromUtf8(GetClass().GetClassName());
}

String MaterialBlock::GetDisplayName() const
{
    return String::FromUtf8(GetClass().GetDisplayName());
}

bool MaterialBlock::IsKindOf(unsigned int classHash) const
{
    return classHash == GetClassNameHash() || classHash == s_ClassNameHash;
}

// The hash must follow the name, because saved connections and instance values refer to a block by
// this hash.
void MaterialBlock::SetName(const String& name)
{
    m_name = name;
    m_nameHash = lumora::GetClassNameHash(name);
}

// The result is a view, so its value pointer lasts as long as the block. An unknown id gives a
// default setting.
MaterialBlockSetting MaterialBlock::FindSetting(uint32_t id) const
{
    for (const MaterialBlockSetting& setting : GetSettings()) {
        if (setting.id == id)
            return setting;
    }
    return {};
}

bool MaterialBlock::HasSameIdentity(const MaterialBlock& other) const
{
    return IsKindOf(other.GetClassNameHash()) && m_name.GetView() == other.m_name.GetView() &&
           PersistentProperties == other.PersistentProperties;
}

bool MaterialBlock::IsEqual(const MaterialBlock& other) const
{
    // The settings are compared in pairs, so both blocks must list the same number in the same
    // order.
    return HasSameIdentity(other) && std::ranges::equal(GetSettings(), other.GetSettings(), AreEqual);
}

void MaterialBlock::Emit(MemoryTracer* tracer)
{
    // The pin lists and the name's characters lie outside the object and are added to its size. A
    // name of 8 characters counts 16 bytes.
    const size_t pinLists = m_inputs.GetCount() * sizeof(InputRecord) + m_outputs.GetCount() * sizeof(OutputRecord);
    tracer->EmitAllocation(GetObjectSize() + m_name.GetLength() * sizeof(char16_t) + pinLists, MemoryType::Material);
}

// Content

bool MaterialBlock::Save(Serializer& writer) const
{
    if (!writer.WriteAttribute(zandelNodeHashValue::Name, m_name) ||
        !writer.WriteAttribute(PersistentPropertiesId, PersistentProperties))
        return false;

    return std::ranges::all_of(GetSettings(), [&](const MaterialBlockSetting& setting) {
        return writer.WriteAttribute(setting.id, static_cast<const unsigned char*>(setting.value), setting.size);
    });
}

// Stops at the first attribute that fails, so a block that returns false may already have its new
// name and some of its settings.
bool MaterialBlock::Load(Deserializer& reader)
{
    return LoadIdentity(reader) && LoadSettings(reader);
}

bool MaterialBlock::LoadIdentity(Deserializer& reader)
{
    String name;
    if (!reader.ReadAttribute(zandelNodeHashValue::Name, name))
        return false;

    SetName(name);
    return reader.ReadAttribute(PersistentPropertiesId, PersistentProperties);
}

bool MaterialBlock::LoadSettings(Deserializer& reader)
{
    return std::ranges::all_of(GetSettings(), [&](const MaterialBlockSetting& setting) {
        // A setting views a member of this block, which is not const here.
        void* member = const_cast<void*>(setting.value);
        // A flag goes through the bool overload, which leaves the conversion to the reader. Other
        // formats are copied as bytes, and a short attribute fails the load.
        return setting.format == MaterialBlockSetting::Flag
                   ? reader.ReadAttribute(setting.id, *static_cast<bool*>(member))
                   : ReadBytes(reader, setting.id, member, setting.size);
    });
}

// Here values is the start of the whole instance buffer, not of this block's part. With an offset
// of 24 and a size of 16, bytes 24 to 39 are written.
bool MaterialBlock::SaveInstanceBytes(const unsigned char* values, Serializer& writer, uint32_t id, uint32_t size) const
{
    return writer.WriteAttribute(id, values + m_instanceOffset, size);
}

bool MaterialBlock::LoadInstanceBytes(unsigned char* values, Deserializer& reader, uint32_t id, uint32_t size) const
{
    return ReadBytes(reader, id, values + m_instanceOffset, size);
}

// Pins

void MaterialBlock::AddMaterialInput(unsigned int id, MaterialInput* input)
{
    // The order of adding is the order in which inputs are later walked and saved. Ids are not
    // checked for duplicates, and GetInput returns the first match.
    AddExactly(m_inputs, {id, input});
    input->SetParent(this);
}

void MaterialBlock::AddMaterialOutput(unsigned int id, MaterialOutput* output)
{
    AddExactly(m_outputs, {id, output});
    output->SetParent(this);
}

MaterialInput* MaterialBlock::GetInput(unsigned int id) const
{
    const InputRecord* record = std::ranges::find(m_inputs, id, &InputRecord::id);
    return record != m_inputs.end() ? record->input : nullptr;
}

MaterialOutput* MaterialBlock::GetOutput(unsigned int id) const
{
    const OutputRecord* record = std::ranges::find(m_outputs, id, &OutputRecord::id);
    return record != m_outputs.end() ? record->output : nullptr;
}

// Returns 0 for an input that is not in this block's list, so a pin whose id is 0 could not be
// told from a missing one.
unsigned int MaterialBlock::GetInputId(const MaterialInput* input) const
{
    const InputRecord* record = std::ranges::find(m_inputs, input, &InputRecord::input);
    return record != m_inputs.end() ? record->id : 0;
}

unsigned int MaterialBlock::GetOutputId(const MaterialOutput* output) const
{
    const OutputRecord* record = std::ranges::find(m_outputs, output, &OutputRecord::output);
    return record != m_outputs.end() ? record->id : 0;
}

// Traversal

int MaterialBlock::TakeVisitMark()
{
    // One counter for all materials, because they may be built from the same free-standing blocks.
    static std::atomic<int> s_nextMark = 1;
    // Relaxed order is enough: a walk needs a number that differs from other walks' numbers, and
    // no other data is published through the counter.
    return s_nextMark.fetch_add(1, std::memory_order_relaxed);
}

// Visits the blocks that feed a block before the block itself, and a shared one once. If one
// source feeds two blocks that both feed a third, a walk from the third visits the source, the
// two, then the third. An unconnected input or a false from visit ends the whole walk with false.
template <class Block, class Visit>
bool MaterialBlock::VisitPostOrder(Block& block, int mark, const Visit& visit)
{
    if (block.m_visitMark == mark)
        return true;

    // Marking before the descent makes a cycle end at the test above instead of recursing without
    // end.
    block.m_visitMark = mark;
    for (const InputRecord& record : block.m_inputs) {
        Block* peer = record.input->GetPeerBlock();
        if (!peer || !VisitPostOrder(*peer, mark, visit))
            return false;
    }
    return visit(block);
}

// The caller chooses the mark. Using one mark for walks from two blocks visits what they share
// once, and a fresh mark from TakeVisitMark starts over.
bool MaterialBlock::VisitInputPeers(const Visitor& visitor, int mark, void* context)
{
    return VisitPostOrder(*this, mark, [&](MaterialBlock& block) { return visitor(&block, context); });
}

bool MaterialBlock::VisitInputPeers(const ConstVisitor& visitor, int mark, void* context) const
{
    return VisitPostOrder(*this, mark, [&](const MaterialBlock& block) { return visitor(&block, context); });
}

// Configurations

MaterialBlock::Config& MaterialBlock::GetWritableConfig(unsigned char* records) const
{
    // Valid between ConstructConfig and DestroyConfig on the same records, since the cast expects
    // a live Config at the offset.
    return *reinterpret_cast<Config*>(records + m_configOffset);
}

void MaterialBlock::ConstructConfig(unsigned char* records, const unsigned int* value) const
{
    new (records + m_configOffset) Config(*value);
}

void MaterialBlock::DestroyConfig(unsigned char* records) const
{
    GetWritableConfig(records).~Config();
}

// True just for the call that turns the flag on. SetEnabledFlags relies on this to descend once
// into a block that several others use.
bool MaterialBlock::Enable(unsigned char* records) const
{
    return !std::exchange(GetWritableConfig(records).enabled, true);
}

void MaterialBlock::EnablePeer(unsigned char* records, const MaterialInput& input)
{
    if (const MaterialBlock* peer = input.GetPeerBlock())
        peer->SetEnabledFlags(records, true);
}

// Passing false does nothing; ClearEnabledFlags does the clearing. This version follows each
// input, so a whole chain is enabled from its last block.
void MaterialBlock::SetEnabledFlags(unsigned char* records, bool enable) const
{
    if (!enable || !Enable(records))
        return;

    for (const InputRecord& record : m_inputs)
        EnablePeer(records, *record.input);
}

void MaterialBlock::ClearEnabledFlags(unsigned char* records) const
{
    VisitPostOrder(*this, TakeVisitMark(), [records](const MaterialBlock& block) {
        block.GetWritableConfig(records).enabled = false;
        return true;
    });
}

// The values must come from GetInstanceData of a MaterialProperty, which writes its own address
// into the first bytes; this is how a block finds the owner. A given block drops the configuration
// if it is enabled there, and null drops it regardless.
void MaterialBlock::BlockConfigChanged(unsigned char* values, const MaterialBlock* block) const
{
    MaterialProperty* owner;
    std::memcpy(&owner, values, sizeof(owner));
    if (block)
        owner->DropConfigIfEnabled(block->m_configOffset);
    else
        owner->m_config.Reset();
}

} // namespace lumora::zandel
