#pragma once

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

} // namespace lumora::zandel
