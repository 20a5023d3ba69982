#pragma once

#include <lumora/foundation/core/Event.h>
#include <lumora/foundation/core/Guid.h>
#include <lumora/foundation/core/List.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/core/Reflection.h>
#include <lumora/render/device/DrawParams.h>
#include <lumora/scene/nodes/Alignment.h>
#include <lumora/scene/nodes/NodeUserdata.h>
#include <lumora/scene/properties/PrimitiveProperty.h>
#include <lumora/scene/properties/PropertyList.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

class GraphicsDevice;
class INodeVisitor;

/// The classes that the frame loop has to tell apart. Each one's constructors give the node its bit, so that the test
/// is one instruction where `IsKindOf` is a virtual call.
struct NodeKind {
    enum Enum : uint8_t {
        Transform = 1,
        Timeline = 2,
        Renderable = 4,
        Camera = 8,
        Light = 16,
        AmbientLight = 32,
        ParallelLight = 64,
    };
};

/// The base of everything in a scene: a named, saveable object with a parent, ordered children and user data.
///
/// A parent holds one reference to each child; the way back is a plain pointer. Child 0 is the front: it is drawn last.
/// Properties are public members, read and assigned like values. A tree belongs to one thread and takes no locks.
class ZANDEL_API Node : public Referenced, public ITraceable {
    ZANDEL_REFLECT_ROOT(Node)

public:
    using NodeEvent = event<void(Node*)>;
    using LayoutEvent = event<void(const Vector3&)>;

    /// The tag in which a node of any class is stored.
    static constexpr uint32_t TagId = "Node"_id;
    /// As `InFrame` or `Duration`: the node's life is not limited.
    static constexpr float Unlimited = -1.0f;
    /// As `Layer` or `LayerParent`: none.
    static constexpr int NoLayer = -1;

    /// Raised around `Load` and `Reload`. A timeline raises the end once its children are loaded.
    static NodeEvent& BeginNodeSerialization;
    static NodeEvent& EndNodeSerialization;
    /// Raised with the child after every attach, to whichever parent.
    static NodeEvent& NodeAttached;

    Node();
    /// Copies the properties and shares the user data; the copy has neither parent nor children.
    Node(const Node& other);
    Node& operator=(const Node&) = delete;
    ~Node() override;

    /// Visits the subtree depth first, parents before their children.
    virtual void Accept(INodeVisitor& visitor);
    /// `Clone` with clones of all descendants.
    virtual Ref<Node> CloneTree();
    virtual void Reset();
    /// Adds an entry, in place of the one of the same class if there is one.
    virtual void SetUserData(const Ref<NodeUserdata>& entry);

    // The tree. Attaching does not take a child from its former parent: detach it first.

    /// Puts `child` at the back.
    virtual bool Attach(Node* child);
    /// False when `existing` is not a child.
    virtual bool AttachBefore(Node* existing, Node* child);
    virtual bool AttachAfter(Node* existing, Node* child);
    /// Also true for a node that is not a child.
    virtual bool Detach(Node* child);
    virtual bool DetachAll();
    virtual bool SendToFront();
    virtual bool SendToBack();
    virtual bool SendChildToFront(const Ref<Node>& child);
    virtual bool SendChildToBack(const Ref<Node>& child);

    // The frame

