#pragma once

#include <lumora/foundation/io/AssetFile.h>

namespace rapidxml {
template <class Ch>
class xml_node;
}

// A layout file mirrors a timeline's tree, and gives its nodes their `LayoutAlignment` and `Highlight`:
//
//     <layout>
//       <Timeline name="home">
//         <Sprite name="icon" halign="center" valign="stretch" highlight="FF000080"/>
//       </Timeline>
//     </layout>
//
// An element names its node's class or a registered base of it, or is "Node". "halign" is "left", "center", "right" or
// "stretch"; "valign" is "top", "center", "bottom" or "stretch"; one that is absent resets its axis. Elements and
// children are paired in order, and the surplus of either is ignored.

namespace lumora::zandel {

class Node;
class Timeline;

/// The ".zdllayout" of a timeline file's name, in the folder of the setting "LayoutFileLocation" or else beside it.
ZANDEL_API String GetLayoutPath(const String& timelinePath);

/// Applies the layout that goes with a timeline file. It is looked for on disk and then among `assets`, and once more
/// under its name in lower case. False when there is none or it does not fit; the nodes before the misfit stay changed.
ZANDEL_API bool LoadLayout(JavaAssetManager assets, const String& timelinePath, Timeline* timeline);

/// Checks an element against a node, applies its attributes, and goes on with the children of both.
ZANDEL_API bool ValidateAndLoad(Node* node, rapidxml::xml_node<char>* element);

} // namespace lumora::zandel
