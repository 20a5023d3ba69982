/*
 * Keeps one user's values for a material in a byte buffer laid out by that material, together with
 * the configuration those values select. Writers go through GetInstanceData, which makes the
 * buffer private and stamps it with this object's address so that blocks can report changes back.
 * Such a report drops the configuration, and it is chosen again when next needed, at the latest
 * for a draw. Instances with equal values can read one counted buffer until one of them writes or
 * ends. Init must follow Fini when the material or the mode changes.
 */
#include <lumora/material/graph/MaterialProperty.h>

#include "material/blocks/BlockRegistry.h"

#include <lumora/foundation/core/AddressKey.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/material/blocks/ShadingBlocks.h>
#include <lumora/material/blocks/VariableBlocks.h>
#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/scene/content/LibraryManager.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace lumora::zandel {

namespace {

constexpr uint32_t ValuesTag = "MaterialProperties"_id;
constexpr uint32_t BlockTag = "MaterialBlock"_id;

/// The premultiplied flag moves a switch, and the switch may select another texture and so move the flag back.
/// A sensible graph settles after one round; content can describe one that never does.
constexpr int MaxConfigUpdateRounds = 4;

Ref<Material> FindMaterial(uint32_t id)
{
    return LibraryManager::Instance()->GetCurrentMaterialLibrary()->Find(id);
}

bool SaveBlockValue(Serializer& writer, const MaterialBlock& block, const unsigned char* values)
{
    // The type and the name hash stored here are what LoadBlockValue uses to find the block again.
    ScopedTag tag(writer, BlockTag, block.GetTypeHash());
    return tag && writer.WriteAttribute(zandelNodeHashValue::ID, block.GetNameHash()) &&
           block.SaveInstance(values, writer) && tag.Close();
}

} // namespace

/// A value buffer that instances of one material read while none of them writes. The material keeps the one it offers
/// after its last user has gone, empty, for the next instance to share without allocating.
struct SharedMaterialValues {
    Material& material;
    Buffer_NoRef<unsigned char> values;
    // The creator is the first user. A count of 0 marks the empty one that the material keeps on
    // offer.
    unsigned users = 1;
};

// Deleting needs the complete type, which is defined in this file, so other code that holds just
// the pointer can free it through this function.
void FreeSharedMaterialValues(SharedMaterialValues* shared)
{
    delete shared;
}

MaterialProperty::MaterialProperty(const MaterialProperty& other) : MaterialProperty(other, other.m_mode) {}

// A constructor cannot return the result of Set, so a failed copy shows as an object that is not
// initialized.
MaterialProperty::MaterialProperty(const MaterialProperty& other, MaterialPropertyMode::Enum mode)
{
    Set(other, mode);
}

MaterialProperty::~MaterialProperty()
{
    Fini();
}

// Binding

bool MaterialProperty::Init(MaterialPropertyMode::Enum mode, const MaterialProperty* source)
{
    // Having no material, or being initialized already, counts as success and changes nothing. To
    // bind anew, call Fini first.
    if (!m_material || m_initialized)
        return true;

    const bool sharesConfig = mode == MaterialPropertyMode::SharedConfig;
    // A source must use the same material, because the offsets into both buffers come from it.
    // Sharing a configuration also needs a source that has one, so that mode fails without a
    // source.
    const bool sourceFits =
        source ? source->GetMaterial() == m_material.Get() && (!sharesConfig || source->m_config) : !sharesConfig;
    if (!sourceFits || !m_material->IsInitialized() ||
        !m_values.Resize(static_cast<int>(m_material->GetInstanceSize()), ResizeMode::Exact, true))
        return false;

    // This must be set before the values are constructed, since GetInstanceData returns null until
    // then.
    m_initialized = true;
    m_mode = mode;
    // With a shared configuration the values start as defaults, and just those of its enabled
    // blocks are assigned below. Otherwise the whole buffer is copied from the source.
    if (source && !sharesConfig)
        m_material->CopyInstanceValues(GetInstanceData(), source->m_values.GetData());
    else
        m_material->ConstructInstanceValues(GetInstanceData());

    if (source) {
        m_config = source->m_config;
        m_blendMode = source->m_blendMode;
    }
    // Comes after m_config is set, because GetInstanceValueBlocks takes its list from that
    // configuration.
    if (sharesConfig)
        AssignValues(*source);
    return true;
}