    /// Both as of the last update, with those of the ancestors merged in.
    virtual const Matrix4& GetWorldMatrix() const { return Matrix4::Identity; }
    virtual RealFloat GetOpacity() const { return 1.0f; }
    /// Updates a root by `elapsed` seconds; every timeline below it runs on its own clock.
    virtual void Update(GraphicsDevice& device, const RealFloat& elapsed);
    /// `frame` is the parent timeline's; with `synchronous`, timelines that are `Synchronous` follow it.
    virtual void Update(GraphicsDevice& /*device*/, const RealFloat& /*elapsed*/, const RealFloat& /*frame*/,
                        bool /*synchronous*/)
    {
    }
    /// This node's share, without its children, of the device's render mode: in selection mode, its hit test.
    virtual void Render(GraphicsDevice& /*device*/) {}
    /// Queues the node's draws. A host goes through `GraphicsDevice::DrawSetup`.
    virtual void DrawSetup(GraphicsDevice& device);
    /// Replays one queued draw. The base only applies the draw's viewport.
    virtual void Draw(GraphicsDevice& device, const DrawParams& params, DrawPass::Enum pass);
    /// What `PrefetchDraw` asks for: the node's own members, or, a few draws later, what they point to.
    enum class PrefetchStage : uint8_t { Members, Targets };
    /// Asks the caches for what `Draw` reads, some draws ahead of it. Only a hint; the draw-list replay calls it once
    /// the node's first line is near.
    virtual void PrefetchDraw(PrefetchStage stage) const { static_cast<void>(stage); }

    // Content

    /// Writes the node and all below it. Rounds `InFrame` and `Duration` to whole frames, in the node too.
    virtual bool Save(Serializer& writer);
    /// Reads the tag on which the reader stands. Only a timeline reads children.
    virtual bool Load(Deserializer& reader);
    /// Has the user data refresh itself.
    virtual bool Reload();
    void Emit(MemoryTracer* tracer) override;
    /// The nodes from this one up to `ancestor`, both included. False, with `chain` untouched, when it is not met.
    virtual bool GetParents(Node* ancestor, List<Ref<Node>>& chain);

    // Layout

    virtual Vector3 GetLayoutSize() const { return {}; }
    virtual Vector3 GetLayoutSizeOffset() const { return {}; }
    /// What the class does about a new size offset. Hosts call `SetLayoutSizeOffset`.
    virtual void SetLayoutSizeOffsetOverride(const Vector3& /*offset*/) {}
    virtual Vector3 GetLayoutPosition() const { return {}; }
    virtual Vector3 GetLayoutPositionOffset() const { return {}; }
    virtual void SetLayoutPositionOffset(const Vector3& /*offset*/) {}

protected:
    /// Registers the properties of all classes of the node. Each constructor has already registered those of its own.
    virtual void RegisterProperties();
    virtual void InternalUpdate(GraphicsDevice& /*device*/, const RealFloat& /*elapsed*/, const RealFloat& /*frame*/,
                                bool /*synchronous*/)
    {
    }
    virtual void InternalRender(GraphicsDevice& /*device*/) {}
    virtual void InternalSelect(GraphicsDevice& /*device*/) {}
    virtual bool InternalSave(Serializer& /*writer*/) { return true; }
    virtual bool InternalLoad(Deserializer& /*reader*/) { return true; }

public:
    /// Whether the node lives at its parent timeline's current frame; false without such a parent.
    virtual bool InDuration() const;
    virtual bool InDuration(const RealFloat& frame) const;

    bool Is(NodeKind::Enum kind) const { return (m_kinds & kind) != 0; }

    Node* GetParent() const { return m_parent; }
    /// The sibling that `LayerParent` names (null when there is none), else the parent.
    Node* GetImmediateParent() const;
    const List<Node*>& GetChildren() const { return m_children; }
    Node** ChildBegin() { return m_children.begin(); }
    Node** ChildEnd() { return m_children.end(); }
    /// The work of `DetachAll`, without what a host's subclass adds to it.
    void SafeReleaseAll();

    /// Whether the last update found that the node is to be drawn.
    bool RenderEnabled() const { return m_renderEnabled; }
    /// Clears that, in the whole subtree.
    void ResetRenderEnabled();
    /// Whether a sibling's `LayerParent` names this node.
    bool IsLayerParent() const { return m_isLayerParent; }

    /// The number of animation nodes below this one, modulo 256.
    unsigned GetNumberDescendantAnimationNodes() const { return m_descendantAnimationNodes; }
    /// Adds to that number, here and in every ancestor.
    void UpdateNumberDescedantAnimationNodes(char delta);

