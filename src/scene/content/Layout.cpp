/*
 * Finds the XML layout that belongs to a timeline and applies its alignments and highlight colours
 * to the timeline's nodes. LoadLayout builds the path, opens a file or an asset, reads it whole
 * and hands the text to the parser; ValidateAndLoad then walks nodes and elements side by side,
 * matching them by position and checking name and class at each step. Nodes are changed during the
 * walk, so a mismatch found late leaves the earlier changes in place.
 */
#include <lumora/scene/content/Layout.h>

#include "foundation/xml/XmlDocument.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/AssetFileMapStream.h>
#include <lumora/foundation/io/FileStream.h>
#include <lumora/foundation/io/FileSystem.h>
#include <lumora/foundation/io/Path.h>
#include <lumora/foundation/strings/Character.h>
#include <lumora/scene/settings/PropertyManager.h>
#include <lumora/scene/timeline/Timeline.h>

#include <charconv>

namespace lumora::zandel {

namespace {

constexpr char16_t LayoutExtension[] = u".zdllayout";
constexpr std::string_view RootElementName = "layout";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

/// Each report repeats the whole colour text, so a long one would take quadratic time.
constexpr unsigned MaxReportedCharacters = 32;

String ToLowerCase(const String& text)
{
    String lower = String::Empty();
    // DecodeChar moves index past the character it reads, which is why the loop has no step of its
    // own.
    for (int index = 0; index < text.GetLength();)
        lower.Append(LowerCase(text.DecodeChar(index)));
    return lower;
}

ScopedPointer<Stream> OpenFile(const String& path)
{
    ScopedPointer<IFileStream> file(CreateFileStream());
    // Detach passes ownership to the result; after a failed open the stream stays with file and is
    // deleted on return.
    return ScopedPointer<Stream>(file->Open(path, FileMode::Read) ? file.Detach() : nullptr);
}

/// Without an asset manager the stream says so itself, as an error.
ScopedPointer<Stream> OpenAsset(const JavaAssetManager& assets, String path)
{
    // Assets are looked up by relative path, so leading characters are dropped until the path is
    // no longer absolute.
    while (IsAbsolutePath(path))
        path = path.Substring(1);

    ScopedPointer<IAssetFileMapStream> asset(CreateAssetFileMapStream());
    asset->SetAssetManager(assets);
    return ScopedPointer<Stream>(asset->Open(path) ? asset.Detach() : nullptr);
}

ScopedPointer<Stream> OpenLayout(const JavaAssetManager& assets, const String& path)
{
    // A file on disk takes precedence over an asset, so a packaged layout can be overridden
    // without touching the package.
    ScopedPointer<Stream> stream = FileExists(path) ? OpenFile(path) : OpenAsset(assets, path);
    if (!stream)
        DebugTrace(TraceLevel::Debug, "LoadLayout: Failed to open XML file %s\n", path);
    return stream;
}

bool ApplyLayoutText(std::string_view text, Timeline& timeline)
{
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());

    XmlDocument document;
    // The nodes belong to document, so the layout has to be applied before this function returns.
    const XmlNode* layout = document.Parse(text) ? document.GetTop().first_node() : nullptr;
    if (!layout || GetXmlName(*layout) != RootElementName) {
        Trace(TraceLevel::Error, "LoadLayout: Invalid layout xml file.\n");
        return false;
    }