// Shared values are left to their remaining users, and own values are destroyed here. The material
// and its ID stay, so a later Init can bind to the same material again.
bool MaterialProperty::Fini()
{
    if (m_shared)
        LeaveSharedValues();
    else if (m_initialized)
        m_material->DestroyInstanceValues(GetInstanceData());

    m_config.Reset();
    m_valuesChanged = true;
    m_initialized = false;
    m_inRender = false;
    m_mode = MaterialPropertyMode::OwnConfig;
    return true;
}

bool MaterialProperty::Reset()
{
    m_materialID = 0;
    return Fini();
}

// There are three ways through: a source without values passes on its ID and blend mode, a
// matching target takes the values in place, and otherwise this object is ended and built again
// from the source.
bool MaterialProperty::Set(const MaterialProperty& other, MaterialPropertyMode::Enum mode)
{
    m_materialID = other.m_materialID;
    m_blendMode = other.m_blendMode;
    if (!other.m_initialized)
        return Fini();

    const bool sharesConfig = mode == MaterialPropertyMode::SharedConfig;
    // Assigning an object to itself can change its mode alone. Going on to Fini would destroy the
    // values that are to be copied.
    if (&other == this) {
        if (sharesConfig && !m_config)
            return false;
        m_mode = mode;
        return true;
    }

    if (GetMaterial() == other.GetMaterial() && m_mode == mode && (!sharesConfig || m_config == other.m_config)) {
        AssignValues(other);
        m_config = other.m_config;
        return true;
    }

    // Fini has to run before m_material changes, because the old material must destroy the values
    // it laid out.
    Fini();
    m_material = other.m_material;
    return Init(mode, &other);
}

void MaterialProperty::AssignValues(const MaterialProperty& source)
{
    // Fetched before the source is read: if both objects share one buffer, this one gets its own
    // copy before the first write.
    unsigned char* values = GetInstanceData();
    for (const MaterialBlock* block : GetInstanceValueBlocks())
        block->AssignInstanceValue(values, source.m_values.GetData());
}

// Null unbinds through Reset and succeeds. A material with the ID of the bound one keeps the
// present values, while another one starts from its defaults.
bool MaterialProperty::SetMaterial(const Ref<Material>& material)
{
    if (!material)
        return Reset();

    m_materialID = material->GetID();
    if (m_initialized && m_material->GetID() == m_materialID)
        return true;

    Fini();
    m_material = material;
    return Init(MaterialPropertyMode::OwnConfig, nullptr);
}

bool MaterialProperty::SetMaterial(unsigned int id)
{
    return SetMaterial(FindMaterial(id));
}

// The gate for writing: it notes the change and ends sharing before it hands out the buffer. Code
// that just reads should use m_values.GetData(), or it would cost the instance its shared buffer.
unsigned char* MaterialProperty::GetInstanceData()
{
    if (!m_initialized)
        return nullptr;

    NoteChange();
    if (!OwnValues())
        return nullptr;
    unsigned char* values = m_values.GetWritableData();
    const MaterialProperty* owner = this;
    // Stamped at each call because buffers move between objects by swapping, so the address in the
    // header may be another owner's. BlockConfigChanged reads it back.
    std::memcpy(values, &owner, sizeof(owner));
    return values;
}

// Sharing

