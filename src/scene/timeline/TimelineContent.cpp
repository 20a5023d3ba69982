// Loading and reloading a timeline with its children.

#include <lumora/scene/timeline/Timeline.h>

#include "scene/nodes/LoadScope.h"
#include "scene/timeline/NodeUpdateBatch.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/effects/Effect.h>
#include <lumora/render/effects/Mask.h>
#include <lumora/scene/nodes/LinkNode.h>

#include <array>
#include <bit>
#include <map>

namespace lumora::zandel {

namespace {

bool AllHaveTypes(Deserializer& reader, uint32_t tagId)
{
    for (ChildNodes tags(reader, tagId); tags.Next();) {
        if (uint32_t type = 0; !reader.ReadAttribute(zandelNodeHashValue::Type, type))
            return false;
    }
    return true;
}

} // namespace

/// The timelines that a reload puts back in the places of their links.
class Timeline::LinkTargets {
public:
    explicit LinkTargets(const List<Ref<Timeline>>& timelines)
    {
        for (const Ref<Timeline>& timeline : timelines) {
            if (timeline)
                m_unused.emplace(GetKey(*timeline), timeline.Get());
        }
    }

    /// The timeline that takes the place of `child`, else `child` itself.
    Node* Substitute(Node& child)
    {
        if (child.GetClassHash() != LinkNode::s_ClassNameHash)
            return &child;

        const Key key = GetKey(child);
        const auto first = m_unused.lower_bound(key);
        if (first == m_unused.end() || first->first != key)
            return &child;

        // The link's masks and effects went to the timeline when the link was first resolved.
        Timeline* target = m_unused.extract(first).mapped();
        if (child.Is(NodeKind::Transform))
            target->CopyPlacement(static_cast<TransformNode&>(child));
        return target;
    }

private:
    using Key = std::array<uint64_t, 2>;

    static Key GetKey(const Node& node) { return std::bit_cast<Key>(node.Guid.GetValue()); }

    /// Timelines of one `Guid` keep their order.
    std::multimap<Key, Timeline*> m_unused;
};

bool Timeline::IsLoadable(Deserializer& reader)
{
    return IsUserDataComplete(reader) && AllHaveTypes(reader, Effect::TagId) && AllHaveTypes(reader, TagId);
}

/// Makes a node for each child tag of a known class and hands it to `adopt`, with the reader on that tag.
template <class Function>
bool Timeline::LoadChildren(Deserializer& reader, Function adopt)
{
    LoadScope scope;
    ChildNodes tags(reader, TagId);
    bool intact = !tags.WasTooDeep();
    // Grown child by child, the list would leave a trail of freed blocks, and the small allocations of the nodes that
    // follow would fill them, far from their nodes: a frame would find the data of each node scattered. The count is
    // of tags that are there, so it is bounded by the file.
    if (const unsigned wanted = m_children.GetCount() + reader.GetNodeCount(TagId);
        intact && wanted > m_children.GetCapacity())
        m_children.Reserve(wanted, ReserveMode::Exact);

    const NodeUpdateBatch batch(*this);
    while (intact && tags.Next()) {
        scope.CountNode();
        uint32_t type = 0;
        intact = reader.ReadAttribute(zandelNodeHashValue::Type, type);
        if (const Ref<Node> child = intact ? ClassFactory::Instance()->Create<Node>(type) : nullptr)
            adopt(*child);
    }
    return intact;
}

bool Timeline::Load(Deserializer& reader)
{
    if (!TransformNode::Load(reader))
        return false;

    List<Marker>& markers = Markers.GetValue();
    markers.Reserve(markers.GetCount(), ReserveMode::Exact);

    const auto adopt = [&](Node& child) {
        if (child.Load(reader))
            Attach(&child);
    };
    if (!LoadChildren(reader, adopt))
        return false;

    EndNodeSerialization(this);
    return !Deformable || DeformableLoad();
}

bool Timeline::Reload()
{
    if (!Node::Reload())
        return false;

    for (unsigned i = 0; i < m_children.GetCount(); ++i)
        m_children[i]->Reload();
    EndNodeSerialization(this);
    return true;
}

bool Timeline::Reload(Deserializer& reader, Node* parent, List<Ref<Timeline>> linked)
{
    if (!LoadInPlace(reader))
        return false;
    m_parent = parent;

    LinkTargets targets(linked);
    bool loadedAll = true;
    const auto adopt = [&](Node& child) {
        if (child.Load(reader)) {
            Attach(targets.Substitute(child));
        } else {
            Trace(TraceLevel::Error, "Fail to load a Node!\n");
            loadedAll = false;
        }
    };
    if (!LoadChildren(reader, adopt))
        return false;

    EndNodeSerialization(this);
    return loadedAll;
}

bool Timeline::LoadInPlace(Deserializer& reader)
{
    Timeline before;
    before.CopyPlacement(*this);
    List<Ref<Mask>> masks = std::move(m_masks);
    List<Ref<Effect>> effects = std::move(m_effects);
    // Loading adds to the controllers that are there, and a save writes the oldest.
    Frozen.CopyFrom(BaseAnimatedProperty<bool>(Frozen.GetValue()));

    const bool loaded = TransformNode::Load(reader);

    CopyPlacement(before);
    m_masks = std::move(masks);
    m_effects = std::move(effects);
    return loaded;
}

} // namespace lumora::zandel
