#include <lumora/material/graph/Material.h>

#include <lumora/foundation/core/Align.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/material/blocks/ShadingBlocks.h>

#include <algorithm>
#include <climits>
#include <cstddef>

namespace lumora::zandel {

namespace {

/// Every instance's buffer starts with a pointer to the instance.
constexpr size_t InstanceHeaderSize = sizeof(void*);

/// Copies the values and leaves the target its own pointer.
void CopyBehindHeader(unsigned char* target, const unsigned char* source, size_t size)
{
    std::memcpy(target + InstanceHeaderSize, source + InstanceHeaderSize, size - InstanceHeaderSize);
}

size_t GetPaddedSize(const MaterialBlock& block)
{
    return AlignUp<size_t>(block.GetObjectSize(), alignof(std::max_align_t));
}

struct GraphSize {
    size_t blockBytes = 0;
    size_t configBytes = 0;
    uint32_t blockCount = 0;
};

struct CopyCursor {
    Material* material;
    unsigned char* freeMemory;
    uint32_t configOffset = 0;
};

/// Where a value goes in an instance's buffer. What nodes touch on every frame (switches, opacity, textures) comes
/// first and so shares a few cache lines; the lighting's vectors and the matrices lie behind it.
enum class ValueGroup { Configurable, Scalar, Managed, Bulky };

ValueGroup GetValueGroup(const MaterialBlock* block)
{
    if (block->IsConfigurable())
        return ValueGroup::Configurable;
    if (!block->HasPlainInstanceValue())
        return ValueGroup::Managed;
    return block->GetInstanceValueSize() <= sizeof(RealFloat) ? ValueGroup::Scalar : ValueGroup::Bulky;
}

template <class Block, class Visitor>
bool VisitFromResults(const Material& material, const Visitor& visitor, void* context)
{
    const int mark = MaterialBlock::TakeVisitMark();
    for (Block* last : {material.Position_In.GetPeerBlock(), material.Color_In.GetPeerBlock()}) {
        if (!last || !last->VisitInputPeers(visitor, mark, context))
            return false;
    }
    return true;
}

} // namespace

Material::Material()
{
    RegisterProperties();
}

Material::~Material()
{
    FreeSharedMaterialValues(m_sharedValues);
    for (const CachedConfig& cached : m_configs) {
        for (const MaterialBlock* block : m_blocks)
            block->DestroyConfig(cached.config->m_records.GetWritableData());
    }
    m_configs.Clear();
    Position_In.SetPeer(nullptr);
    Color_In.SetPeer(nullptr);
    DestroyBlocks();
}

void Material::RegisterProperties()
{
    Properties::Register(*this, m_properties);
}

bool Material::VisitInputPeersViaTree(const MaterialBlock::Visitor& visitor, void* context)
{
    return VisitFromResults<MaterialBlock>(*this, visitor, context);
}

bool Material::VisitInputPeersViaTree(const MaterialBlock::ConstVisitor& visitor, void* context) const
{
    return VisitFromResults<const MaterialBlock>(*this, visitor, context);
}

// Taking the graph over

bool Material::Init()
{
    if (m_initialized)
        return true;

    if (!CopyBlocks() || !LayOutInstanceValues()) {
        DestroyBlocks();
        return false;
    }

    Position_In.SetPeer(FindMaterialOutput(&Position_In));
    Color_In.SetPeer(FindMaterialOutput(&Color_In));
    BuildLookupTable();
    m_standardBlocks = StandardBlocks(*this);
    m_initialized = true;
    return true;
}

bool Material::CopyBlocks()
{
    GraphSize size;
    if (!VisitInputPeersViaTree(MaterialBlock::Visitor(SizeOfBlocksVisitor), &size) || size.blockBytes > INT_MAX)
        return false;
    if (!m_blockMemory.Resize(static_cast<int>(size.blockBytes)) ||
        !m_blocks.Reserve(size.blockCount, ReserveMode::Exact))
        return false;

    m_configSize = static_cast<uint32_t>(size.configBytes);
    m_blocksByName.Rehash(size.blockCount);
    CopyCursor cursor{this, m_blockMemory.GetWritableData()};
    return VisitInputPeersViaTree(MaterialBlock::Visitor(InitializeBlocksVisitor), &cursor);
}

bool Material::SizeOfBlocksVisitor(MaterialBlock* block, void* context)
{
    GraphSize& size = *static_cast<GraphSize*>(context);
    size.blockBytes += GetPaddedSize(*block);
    size.configBytes += block->GetConfigSize();
    ++size.blockCount;
    return true;
}

bool Material::InitializeBlocksVisitor(MaterialBlock* block, void* context)
{
    CopyCursor& cursor = *static_cast<CopyCursor*>(context);
    Material& material = *cursor.material;
    if (material.FindBlockByName(block->GetNameHash()))
        return false;

    MaterialBlock* copy = block->CloneInto(cursor.freeMemory);
    copy->m_configOffset = cursor.configOffset;
    cursor.freeMemory += GetPaddedSize(*block);
    cursor.configOffset += block->GetConfigSize();

    // The copy is filed last, so that a block on a cycle, even of itself alone, finds no copy of its peer.
    bool wired = copy->GetInputs().GetCount() == block->GetInputs().GetCount();
    for (uint32_t i = 0; wired && i < block->GetInputs().GetCount(); ++i) {
        MaterialOutput* peer = material.FindMaterialOutput(block->GetInputs()[i].input);
        copy->GetInputs()[i].input->SetPeer(peer);
        wired = peer != nullptr;
    }
    material.PushMaterialBlock(copy);
    return wired;
}

void Material::PushMaterialBlock(MaterialBlock* copy)
{
    // Never released: the copy lies in the block memory and must not be deleted.
    copy->AddRef();
    m_blocks.Add(copy);
    m_blocksByName.Insert(copy->GetNameHash(), copy);

    if (copy->IsConfigurable())
        m_configurableBlocks.Add(copy);
    if (copy->NeedsRenderCallbacks())
        m_renderCallbackBlocks.Add(copy);
    if (copy->HasInstanceValue())
        m_instanceValueBlocks.Add(copy);
    if (copy->HasInstanceValue() && !copy->HasPlainInstanceValue())
        m_managedValueBlocks.Add(copy);
    if (copy->IsKindOf(MaterialBlock_Blender::s_ClassNameHash))
        m_blenders.Add(copy);
}

bool Material::LayOutInstanceValues()
{
    List<MaterialBlock*> blocks = m_instanceValueBlocks;
    std::ranges::stable_sort(blocks, {}, GetValueGroup);

    size_t size = InstanceHeaderSize;
    for (MaterialBlock* block : blocks) {
        size = AlignUp(size, block->HasPlainInstanceValue() ? alignof(uint32_t) : alignof(void*));
        block->m_instanceOffset = static_cast<uint32_t>(size);
        size += block->GetInstanceValueSize();
    }
    if (size > INT_MAX || !m_defaultValues.Resize(static_cast<int>(size)))
        return false;

    m_instanceSize = static_cast<uint32_t>(size);
    std::memset(m_defaultValues.GetWritableData(), 0, size);
    for (const MaterialBlock* block : blocks) {
        if (block->HasPlainInstanceValue())
            block->ConstructInstanceValue(m_defaultValues.GetWritableData());
    }
    return true;
}

void Material::BuildLookupTable()
{
    const auto count = std::ranges::count_if(m_blocks, &MaterialBlock::IsGlobal);
    m_lookupTable.Reserve(static_cast<unsigned int>(count), ReserveMode::Exact);
    for (MaterialBlock* block : m_blocks) {
        if (block->IsGlobal())
            m_lookupTable.Add({block->GetNameHash(), block->GetTypeHash(), block});
    }
    std::ranges::sort(m_lookupTable, {}, &MaterialBlockNameLookupEntry::nameHash);
}

void Material::DestroyBlocks()
{
    // Last to first: a block goes, with its inputs, before those that it reads from.
    for (uint32_t i = m_blocks.GetCount(); i-- > 0;)
        m_blocks[i]->~MaterialBlock();

    for (List<MaterialBlock*>* list : {&m_blocks, &m_configurableBlocks, &m_renderCallbackBlocks,
                                       &m_instanceValueBlocks, &m_managedValueBlocks, &m_blenders})
        list->Clear();
    m_blocksByName = decltype(m_blocksByName)();
    m_blockMemory.Clear();
    m_configSize = 0;
}

// Finding blocks

MaterialBlock* Material::FindGlobalBlock(uint32_t nameHash, uint32_t classHash) const
{
    const MaterialBlockNameLookupEntry* entry = m_lookupTable.BinarySearch(nameHash);
    return entry != m_lookupTable.end() && entry->classHash == classHash ? entry->block : nullptr;
}

MaterialBlock* Material::FindBlockByName(uint32_t nameHash) const
{
    const auto position = m_blocksByName.Find(nameHash);
    return position.item ? position->value : nullptr;
}

MaterialOutput* Material::FindMaterialOutput(const MaterialInput* input) const
{
    const MaterialBlock* peer = input->GetPeerBlock();
    const MaterialBlock* copy = peer ? FindBlockByName(peer->GetNameHash()) : nullptr;
    if (!copy)
        return nullptr;

    const auto& outputs = peer->GetOutputs();
    const size_t position =
        std::ranges::find(outputs, input->GetPeer(), &MaterialBlock::OutputRecord::output) - outputs.begin();
    return position < copy->GetOutputs().GetCount() ? copy->GetOutputs()[position].output : nullptr;
}

// Instance values

void Material::ConstructInstanceValues(unsigned char* values) const
{
    CopyBehindHeader(values, m_defaultValues.GetData(), m_instanceSize);
    for (const MaterialBlock* block : m_managedValueBlocks)
        block->ConstructInstanceValue(values);
}

void Material::CopyInstanceValues(unsigned char* values, const unsigned char* source) const
{
    CopyBehindHeader(values, source, m_instanceSize);
    for (const MaterialBlock* block : m_managedValueBlocks)
        block->CopyInstanceValue(values, source);

    // A blender's copy leaves its premultiplied flag behind.
    for (const MaterialBlock* blender : m_blenders) {
        if (blender->HasPlainInstanceValue())
            blender->CopyInstanceValue(values, source);
    }
}

void Material::DuplicateInstanceValues(unsigned char* values, const unsigned char* source) const
{
    CopyBehindHeader(values, source, m_instanceSize);
    for (const MaterialBlock* block : m_managedValueBlocks)
        block->CopyInstanceValue(values, source);
}

void Material::DestroyInstanceValues(unsigned char* values) const
{
    for (const MaterialBlock* block : m_managedValueBlocks)
        block->DestroyInstanceValue(values);
}

bool Material::HasSameInstanceLayout(const Material& other) const
{
    const auto areAlike = [](const MaterialBlock* a, const MaterialBlock* b) {
        return a->GetTypeHash() == b->GetTypeHash() && a->GetNameHash() == b->GetNameHash() &&
               a->GetInstanceOffset() == b->GetInstanceOffset() &&
               a->GetInstanceValueSize() == b->GetInstanceValueSize();
    };
    return this == &other || std::ranges::equal(m_instanceValueBlocks, other.m_instanceValueBlocks, areAlike);
}

bool Material::operator==(const Material& other) const
{
    const auto areEqual = [](const MaterialBlock* a, const MaterialBlock* b) { return a->IsEqual(*b); };
    return GetID() == other.GetID() && std::ranges::equal(m_blocks, other.m_blocks, areEqual);
}

void Material::Emit(MemoryTracer* tracer)
{
    size_t bytes = sizeof(Material) + m_defaultValues.GetCount() +
                   m_lookupTable.GetCount() * sizeof(MaterialBlockNameLookupEntry) +
                   m_blocksByName.GetCount() * sizeof(decltype(m_blocksByName)::Item);
    for (const List<MaterialBlock*>* list : {&m_blocks, &m_configurableBlocks, &m_renderCallbackBlocks,
                                             &m_instanceValueBlocks, &m_managedValueBlocks, &m_blenders})
        bytes += list->GetCount() * sizeof(MaterialBlock*);
    tracer->EmitType(MemoryType::Material);
    tracer->EmitAllocation(bytes, MemoryType::Material);

    for (MaterialBlock* block : m_blocks)
        block->Emit(tracer);
    for (const CachedConfig& cached : m_configs) {
        tracer->EmitAllocation(cached.key.GetCount() * sizeof(unsigned int), MemoryType::Material);
        cached.config->Emit(tracer);
        for (const MaterialBlock* block : m_blocks)
            block->EmitConfig(tracer, cached.config->GetRecords());
    }
    m_properties.Emit(tracer);
}

} // namespace lumora::zandel