void MaterialProperty::TryToShareValues(bool mayAllocate)
{
    // Each success below uses up one of m_sharingsLeft, so an instance that keeps writing stops
    // being shared after a while. An instance with a shared configuration does not take part.
    if (!m_initialized || m_sharingsLeft == 0 || m_mode != MaterialPropertyMode::OwnConfig)
        return;

    m_sharingTried = true;
    // A reference to the material's own pointer, so assigning to it changes what the material
    // offers to others.
    SharedMaterialValues*& offered = m_material->m_sharedValues;
    const auto holdsTheSame = [&](const SharedMaterialValues& shared) {
        // The header holds the owner's address and differs between equal instances, so it is
        // skipped. With 8-byte pointers and 64 bytes of values, the 56 bytes from offset 8 are
        // compared.
        constexpr size_t Header = sizeof(MaterialProperty*);
        return shared.values.GetCount() == m_values.GetCount() &&
               std::memcmp(shared.values.GetData() + Header, m_values.GetData() + Header,
                           m_values.GetCount() - Header) == 0;
    };

    if (offered && offered->users != 0 && holdsTheSame(*offered)) {
        // The private values duplicate the offered ones, so they are destroyed and this instance
        // becomes one more user.
        m_material->DestroyInstanceValues(m_values.GetWritableData());
        ++offered->users;
        m_shared = offered;
    } else if (offered && offered->users == 0) {
        // The offered buffer is empty, so this instance's values move into it without an
        // allocation.
        offered->values.Swap(m_values);
        offered->users = 1;
        m_shared = offered;
    } else if (auto* shared = mayAllocate ? new (std::nothrow) SharedMaterialValues{*m_material, {}} : nullptr) {
        shared->values.Swap(m_values);
        // The new buffer replaces the offered one. Users of the previous one keep it, and the last
        // of them deletes it in LeaveSharedValues.
        offered = m_shared = shared;
    } else {
        return;
    }
    // Readers go on using m_values and need not know whether the values are shared.
    m_values.Set(m_shared->values.GetData(), m_shared->values.GetCount());
    --m_sharingsLeft;
}

bool MaterialProperty::StopSharing()
{
    SharedMaterialValues& shared = *m_shared;
    Buffer_NoRef<unsigned char> own;
    if (shared.users == 1) {
        // The last user takes the bytes without copying. This leaves shared.values empty, which
        // tells LeaveSharedValues that there is nothing to destroy.
        own.Swap(shared.values);
    } else if (own.Resize(shared.values.GetCount())) {
        m_material->DuplicateInstanceValues(own.GetWritableData(), shared.values.GetData());
    } else {
        Trace(TraceLevel::Error, "No memory for the values of a material instance\n");
        // Nothing has changed at this point, so the instance goes on sharing.
        return false;
    }

    // The swap must come before leaving: m_values then no longer points at the shared bytes, and
    // LeaveSharedValues does not clear it.
    m_values.Swap(own);
    LeaveSharedValues();
    return true;
}

void MaterialProperty::LeaveSharedValues()
{
    SharedMaterialValues* shared = std::exchange(m_shared, nullptr);
    // Lets go of the shared bytes before they may be destroyed below. After StopSharing the
    // pointers differ and the private buffer is kept.
    if (m_values.GetData() == shared->values.GetData())
        m_values.Clear();
    if (--shared->users != 0)
        return;

    if (!shared->values.IsEmpty()) {
        shared->material.DestroyInstanceValues(shared->values.GetWritableData());
        shared->values.Clear();
    }
    // The offered one stays with 0 users for the next instance. One that has been replaced is
    // known to nobody else once its last user leaves, so it is deleted here.
    if (shared->material.m_sharedValues != shared)
        delete shared;
}

// A shared configuration is fixed, so its enabled blocks are enough. An own configuration can be
// dropped and chosen again, and the next one may need values of blocks that are disabled now.
const List<MaterialBlock*>& MaterialProperty::GetInstanceValueBlocks() const
{
    return m_mode == MaterialPropertyMode::SharedConfig && m_config ? m_config->GetInstanceValueBlocks()
                                                                    : m_material->GetInstanceValueBlocks();
}

const List<MaterialBlock*>& MaterialProperty::GetRenderCallbackBlocks() const
{
    return m_mode == MaterialPropertyMode::SharedConfig && m_config ? m_config->GetRenderCallbackBlocks()
                                                                    : m_material->GetRenderCallbackBlocks();
}

bool MaterialProperty::operator==(const MaterialProperty& other) const
{
    if (m_materialID != other.m_materialID || m_initialized != other.m_initialized)
        return false;
    // Two unbound instances are equal if they carry the same ID.
    if (!m_initialized)
        return true;
    // Equal IDs can still belong to two material objects. The layouts must match because the
    // blocks of this one read both buffers at the same offsets.
    if (!m_material->HasSameInstanceLayout(*other.m_material) ||
        (m_mode == MaterialPropertyMode::SharedConfig && m_config != other.m_config))
        return false;

    return std::ranges::all_of(GetInstanceValueBlocks(), [&](const MaterialBlock* block) {
        return block->IsInstanceValueEqual(m_values.GetData(), other.m_values.GetData());
    });
}

// Content

