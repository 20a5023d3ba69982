#pragma once

#include <lumora/foundation/core/Prefetch.h>
#include <lumora/render/sprites/RenderableNode.h>

namespace lumora::zandel {

/// Keeps a pass over many children from waiting for memory.
///
/// A large scene does not fit into the caches, and a pass reads too little of each node for the processor to guess what
/// comes next. So the pass asks for that itself, some nodes ahead, and in stages: a pointer can only be followed once
/// an earlier stage has fetched it. These are only hints: a pass that strays from the order is merely slower.
class Lookahead {
public:
    /// Nodes count themselves: while there are few, they stay in the caches and hints would only cost time.
    static void CountNodes(int change) { s_nodeCount.fetch_add(change, std::memory_order_relaxed); }

    static bool IsWorthwhile(const List<Node*>& children)
    {
        return children.GetCount() > Stage && s_nodeCount.load(std::memory_order_relaxed) > CachedNodes;
    }

    /// Before each child's update at the parent's `frame`, when `done` children are updated, from the first on.
    static void BeforeUpdate(const List<Node*>& children, unsigned done, float frame)
    {
        Advance(done, [&](unsigned position) {
            if (const Node* node = At(children, position + NodeDistance))
                Prefetch(node, GetOffset(*node, node->m_propertyList) + PropertyList::UpdateStateSize);
            if (const auto* node = AsShown<TransformNode>(At(children, position + MatrixDistance), NodeKind::Transform))
                PrefetchMembers(node->m_transformDirty, node->m_localMatrix, SubclassUpdateStateSize);
            if (const auto* node =
                    AsShown<TransformNode>(At(children, position + ControllerDistance), NodeKind::Transform))
                node->m_propertyList.PrefetchControllers();
            if (const auto* node = AsShown<TransformNode>(At(children, position + SampleDistance), NodeKind::Transform))
                node->m_propertyList.PrefetchSamples(node->ToLocalFrame(frame));
        });
    }

    /// Before each child's draw set-up, when `done` children are set up, from the last on.
    static void BeforeDrawSetup(const List<Node*>& children, unsigned done)
    {
        Advance(done, [&](unsigned position) {
            const unsigned index = children.GetCount() - 1 - position;
            if (const Node* node = At(children, index - NodeDistance))
                Prefetch(node, GetOffset(*node, node->Enabled));
            if (const auto* node =
                    AsShown<RenderableNode>(At(children, index - DrawStateDistance), NodeKind::Renderable)) {
                PrefetchMembers(node->m_transformDirty, node->TwoDimension);
                PrefetchMembers(node->m_renderObject, node->MaterialInstance, SubclassDrawStateSize);
            }
            if (const auto* node =
                    AsShown<RenderableNode>(At(children, index - MaterialValueDistance), NodeKind::Renderable))
                node->MaterialInstance.PrefetchValues();
        });
    }

private:
    /// About as many nodes as a processor core keeps near.
    static constexpr int CachedNodes = 2000;
    /// How many nodes take about as long as one read from memory.
    static constexpr unsigned Stage = 3;
    /// How far ahead each stage reads: the node itself first, then what the node points to.
    static constexpr unsigned NodeDistance = 4 * Stage;
    static constexpr unsigned MatrixDistance = 3 * Stage;
    static constexpr unsigned ControllerDistance = 2 * Stage;
    static constexpr unsigned SampleDistance = Stage;
    static constexpr unsigned DrawStateDistance = 5 * Stage / 2;
    static constexpr unsigned MaterialValueDistance = Stage;
    static constexpr unsigned Reach = NodeDistance;

    /// A renderable node begins with its culling flag, and its subclasses with what decides their passes.
    static constexpr size_t SubclassUpdateStateSize = 8;
    static constexpr size_t SubclassDrawStateSize = 40;

    /// Ahead of the first child it runs up, from positions below 0, which wrap around.
    template <class Step>
    static void Advance(unsigned done, Step step)
    {
        for (unsigned position = done == 0 ? -Reach : done; position != done + 1; ++position)
            step(position);
    }

    static const Node* At(const List<Node*>& children, unsigned index)
    {
        return index < children.GetCount() ? children[index] : nullptr;
    }

    /// Going by the last update.
    template <class T>
    static const T* AsShown(const Node* node, NodeKind::Enum kind)
    {
        return node && node->RenderEnabled() && node->Is(kind) ? static_cast<const T*>(node) : nullptr;
    }

    template <class Member>
    static size_t GetOffset(const Node& node, const Member& member)
    {
        return reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&node);
    }

    static inline std::atomic<int> s_nodeCount = 0;
};

} // namespace lumora::zandel