    /// The first entry of the user-data chain, or the one of a class; null when there is none.
    NodeUserdata* GetUserData() const { return m_userData.Get(); }
    NodeUserdata* GetUserData(unsigned classHash) const;

    PropertyList& GetPropertyList() { return m_propertyList; }
    unsigned GetPropertyId(const IPropertySerialize* property) const;
    /// Whether the node's `PropertyOverrideCollection` lists the property.
    bool IsPropertyOverridden(const IPropertySerialize* property) const;
    /// Takes over the values of `Node`'s properties and shares the user data. Parent and children stay.
    void CopyNode(const Node& other);

    /// Makes the node larger than its `GetLayoutSize` by `offset`; its children follow by their `LayoutAlignment`.
    void SetLayoutSizeOffset(const Vector3& offset);
    Vector3 GetEffectiveLayoutSize() const { return GetLayoutSize() + GetLayoutSizeOffset(); }

protected:
    void AddKind(NodeKind::Enum kind) { m_kinds |= kind; }
    void SetRenderEnabled(bool enabled) { m_renderEnabled = enabled; }
    /// The parent's frame as the node's own properties see it.
    float ToLocalFrame(float frame) const
    {
        return Duration.GetValue() == Unlimited ? frame : frame - InFrame.GetValue();
    }
    void AcceptChildren(INodeVisitor& visitor);
    void CloneChildrenInto(Node& clone) const;

private:
    friend class Lookahead;
    friend class Timeline;

    /// The index of a child, or -1.
    int FindChild(const Node* child) const;
    bool Insert(Node* child, unsigned index);
    void ReleaseChildren();
    void LeaveParent();
    /// Whether the child at index `layer` has that layer, as the children of authored content do.
    bool HasLayerAtItsIndex(int layer) const;
    bool SaveChildren(Serializer& writer);
    bool SaveUserData(Serializer& writer);
    bool LoadUserData(Deserializer& reader);
    static bool IsUserDataComplete(const Deserializer& reader);

    // What every frame reads comes first, next to the virtual table pointer.
    Node* m_parent = nullptr;
    uint8_t m_kinds = 0;
    uint8_t m_descendantAnimationNodes = 0;
    bool m_renderEnabled = false;
    bool m_isLayerParent = false;

public:
    /// A disabled node is neither updated nor drawn.
    PrimitiveProperty<bool> Enabled{true};
    /// The node's life in its parent timeline: how many frames, and from which.
    RealProperty Duration{Unlimited};
    RealProperty InFrame{Unlimited};

protected:
    PropertyList m_propertyList;

public:
    StringProperty Name;
    /// The node's number among its siblings, and that of the sibling whose transform it follows.
    ExtendedProperty<int> Layer{NoLayer};
    ExtendedProperty<int> LayerParent{NoLayer};
    PrimitiveProperty<lumora::Guid> Guid;
    PrimitiveProperty<Alignment> LayoutAlignment;
    /// What a node stores, in this order, and what its copy takes.
    using Properties =
        PropertyTable<PropertyRow<"Name"_id, &Node::Name>, PropertyRow<"Enabled"_id, &Node::Enabled>,
                      PropertyRow<"InFrame"_id, &Node::InFrame>, PropertyRow<"Duration"_id, &Node::Duration>,
                      PropertyRow<"Layer"_id, &Node::Layer>, PropertyRow<"LayerParent"_id, &Node::LayerParent>,
                      PropertyRow<"Guid"_id, &Node::Guid>, PropertyRow<"LayoutAlignment"_id, &Node::LayoutAlignment>>;
    /// Raised by `SetLayoutSizeOffset`.
    LayoutEvent LayoutSizeOffsetChanged;

private:
    List<Node*> m_children;
    Ref<NodeUserdata> m_userData;
};

} // namespace lumora::zandel