bool MaterialProperty::Load(Deserializer& reader)
{
    if (!reader.ReadAttribute(detail::ValueId, m_materialID))
        return false;
    if (m_materialID == 0) {
        DebugTrace(TraceLevel::Warning, "Material instance loaded with no material\n");
        return true;
    }

    const Ref<Material> material = FindMaterial(m_materialID);
    if (!material || !SetMaterial(material))
        return false;

    const ScopedNode values(reader, ValuesTag);
    // Without stored values the instance keeps what SetMaterial left: defaults for a newly bound
    // material, or the earlier values if the same one was bound already.
    if (!values) {
        ShareValues();
        return true;
    }

    // The values to come may select another configuration.
    m_config.Reset();
    for (ChildNodes child(reader, BlockTag); child.Next();) {
        if (!LoadBlockValue(reader))
            return false;
    }
    // Sharing is tried after the last stored value is in, since each write before that would end
    // it again.
    ShareValues();
    return true;
}

bool MaterialProperty::LoadBlockValue(Deserializer& reader)
{
    uint32_t type = 0;
    uint32_t nameHash = 0;
    if (!reader.ReadAttribute(zandelNodeHashValue::Type, type) ||
        !reader.ReadAttribute(zandelNodeHashValue::ID, nameHash))
        return false;

    const MaterialBlock* block = m_material->FindBlockByName(nameHash);
    // A value whose block is gone or has another type is skipped with success, so content outlives
    // changes to the graph. The stored type may be a class hash itself or one that
    // FindStoredBlockClass maps to a class.
    if (!block || !(block->IsKindOf(type) || block->IsKindOf(FindStoredBlockClass(type))))
        return true;
    return block->LoadInstance(GetInstanceData(), reader);
}

bool MaterialProperty::Serialize(Serializer& writer) const
{
    if (!writer.WriteAttribute(detail::ValueId, m_materialID))
        return false;

    // Content that names no material, or an unknown one, leaves the earlier one bound. Its values are not that ID's.
    if (!m_initialized || m_material->GetID() != m_materialID ||
        std::ranges::none_of(m_material->GetBlocks(), &MaterialBlock::PersistentProperties))
        return true;

    // Reads with GetData instead of GetInstanceData, so saving does not end sharing.
    const auto saveIfPersistent = [&](const MaterialBlock* block) {
        return !block->PersistentProperties || SaveBlockValue(writer, *block, m_values.GetData());
    };
    ScopedTag tag(writer, ValuesTag);
    return tag && std::ranges::all_of(m_material->GetBlocks(), saveIfPersistent) && tag.Close();
}

void MaterialProperty::Emit(MemoryTracer* tracer)
{
    // Shared values count in equal parts.
    const unsigned sharers = m_shared ? m_shared->users : 1;
    // With 3 users of a 120-byte buffer, each reports 40 bytes, and the buffer is counted once in
    // the sum.
    tracer->EmitAllocation(sizeof(MaterialProperty) + m_values.GetCount() / sharers, MemoryType::Material);
    if (m_initialized) {
        for (const MaterialBlock* block : GetInstanceValueBlocks())
            block->EmitInstanceValue(tracer, m_values.GetData());
    }
    tracer->EmitObject(m_material.Get());
}

// Drawing

void MaterialProperty::PreRender(GraphicsDevice&)
{
    if (!m_initialized) {
        Trace(TraceLevel::Error, "Rendering without a material\n");
        return;
    }

    // Most materials have no block that wants to hear of draws: then a draw touches nothing here.
    if (!GetRenderCallbackBlocks().IsEmpty()) [[unlikely]]
        CallRenderBlocks(true);
    m_inRender = true;
    // Comes after the callbacks, since they may write values that drop the configuration.
    EnsureConfig();
}

void MaterialProperty::PostRender(GraphicsDevice&)
{
    if (m_initialized && !GetRenderCallbackBlocks().IsEmpty()) [[unlikely]]
        CallRenderBlocks(false);
    // Cleared after the callbacks, which therefore still run inside the draw, and cleared for an
    // unbound instance too.
    m_inRender = false;
}

void MaterialProperty::CallRenderBlocks(bool before)
{
    // Null as long as no configuration has been chosen, so a block's PreRender has to cope with
    // that. The callbacks get writable values, which means that an instance with such blocks stops
    // sharing when it is drawn.
    const unsigned char* records = m_config ? m_config->GetRecords() : nullptr;
    for (MaterialBlock* block : GetRenderCallbackBlocks()) {
        if (before)
            block->PreRender(GetInstanceData(), records);
        else
            block->PostRender(GetInstanceData());
    }
}

