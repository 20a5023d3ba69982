/*
 * Maintains the node tree and runs the passes over it. A parent holds one reference to each child,
 * while the child points back without owning. Insert is where a child enters and LeaveParent where
 * it goes; around them, the count of animation nodes is kept up to date in every ancestor. Drawing
 * relies on m_renderEnabled, which is cleared when a subtree leaves the tree but lives on.
 */
#include <lumora/scene/nodes/Node.h>

#include "scene/nodes/Lookahead.h"

#include <lumora/foundation/diagnostics/Assert.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/math/Saturate.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/scene/content/Host.h>
#include <lumora/scene/nodes/INodeVisitor.h>
#include <lumora/scene/timeline/Timeline.h>

namespace lumora::zandel {

namespace {

/// What a subtree adds to the count of each of its ancestors.
int CountAnimationNodes(const Node& root)
{
    // An animation node with two more below it adds 3 to each ancestor.
    const bool isOne = root.Is(NodeKind::Timeline) && root.IsKindOf("AnimationNode"_id);
    return static_cast<int>(root.GetNumberDescendantAnimationNodes()) + isOne;
}

} // namespace

// Never destroyed: nodes that die at exit still unsubscribe from them.
Node::NodeEvent& Node::BeginNodeSerialization = *new NodeEvent;
Node::NodeEvent& Node::EndNodeSerialization = *new NodeEvent;
Node::NodeEvent& Node::NodeAttached = *new NodeEvent;

Node::Node()
{
    Lookahead::CountNodes(1);
    Node::RegisterProperties();
}

// Shares the other's user data entries instead of duplicating them, and takes over neither
// children nor parent. CloneTree adds the children.
Node::Node(const Node& other) : Referenced(other), m_userData(other.m_userData)
{
    Lookahead::CountNodes(1);
    Properties::Copy(*this, other);
    Node::RegisterProperties();
}

Node::~Node()
{
    ZANDEL_ASSERT(!GraphicsDevice::IsQueuedInOpenScene(this),
                  "a node that the open scene has queued was destroyed: nothing may leave a scene before EndScene");
    Lookahead::CountNodes(-1);
    ReleaseChildren();
}

void Node::RegisterProperties()
{
    Properties::Register(*this, m_propertyList);
}

void Node::CopyNode(const Node& other)
{
    Properties::Copy(*this, other);
    m_userData = other.m_userData;
    // The flag reflects a node's own last update, so it isn't copied; until it is set, DrawSetup
    // skips this node's children.
    m_renderEnabled = false;
    m_isLayerParent = other.m_isLayerParent;
}

Ref<Node> Node::CloneTree()
{
    Ref<Node> clone = Clone();
    CloneChildrenInto(*clone);
    return clone;
}

void Node::CloneChildrenInto(Node& clone) const
{
    // Attach takes the parent's own reference, so the clone survives when the temporary one goes
    // at the end of the statement.
    for (unsigned i = 0; i < m_children.GetCount(); ++i)
        clone.Attach(m_children[i]->CloneTree().Get());
}

void Node::Accept(INodeVisitor& visitor)
{
    visitor.Visit(this);
    AcceptChildren(visitor);
}

void Node::AcceptChildren(INodeVisitor& visitor)
{
    // By index, here and wherever the host's code runs in between: it may change the list.
    for (unsigned i = 0; i < m_children.GetCount(); ++i)
        m_children[i]->Accept(visitor);
}

void Node::Reset()
{
    for (unsigned i = 0; i < m_children.GetCount(); ++i)
        m_children[i]->Reset();
}

bool Node::Attach(Node* child)
{
    return Insert(child, m_children.GetCount());
}

bool Node::AttachBefore(Node* existing, Node* child)
{
    const int index = FindChild(existing);
    return index >= 0 && Insert(child, index);
}

bool Node::AttachAfter(Node* existing, Node* child)
{
    const int index = FindChild(existing);
    return index >= 0 && Insert(child, index + 1);
}

int Node::FindChild(const Node* child) const
{
    // A link gives up its place while it is the last child, so a file of many links loads without a search.
    if (!m_children.IsEmpty() && m_children.GetLast() == child)
        return static_cast<int>(m_children.GetCount()) - 1;
    return m_children.IndexOf(child);
}

bool Node::Insert(Node* child, unsigned index)
{
    if (!child || !m_children.Insert(index, child))
        return false;

    child->m_parent = this;
    // The parent's reference, given back by the Release in LeaveParent.
    child->AddRef();
    // The parent pointer, the reference and the counts must all be in place before the event
    // below, as a subscriber may detach the child or look at the tree.
    UpdateNumberDescedantAnimationNodes(static_cast<char>(CountAnimationNodes(*child)));

    // A subscriber may detach the child again, as a link node does with itself.
    if (NodeAttached.HasSubscribers())
        NodeAttached(Ref<Node>(child).Get());
    return true;
}

// False only for null: a node that is not a child here is left alone and still gives true.
bool Node::Detach(Node* child)
{
    if (!child)
        return false;

    if (const int index = FindChild(child); index >= 0) {
        m_children.RemoveAt(index);
        // Has to come before LeaveParent, which may destroy the child whose subtree is counted.
        UpdateNumberDescedantAnimationNodes(static_cast<char>(-CountAnimationNodes(*child)));
        child->LeaveParent();
    }
    return true;
}

bool Node::DetachAll()
{
    ReleaseChildren();
    return true;
}

void Node::SafeReleaseAll()
{
    // A timeline's update tree points at its children.
    if (Is(NodeKind::Timeline))
        static_cast<Timeline*>(this)->Timeline::DetachAll();
    else
        ReleaseChildren();
}

void Node::ReleaseChildren()
{
    // Starts at this node, whose count drops to 0. With 3 here and 5 in the parent, the parent
    // keeps 2.
    UpdateNumberDescedantAnimationNodes(static_cast<char>(-m_descendantAnimationNodes));
    // The list is taken out of the member first, so code that runs while a child dies does not
    // meet pointers to released children.
    const List<Node*> children = std::move(m_children);
    for (Node* child : children)
        child->LeaveParent();
}

void Node::LeaveParent()
{
    m_parent = nullptr;
    // A node that dies now does the same for those of its children that outlive it.
    if (!IsUnique())
        ResetRenderEnabled();
    // Must stay last, since it may destroy this node.
    Release();
}

void Node::ResetRenderEnabled()
{
    m_renderEnabled = false;
    for (Node* child : m_children)
        child->ResetRenderEnabled();
}

void Node::UpdateNumberDescedantAnimationNodes(char delta)
{
    if (delta == 0)
        return;
    // Negative changes rely on eight-bit wrap-around: -1 is added as 255, and 3 + 255 = 258 wraps
    // to 2.
    for (Node* node = this; node; node = node->m_parent)
        node->m_descendantAnimationNodes += static_cast<uint8_t>(delta);
}

bool Node::SendToFront()
{
    return m_parent && m_parent->SendChildToFront(this);
}

bool Node::SendToBack()
{
    return m_parent && m_parent->SendChildToBack(this);
}

// The caller's Ref keeps the child alive between Detach and AttachBefore, when the parent's
// reference is gone. As the child goes through Insert again, NodeAttached is raised for the move.
bool Node::SendChildToFront(const Ref<Node>& child)
{
    if (!m_children.IsEmpty() && child != m_children[0]) {
        Node* front = m_children[0];
        Detach(child.Get());
        AttachBefore(front, child.Get());
    }
    return true;
}

bool Node::SendChildToBack(const Ref<Node>& child)
{
    if (!m_children.IsEmpty() && child != m_children.GetLast()) {
        Node* back = m_children.GetLast();
        Detach(child.Get());
        AttachAfter(back, child.Get());
    }
    return true;
}

// On success the chain runs from this node up to `ancestor`, both included; asked for itself, a
// node gives a chain of one. Otherwise `chain` is left untouched.
bool Node::GetParents(Node* ancestor, List<Ref<Node>>& chain)
{
    List<Ref<Node>> nodes;
    for (Node* node = this; node && nodes.Emplace(node); node = node->m_parent) {
        if (node == ancestor) {
            chain = std::move(nodes);
            return true;
        }
    }
    return false;
}

// LayerParent names a sibling by its Layer number, and that sibling then stands in for the parent.
// Null if no sibling has the number.
Node* Node::GetImmediateParent() const
{
    const int layer = LayerParent;
    if (layer == NoLayer || !m_parent)
        return m_parent;
    // Tries the usual place before searching: layer 3 at index 3. With duplicate numbers the one
    // at its own index wins, otherwise the first in the list.
    if (m_parent->HasLayerAtItsIndex(layer))
        return m_parent->m_children[layer];

    for (Node* sibling : m_parent->m_children) {
        if (sibling->Layer.GetValue() == layer)
            return sibling;
    }
    return nullptr;
}

bool Node::HasLayerAtItsIndex(int layer) const
{
    // A negative layer becomes a huge unsigned number and fails the range check.
    return static_cast<unsigned>(layer) < m_children.GetCount() && m_children[layer]->Layer.GetValue() == layer;
}

bool Node::InDuration() const
{
    return m_parent && m_parent->Is(NodeKind::Timeline) && InDuration(static_cast<Timeline*>(m_parent)->GetFrame());
}

bool Node::InDuration(const RealFloat& frame) const
{
    const float duration = Duration.GetValue();
    // The end is exclusive: InFrame 10 with duration 5 covers frame 14 but not 15. An unlimited
    // duration ignores InFrame as well.
    return duration == Unlimited || (InFrame.GetValue() <= frame && frame < InFrame.GetValue() + duration);
}

void Node::Update(GraphicsDevice& device, const RealFloat& elapsed)
{
    Update(device, elapsed, 0.0f, false);
}

void Node::DrawSetup(GraphicsDevice& device)
{
    if (!m_renderEnabled)
        return;

    const bool lookAhead = Lookahead::IsWorthwhile(m_children);
    // Goes from the last child to the first. BeforeDrawSetup wants the number already done: with
    // 10 children, index 9 gives 0 and index 0 gives 9.
    for (unsigned i = m_children.GetCount(); i-- > 0;) {
        if (lookAhead)
            Lookahead::BeforeDrawSetup(m_children, m_children.GetCount() - 1 - i);
        device.DrawSetup(m_children[i]);
    }
}

void Node::Draw(GraphicsDevice& device, const DrawParams& params, DrawPass::Enum)
{
    if (params.viewport != device.GetViewport())
        device.ApplyViewport(params.viewport);
}

void Node::SetLayoutSizeOffset(const Vector3& offset)
{
    SetLayoutSizeOffsetOverride(offset);
    LayoutSizeOffsetChanged(offset);
    Dirty::SetDirty();
}

void Node::Emit(MemoryTracer* tracer)
{
    const Vector3 size = GetEffectiveLayoutSize();
    tracer->EmitTag(SaturateCast<int>(size.x), TagType::LayoutWidth);
    tracer->EmitTag(SaturateCast<int>(size.y), TagType::LayoutHeight);
    tracer->EmitTag(Name.GetValue(), TagType::Name);
    tracer->EmitType(MemoryType::Node);
    tracer->EmitAllocation(GetClassSize(), MemoryType::Node);
    // Counts the entries in use, not any spare capacity of the list.
    tracer->EmitAllocation(m_children.GetCount() * sizeof(Node*), MemoryType::Node);
    if (m_userData)
        m_userData->Emit(tracer);
    for (Node* child : m_children)
        tracer->EmitObject(child);
    m_propertyList.Emit(tracer);
}

} // namespace lumora::zandel
