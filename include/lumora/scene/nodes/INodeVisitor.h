#pragma once

#include <lumora/foundation/core/Export.h>

namespace lumora::zandel {

class Camera;
class Node;
class Timeline;
class TransformNode;

/// A host's walk over a scene: `Node::Accept` calls, for each node, the one entry that fits it most closely.
class ZANDEL_API INodeVisitor {
public:
    virtual void Visit(Node* node) = 0;
    virtual void Visit(TransformNode* node) = 0;
    virtual void Visit(Camera* camera) = 0;
    virtual void Visit(Timeline* timeline) = 0;

    virtual ~INodeVisitor() = default;
};

} // namespace lumora::zandel
