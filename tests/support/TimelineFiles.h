#pragma once

#include "support/ContentBytes.h"

/// Whole timeline files, laid out by hand.
///
///     TimelineFile(NodeTag("Timeline", u"root", NodeTag("Null", u"child", PositionTag(1, 2, 3))))
namespace lumora::test::content {

/// A node with its "Name"; `records` are its other properties and its children.
inline Bytes NodeTag(std::string_view type, std::u16string_view name, const Bytes& records = {})
{
    return Tag("Node", type, PropertyTag("Name", Utf16(name)) + records);
}

inline Bytes PositionTag(float x, float y, float z)
{
    return PropertyTag("Position", Raw(x, y, z));
}

/// Makes a timeline loop from frame 0 to `duration`, whatever its parent's frame.
inline Bytes OwnClockTags(float duration)
{
    return PropertyTag("TimelineInFrame", Raw(0.0f)) + PropertyTag("Duration", Raw(duration)) +
           PropertyTag("Synchronous", Raw(false));
}

inline Bytes LinkTag(std::u16string_view name, std::u16string_view file, const Bytes& records = {})
{
    return NodeTag("LinkNode", name, PropertyTag("FilePath", Utf16(file)) + records);
}

/// A sound-clip library, the plainest kind of resource, with one clip.
inline Bytes ClipLibraryTag(uint32_t id, const Bytes& waveform)
{
    return Tag("SoundClipLibrary",
               Tag("Type", "SoundClip", PropertyTag("Waveform", waveform) + PropertyTag("ID", Raw(id))));
}

inline Bytes TimelineFile(const Bytes& rootNode, const Bytes& libraries = {})
{
    return File(Tag("Root", WithAllLibraries(libraries) + Tag("Nodes", rootNode)));
}

inline Bytes LibraryFile(const Bytes& libraries = {})
{
    return File(Tag("Root", WithAllLibraries(libraries)));
}

} // namespace lumora::test::content