void MaterialProperty::ChooseConfig()
{
    // An update that drops m_config calls for another round, and one that leaves it ends the loop.
    // Typically round 0 moves the switch and round 1 finds nothing to change. Rounds 0 to 4 make
    // at most five lookups but four updates: the last lookup is not followed by one, so a graph
    // that does not settle still ends with a configuration.
    for (int round = 0; m_initialized && !m_config && round <= MaxConfigUpdateRounds; ++round) {
        m_config = m_material->GetConfigFor(m_values.GetData());
        if (round < MaxConfigUpdateRounds)
            ApplyConfigUpdates();
    }
}

void MaterialProperty::ApplyConfigUpdates()
{
    if (!m_config)
        return;

    // Copied first, because setting the switch may drop m_config while the blenders below still
    // need the flag.
    const bool premultiplied = m_config->IsPremultiplied();
    SetSwitch(GetStandardBlocks().OpacityPremultiplyEnabler, premultiplied);
    for (const MaterialBlock* blender : m_material->m_blenders) {
        SetConfigurable(MaterialSlot<BlenderValue>(static_cast<const MaterialBlock_Blender*>(blender)),
                        &BlenderValue::premultiplied, premultiplied);
    }
}

void MaterialProperty::DropConfigIfEnabled(uint32_t configOffset)
{
    // A disabled block has no part in the present configuration, so a change to it does not force
    // a new choice.
    if (m_config && reinterpret_cast<const MaterialBlock::Config*>(m_config->GetRecords() + configOffset)->enabled)
        m_config.Reset();
}

bool MaterialProperty::SetBlenderAlgorithm(unsigned int nameHash, BlenderAlgorithm::Enum algorithm)
{
    return SetBlenderAlgorithm(FindSlot<MaterialBlock_Blender>(nameHash), algorithm);
}

// Textures

bool MaterialProperty::SetTexture(MaterialSlot<TextureValue> slot, const Ref<Texture>& texture)
{
    if (!slot)
        return false;

    TextureValue& value = Write(slot);
    // The ID is set along with the texture so that the two agree; without a texture it is 0.
    value.id = texture ? texture->GetID() : 0;
    value.texture = texture;
    return true;
}

bool MaterialProperty::SetTextureID(MaterialSlot<TextureValue> slot, uint32_t id)
{
    if (!slot)
        return false;

    // Clearing the texture together with the ID keeps the earlier texture from passing for the new
    // one.
    Write(slot) = {id, nullptr};
    return true;
}

bool MaterialProperty::HasTexture(unsigned int nameHash) const
{
    return HasTexture(FindSlot<MaterialBlock_TextureVariable>(nameHash));
}

Texture* MaterialProperty::GetTexture(unsigned int nameHash) const
{
    return GetTexture(FindSlot<MaterialBlock_TextureVariable>(nameHash));
}

bool MaterialProperty::SetTexture(unsigned int nameHash, const Ref<Texture>& texture)
{
    return SetTexture(FindSlot<MaterialBlock_TextureVariable>(nameHash), texture);
}

void MaterialProperty::ReloadTexture(unsigned int nameHash)
{
    // The block is looked up before GetInstanceData is called, so an unknown name does not end
    // sharing.
    if (const auto* block = m_initialized ? m_material->FindBlock<MaterialBlock_TextureVariable>(nameHash) : nullptr)
        block->ReloadTexture(GetInstanceData());
}

// Finds the texture whose address gives this key, among the blocks of GetInstanceValueBlocks. With
// a shared configuration, textures of disabled blocks are therefore not found. Values that hold an
// ID but no texture yet are passed over.
Ref<Texture> MaterialProperty::FindTargetTexture(unsigned int key) const
{
    if (!m_initialized)
        return nullptr;

    for (const MaterialBlock* block : GetInstanceValueBlocks()) {
        if (!block->IsKindOf(MaterialBlock_TextureVariable::s_ClassNameHash))
            continue;

        const Ref<Texture>& texture = block->GetInstanceValue<TextureValue>(m_values.GetData()).texture;
        if (texture && AddressKey(texture.Get()) == key)
            return texture;
    }
    return nullptr;
}

} // namespace lumora::zandel
