#include <lumora/scene/nodes/LinkNode.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/FileSystem.h>
#include <lumora/foundation/io/Path.h>
#include <lumora/zandel.h>

namespace lumora::zandel {

namespace {

/// The one class of user data that a linked timeline keeps when it takes over the link's.
constexpr uint32_t KeptUserdataClass = "NodeUserdata"_id;

/// A linked file that is being loaded. Those of a thread form a chain on its stack.
class OpenLink {
public:
    explicit OpenLink(const String& path) : m_path(path), m_outer(std::exchange(gtl_innermost, this)) {}
    ~OpenLink() { gtl_innermost = m_outer; }
    OpenLink(const OpenLink&) = delete;
    OpenLink& operator=(const OpenLink&) = delete;

    /// Whether the file is already being loaded further up, however its path is spelled there.
    bool ClosesCycle() const
    {
        for (const OpenLink* outer = m_outer; outer; outer = outer->m_outer) {
            if (IsSameFile(outer->m_path, m_path))
                return true;
        }
        return false;
    }

private:
    static inline thread_local const OpenLink* gtl_innermost = nullptr;

    String m_path;
    const OpenLink* m_outer;
};

Ref<Timeline> LoadLinkedTimeline(const String& path)
{
    const OpenLink link(ConvertNativeFilePath(path));
    if (link.ClosesCycle()) {
        Trace(TraceLevel::Error, "LinkNode: %s links to itself.\n", path);
        return nullptr;
    }
    return LoadTimeline(path, {}, true, true);
}

} // namespace

LinkNode::LinkNode()
{
    RegisterLinkProperties();
}

LinkNode::LinkNode(const LinkNode& other) : TransformNode(other), FilePath(other.FilePath)
{
    RegisterLinkProperties();
}

LinkNode::~LinkNode()
{
    NodeAttached.Unsubscribe(this, &LinkNode::OnNodeAttached);
}

void LinkNode::RegisterProperties()
{
    TransformNode::RegisterProperties();
    RegisterLinkProperties();
}

void LinkNode::RegisterLinkProperties()
{
    m_propertyList.Register("FilePath"_id, &FilePath);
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

    NodeAttached.Subscribe(this, &LinkNode::OnNodeAttached);
    return true;
}

void LinkNode::OnNodeAttached(Node* node)
{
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

    SetUserData(timeline->GetUserData(KeptUserdataClass));
    timeline->CopyTransform(*this);
    return parent->AttachBefore(this, timeline.Get()) && parent->Detach(this);
}

} // namespace lumora::zandel
