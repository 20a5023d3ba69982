#pragma once

#include <lumora/scene/nodes/TransformNode.h>

namespace lumora::zandel {

/// Stands in content for another timeline file.
///
/// When a link that was loaded is attached, it loads that file, then and there, and the timeline takes its place with
/// its name, timing, transform and user data. The link stays when the file does not load, when the host answers true to
/// `HostQuery::SkipLinkLoading`, and in TOOL mode, so that a tool saves it again.
///
/// One load follows links some 250 files deep, and until they add up to 65,536 links, 262,144 nodes or 1 GiB of files.
/// The links beyond that stay too, each with an error in the trace.
class ZANDEL_API LinkNode : public TransformNode {
    ZANDEL_REFLECT(LinkNode, TransformNode)

public:
    LinkNode();
    /// The copy does not resolve by itself.
    LinkNode(const LinkNode& other);
    ~LinkNode() override;

    void Emit(MemoryTracer* tracer) override;

    /// Hears the first attach, of any node, after the link was loaded, and resolves the link when that is its own.
    void OnNodeAttached(Node* node);
    /// Puts the file's timeline in the link's place, which destroys a link that only its parent held. False without a
    /// parent, for a file that does not load, and for one that is being resolved further up.
    bool Resolve();

    /// The file, below `GetChunkFileFolderPath()`.
    StringProperty FilePath;
    using Properties = PropertyTable<PropertyRow<"FilePath"_id, &LinkNode::FilePath>>;

protected:
    void RegisterProperties() override;
    bool InternalLoad(Deserializer& reader) override;

private:
    void RegisterLinkProperties();
};

} // namespace lumora::zandel
