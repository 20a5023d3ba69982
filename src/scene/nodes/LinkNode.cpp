/*
 * Replaces a link node by the timeline stored in the file it names. Loading a link only subscribes
 * it to NodeAttached; once Node::Insert reports the link itself as attached, Resolve loads the
 * file and swaps the timeline in.
 */
#include <lumora/scene/nodes/LinkNode.h>

#include "scene/nodes/LoadScope.h"

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/Path.h>
#include <lumora/zandel.h>

namespace lumora::zandel {

namespace {

/// The one class of user data that a linked timeline keeps when it takes over the link's.
constexpr uint32_t KeptUserdataClass = "NodeUserdata"_id;

Ref<Timeline> LoadLinkedTimeline(const String& path)
{
    constexpr bool Prepare = true, ApplyLayout = true;
    // Has to stay open while LoadTimeline runs, so that links inside the file find this one
    // further up the chain.
    LoadScope scope;
    return scope.FollowLink(path) ? LoadTimeline(path, {}, Prepare, ApplyLayout) : nullptr;
}

} // namespace

LinkNode::LinkNode()
{
    RegisterLinkProperties();
}

LinkNode::LinkNode(const LinkNode& other) : TransformNode(other)
{
    Properties::Copy(*this, other);
    RegisterLinkProperties();
}

LinkNode::~LinkNode()
{
    // A link that was loaded but never saw an attachment is still subscribed, and the event
    // outlives it.
    NodeAttached.Unsubscribe(this, &LinkNode::OnNodeAttached);
}

void LinkNode::RegisterProperties()
{
    TransformNode::RegisterProperties();
    RegisterLinkProperties();
}

void LinkNode::RegisterLinkProperties()
{
    Properties::Register(*this, m_propertyList);
}

void LinkNode::Emit(MemoryTracer* tracer)
{
    TransformNode::Emit(tracer);
    tracer->EmitTag(LinkNode::GetClassName(), TagType::ClassName);
}

bool LinkNode::InternalLoad(Deserializer& reader)
{
    if (!TransformNode::InternalLoad(reader))
        return false;

    // Resolving has to wait, because the timeline needs a parent to go into. Subscribing last
    // means a failed load leaves no subscription.
    NodeAttached.Subscribe(this, &LinkNode::OnNodeAttached);
    return true;
}

void LinkNode::OnNodeAttached(Node* node)
{
    // The event is shared by all nodes, and the first attachment ends the subscription, whichever
    // node it concerns. So a link resolves only if it is the next node attached after its load.
    NodeAttached.Unsubscribe(this, &LinkNode::OnNodeAttached);
    if (GetHostInterface() && !QueryHost(HostQuery::SkipLinkLoading) && node == this)
        Resolve();
}

bool LinkNode::Resolve()
{
    if (!GetParent())
        return false;

    // The parent's reference, which goes with the link's place, may be the last.
    const Ref<LinkNode> self(this);

    DebugTrace(TraceLevel::Info, "Resolving link to: %s\n", FilePath.GetValue());
    const Ref<Timeline> timeline = LoadLinkedTimeline(ConcatenatePaths(GetChunkFileFolderPath(), FilePath));
    // Loading raises events, whose subscribers may have moved the link.
    Node* parent = GetParent();
    if (!timeline || !parent)
        return false;

    // Done before CopyTransform, so that the entry is in the link's list when the timeline takes
    // that over. A missing entry changes nothing.
    SetUserData(timeline->GetUserData(KeptUserdataClass));
    timeline->CopyTransform(*this);
    // The link marks the place until the timeline is in: A, link, B becomes A, timeline, link, B
    // and then A, timeline, B. If attaching fails, the link stays.
    return parent->AttachBefore(this, timeline.Get()) && parent->Detach(this);
}

} // namespace lumora::zandel