    XmlNode* root = layout->first_node();
    // Exactly one child is accepted: an empty layout and one with two timelines fail alike.
    if (!root || root->next_sibling()) {
        Trace(TraceLevel::Error, "LoadLayout: Missing or wrong number of root Timelines.\n");
        return false;
    }
    return ValidateAndLoad(&timeline, root);
}

bool ApplyLayoutStream(Stream& stream, const String& path, Timeline& timeline)
{
    const unsigned int length = stream.GetLength();
    // With nothrow a failed allocation gives null, which is reported below. A length of zero still
    // gives a non-null array, so an empty file goes on to be reported as a failed read.
    const ScopedPointer<unsigned char[]> bytes(new (std::nothrow) unsigned char[length]);
    if (!bytes) {
        Trace(TraceLevel::Error, "LoadLayout: Failed to allocate buffer for file %s\n", path);
        return false;
    }

    const unsigned int count = stream.Read(bytes.Get(), length);
    if (count == 0) {
        Trace(TraceLevel::Error, "LoadLayout: Failed to read buffer for file %s\n", path);
        return false;
    }
    // The bytes have no terminating zero, so the text is bounded by count, the number actually
    // read.
    return ApplyLayoutText({reinterpret_cast<const char*>(bytes.Get()), count}, timeline);
}

bool IsOfElementClass(const Node& node, const XmlNode& element)
{
    // The base of all nodes is not registered, since content cannot make one.
    const std::string_view className = GetXmlName(element);
    // The element name "Node" therefore matches a node of whatever class.
    return className == "Node" ||
           node.IsKindOf(ClassFactory::Instance()->GetRegisteredTypeByName(String::FromUtf8(className)));
}

bool Validate(const Node& node, const XmlNode& element)
{
    // The name is required even where position alone would identify the node, because it shows
    // that the layout still fits the timeline's tree.
    const XmlAttribute* name = element.first_attribute("name");
    if (!name) {
        Trace(TraceLevel::Error, "Could not find name attribute for xml node %s\n", element.name());
        return false;
    }

    const String& nodeName = node.Name;
    if (String::FromUtf8(GetXmlValue(*name)).GetView() != nodeName.GetView()) {
        Trace(TraceLevel::Error, "Name %s in xml node does not match name %s of zandel node\n", name->value(),
              nodeName);
        return false;
    }

    if (!IsOfElementClass(node, element)) {
        Trace(TraceLevel::Error, "Type mismatch for xml node named %s, type %s to zandel node\n", name->value(),
              element.name());
        return false;
    }
    return true;
}

/// `farEdge` is the axis's word for `GenericAlignment::Far`.
GenericAlignment::Enum ParseAlignment(const XmlAttribute* attribute, std::string_view farEdge)
{
    const std::string_view text = attribute ? GetXmlValue(*attribute) : std::string_view();
    if (text == "center")
        return GenericAlignment::Center;
    if (text == "stretch")
        return GenericAlignment::Stretch;
    // Whatever is not recognized counts as Near, a missing attribute included. "left" and "top"
    // thus need no case of their own, and "right" given for valign is Near too, since farEdge is
    // "bottom" there.
    return text == farEdge ? GenericAlignment::Far : GenericAlignment::Near;
}

/// RRGGBBAA in hexadecimal digits. A component that lacks either of its digits is 1.
Color ParseColor(const XmlAttribute& attribute)
{
    constexpr int Base = 16;
    constexpr float Full = 255.0f;

    List<unsigned char> digits;
    unsigned strangers = 0;
    // The loop variable is a reference so that its address lies in the text and from_chars sees
    // exactly one character. Both letter cases are accepted. Other characters are reported and
    // skipped, so "#FF8000" gives the same digits as "FF8000".
    for (const char& character : GetXmlValue(attribute)) {
        unsigned char digit = 0;
        if (std::from_chars(&character, &character + 1, digit, Base).ec == std::errc())
            digits.Add(digit);
        else if (strangers++ < MaxReportedCharacters)
            Trace(TraceLevel::Error, "Unrecognized character in string %s\n", attribute.value());
    }

    // For "FF8000" there are six digits: component(1) joins 8 and 0 into 128, about 0.502, while
    // component(3) would need digit 7 and so becomes 1, fully opaque. With five digits the third
    // component is 1 as well, because its low digit is missing.
    const auto component = [&](unsigned index) {
        const unsigned high = 2 * index, low = high + 1;
        return low < digits.GetCount() ? static_cast<float>(Base * digits[high] + digits[low]) / Full : 1.0f;
    };
    return {component(0), component(1), component(2), component(3)};
}

void ApplyAttributes(Node& node, const XmlNode& element)
{
    // Both axes are written even when the element names neither, which resets the node to Near.
    // The highlight below differs: when it is absent or empty, the node keeps the one it has.
    node.LayoutAlignment = Alignment{.x = ParseAlignment(element.first_attribute("halign"), "right"),
                                     .y = ParseAlignment(element.first_attribute("valign"), "bottom")};

    const XmlAttribute* highlight = element.first_attribute("highlight");
    TransformNode* transform = zandel_cast<TransformNode>(&node);
    if (transform && highlight && highlight->value_size() != 0)
        transform->Highlight = ParseColor(*highlight);
}

} // namespace

String GetLayoutPath(const String& timelinePath)
{
    const String& key = PropertyManager::LAYOUT_FILE_LOCATION;
    const String ownFolder = GetFilePath(timelinePath);
    DebugTrace(TraceLevel::Debug, "In GetLayoutPath, strZandelPath is '%s'.\n", timelinePath);
    DebugTrace(TraceLevel::Debug, "In GetLayoutPath, PropertyManager::LAYOUT_FILE_LOCATION is '%s'.\n", key);
    DebugTrace(TraceLevel::Debug, "In GetLayoutPath, strPath is '%s'.\n", ownFolder);

    // The timeline's own folder is the default, used when the property has no value. A timeline
    // "ui/Main.x" then leads to "Main.zdllayout" in "ui".
    const String folder = PropertyManager::GetPropertyManager()->GetProperty<String>(key, ownFolder);
    return ConcatenatePaths(folder, GetFileNameLessExtension(timelinePath) + LayoutExtension);
}

bool LoadLayout(JavaAssetManager assets, const String& timelinePath, Timeline* timeline)
{
    if (!timeline)
        return false;

    String path = GetLayoutPath(timelinePath);
    ScopedPointer<Stream> stream = OpenLayout(assets, path);
    // The second attempt is made only when lower case would change the file name, since otherwise
    // the same path would be opened twice. Only the name is lowered and the folder keeps its case.
    // Reassigning path makes later messages name the file really in use.
    if (!stream && GetFileName(path) != ToLowerCase(GetFileName(path))) {
        path = GetLayoutPath(GetFilePath(timelinePath) + ToLowerCase(GetFileName(timelinePath)));
        stream = OpenLayout(assets, path);
    }
    return stream && ApplyLayoutStream(*stream, path, *timeline);
}

bool ValidateAndLoad(Node* node, XmlNode* element)
{
    // In the recursion this test also covers a null child, and a single false ends the walk at
    // every level above.
    if (!node || !element || !Validate(*node, *element))
        return false;
    ApplyAttributes(*node, *element);

    const List<Node*>& children = node->GetChildren();
    XmlNode* childElement = element->first_node();
    // The walk ends with the shorter of the two lists and that is no error: with three children
    // and two elements, the third child and its subtree keep their values.
    for (unsigned i = 0; i < children.GetCount() && childElement; ++i, childElement = childElement->next_sibling()) {
        if (!ValidateAndLoad(children[i], childElement))
            return false;
    }
    return true;
}

} // namespace lumora::zandel
