// A transform node's life: making and copying it, its masks and effects, and its record in content.

#include <lumora/scene/nodes/TransformNode.h>

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/effects/Effect.h>
#include <lumora/render/effects/Mask.h>
#include <lumora/scene/nodes/INodeVisitor.h>

namespace lumora::zandel {

namespace {

// Stops at the first object that fails; those before it have been written by then.
template <class T>
bool SaveAll(Serializer& writer, const List<Ref<T>>& objects, const char* failure)
{
    for (const Ref<T>& object : objects) {
        if (!object->Save(writer)) {
            DebugTrace(TraceLevel::Debug, failure);
            return false;
        }
    }
    return true;
}

/// A host may hold on to an effect for longer than its node does.
void Disown(Effect& effect)
{
    effect.SetNode(nullptr);
}

} // namespace

TransformNode::TransformNode()
{
    AddKind(NodeKind::Transform);
    RegisterTransformProperties();
}

TransformNode::TransformNode(const TransformNode& other)
    : Node(other), m_hasHighlight(other.m_hasHighlight), m_hasOverlay(other.m_hasOverlay)
{
    AddKind(NodeKind::Transform);
    Properties::Copy(*this, other);
    // Only a node that has rare state passes it on, so copying a plain node allocates nothing. The
    // layout scale and offsets are left out here; CopyPlacement is what copies them.
    if (other.m_rare) {
        Rare().overlayColor = other.m_rare->overlayColor;
        Rare().overlayMode = other.m_rare->overlayMode;
        Rare().zOffset = other.m_rare->zOffset;
    }
    CopyMasksAndEffects(other);
    RegisterTransformProperties();
}

TransformNode::~TransformNode()
{
    for (const Ref<Effect>& effect : m_effects)
        Disown(*effect);
}

// Creates the state on the first call, so call it to write. To read, test m_rare or use the
// getters, or every node would end up paying for the allocation.
auto TransformNode::Rare() -> RareState&
{
    if (!m_rare)
        m_rare.Reset(new RareState);
    return *m_rare;
}

void TransformNode::RegisterProperties()
{
    Node::RegisterProperties();
    RegisterTransformProperties();
}

void TransformNode::RegisterTransformProperties()
{
    Properties::Register(*this, m_propertyList);
    // CalculateTransform rebuilds the local matrix only when it is marked dirty. A further
    // property that enters the matrix needs a handler here too, or its changes would not show.
    Position.SetChangeHandler<&TransformNode::MarkTransformDirty>(this);
    Rotation.SetChangeHandler<&TransformNode::MarkTransformDirty>(this);
    Scale.SetChangeHandler<&TransformNode::MarkTransformDirty>(this);
    PivotPosition.SetChangeHandler<&TransformNode::MarkTransformDirty>(this);
}

void TransformNode::CopyTransform(const TransformNode& other)
{
    // With the node itself as the source, AddEffect would append clones to the very list that is
    // being walked.
    if (&other == this)
        return;
    CopyPlacement(other);
    CopyMasksAndEffects(other);
}

void TransformNode::CopyPlacement(const TransformNode& other)
{
    CopyNode(other);
    Properties::Copy(*this, other);
    m_mergedOpacity = other.m_mergedOpacity;
    // The node's own rare state counts as well: its old layout values have to be overwritten even
    // if the other node has none. The qualified calls read the base's values, whatever a derived
    // class overrides.
    if (other.m_rare || m_rare) {
        Rare().layoutScale = other.TransformNode::GetLayoutScale();
        Rare().layoutSizeOffset = other.TransformNode::GetLayoutSizeOffset();
        Rare().layoutPositionOffset = other.TransformNode::GetLayoutPositionOffset();
    }
    // The local matrix is not copied, so it has to be built again from the new values.
    m_transformDirty = true;
}

// Adds to what the node has already. Masks are shared between the nodes, while effects are cloned,
// since an effect points back to a single node.
void TransformNode::CopyMasksAndEffects(const TransformNode& other)
{
    for (const Ref<Mask>& mask : other.m_masks)
        AddMask(mask);
    for (const Ref<Effect>& effect : other.m_effects)
        AddEffect(effect.Get());
}

void TransformNode::Accept(INodeVisitor& visitor)
{
    visitor.Visit(this);
    AcceptChildren(visitor);
}

void TransformNode::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(m_masks.GetCount() * sizeof(Ref<Mask>), MemoryType::Node);
    tracer->EmitAllocation(m_effects.GetCount() * sizeof(Ref<Effect>), MemoryType::Node);
    tracer->EmitAllocation(m_rare ? sizeof(RareState) : 0, MemoryType::Node);
    for (const Ref<Mask>& mask : m_masks)
        tracer->EmitObject(mask.Get());
    for (const Ref<Effect>& effect : m_effects)
        tracer->EmitObject(effect.Get());
    Node::Emit(tracer);
}

