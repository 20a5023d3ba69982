#pragma once

#include <lumora/foundation/core/List.h>

namespace lumora::zandel {

/// An entry of a tree whose entries lie in one array. The links let it be built without allocating and walked
/// without recursion, however deep it is.
template <class T>
struct TreeNode {
    T value{};
    TreeNode* parent = nullptr;
    TreeNode* firstChild = nullptr;
    TreeNode* nextSibling = nullptr;
};

/// A tree of such entries: the store holds one entry each and keeps its room when the tree is built again; the roots
/// are those of them without a parent.
template <class T>
struct Tree {
    List<TreeNode<T>> store;
    List<TreeNode<T>*> roots;
};

} // namespace lumora::zandel
