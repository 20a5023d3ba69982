// Loading and reloading a timeline with its children.

#include <lumora/scene/timeline/Timeline.h>

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/effects/Effect.h>
#include <lumora/render/effects/Mask.h>

namespace lumora::zandel {

namespace {

Timeline* FindByGuid(const List<Ref<Timeline>>& timelines, const Guid& guid)
{
    for (const Ref<Timeline>& timeline : timelines) {
        if (timeline && timeline->Guid.GetValue() == guid)
            return timeline.Get();
    }
    return nullptr;
}

} // namespace

/// Makes a node for each child tag of a known class and hands it to `adopt`, with the reader on that tag.
template <class Function>
bool Timeline::LoadChildren(Deserializer& reader, Function adopt)
{
    ChildNodes tags(reader, TagId);
    bool intact = !tags.WasTooDeep();

    BeginNodeUpdate();
    while (intact && tags.Next()) {
        uint32_t type = 0;
        intact = reader.ReadAttribute(zandelNodeHashValue::Type, type);
        if (const Ref<Node> child = intact ? ClassFactory::Instance()->Create<Node>(type) : nullptr)
            adopt(*child);
    }
    EndNodeUpdate();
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

    bool loadedAll = true;
    const auto adopt = [&](Node& child) {
        if (child.Load(reader)) {
            Attach(FindLinkTarget(child, linked));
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

    const bool loaded = TransformNode::Load(reader);

    CopyPlacement(before);
    m_masks = std::move(masks);
    m_effects = std::move(effects);
    return loaded;
}

Node* Timeline::FindLinkTarget(Node& child, const List<Ref<Timeline>>& linked)
{
    Timeline* target = child.GetClassHash() == "LinkNode"_id ? FindByGuid(linked, child.Guid) : nullptr;
    if (!target)
        return &child;

    // The link's masks and effects went to the timeline when the link was first resolved.
    if (child.Is(NodeKind::Transform))
        target->CopyPlacement(static_cast<TransformNode&>(child));
    return target;
}

} // namespace lumora::zandel