void TransformNode::AddMask(Ref<Mask> mask)
{
    if (mask && !m_masks.Contains(mask))
        m_masks.Add(std::move(mask));
}

void TransformNode::RemoveMask(Ref<Mask> mask)
{
    m_masks.Remove(mask);
}

void TransformNode::RemoveAllMasks()
{
    m_masks.Clear();
}

void TransformNode::AddEffect(Effect* effect)
{
    // The node takes a clone, so the caller's effect keeps the node it belongs to.
    if (effect)
        AdoptEffect(effect->Clone());
}

// Takes the effect itself, without a clone, so it must not be null or belong to another node.
void TransformNode::AdoptEffect(const Ref<Effect>& effect)
{
    effect->SetNode(this);
    m_effects.Add(effect);
}

bool TransformNode::HasEffect(unsigned classHash) const
{
    for (const Ref<Effect>& effect : m_effects) {
        if (effect->IsKindOf(classHash))
            return true;
    }
    return false;
}

// Closes the gaps in place and keeps the order. With effects A, W, B and W to be removed, A swaps
// with itself, B swaps into W's slot, and Resize(2) cuts off W, which now stands last.
void TransformNode::RemoveEffects(unsigned classHash)
{
    unsigned kept = 0;
    for (Ref<Effect>& effect : m_effects) {
        if (effect->IsKindOf(classHash))
            Disown(*effect);
        else
            m_effects[kept++].Swap(effect);
    }
    m_effects.Resize(kept);
}

bool TransformNode::InternalSave(Serializer& writer)
{
    return SaveAll(writer, m_masks, "Failed to save mask!\n") && SaveAll(writer, m_effects, "Failed to save effect!\n");
}

bool TransformNode::InternalLoad(Deserializer& reader)
{
    // Masks are read before effects, in the order in which InternalSave writes them.
    return LoadMasks(reader) && LoadEffects(reader);
}

bool TransformNode::LoadMasks(Deserializer& reader)
{
    ChildNodes tags(reader, Mask::TagId);
    while (tags.Next()) {
        Ref<Mask> mask = new Mask;
        // A mask that does not load is left out and the node still loads; only a walk that went
        // too deep makes the result false.
        if (mask->Load(reader))
            m_masks.Add(std::move(mask));
    }
    return !tags.WasTooDeep();
}

bool TransformNode::LoadEffects(Deserializer& reader)
{
    bool loadedLinearWipe = false;
    ChildNodes tags(reader, Effect::TagId);
    while (tags.Next()) {
        uint32_t type = 0;
        // An effect without a type fails the whole node, whereas one that cannot be created or
        // loaded is merely skipped.
        if (!reader.ReadAttribute(zandelNodeHashValue::Type, type))
            return false;

        const Ref<Effect> effect = ClassFactory::Instance()->Create<Effect>(type);
        if (effect && effect->Load(reader)) {
            // The effect has just been made and nobody else uses it, so it needs no clone.
            AdoptEffect(effect);
            loadedLinearWipe |= effect->IsKindOf("LinearWipeEffect"_id);
        }
    }

    // Both kinds of wipe would claim the material's one alpha texture.
    if (loadedLinearWipe)
        RemoveEffects("AntiAliasWipeEffect"_id);
    return !tags.WasTooDeep();
}

} // namespace lumora::zandel
