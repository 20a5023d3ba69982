/*
 * Builds material content as bytes in memory and loads it through the real `Material` reader.
 * Attributes nest in tags: the peer helpers make links, the block helpers wrap them with a name,
 * and `MaterialTag` joins the blocks with the position and colour links into what `LoadMaterial`
 * takes. A link names its block by the hash of the string that the block tag stores as text, so
 * both ends must be spelt alike.
 */
#pragma once

#include "support/ContentBytes.h"
#include "support/EngineTest.h"
#include "support/StringPrinters.h"

#include <lumora/material/blocks/MaterialBlocks.h>
#include <lumora/material/graph/MaterialProperty.h>
#include <lumora/material/library/MaterialBuilders.h>
#include <lumora/scene/content/LibraryManager.h>

#include <string>

namespace lumora::test {

using namespace zandel;
using namespace content;

inline MaterialLibrary& Materials()
{
    // Asks for the current library on each call, so after a switch of library set, a reference
    // kept from before still names the old one.
    return *LibraryManager::Instance()->GetCurrentMaterialLibrary();
}

inline std::string GetNames(const List<MaterialBlock*>& blocks)
{
    std::string names;
    for (const MaterialBlock* block : blocks)
        names += (names.empty() ? "" : " ") + ToStdString(block->GetName());
    return names;
}

// Materials in content, laid out by hand

inline Bytes Identity(const std::string& name, bool persistent = false)
{
    // Each char widens to one UTF-16 unit, so names must be ASCII.
    return Attribute("Name", Utf16(std::u16string(name.begin(), name.end()))) +
           Attribute("PersistentProperties", Raw(persistent));
}

/// `type` is the class's name without "MaterialBlock_".
inline Bytes BlockTag(const std::string& type, const std::string& name, const Bytes& records = {},
                      bool persistent = false)
{
    return Tag("MaterialBlock", "MaterialBlock_" + type, Identity(name, persistent) + records);
}

inline Bytes Peer(std::string_view block, std::string_view output)
{
    return Attribute("PeerID", Raw(Hash(block))) + Attribute("PeerOutputID", Raw(Hash(output)));
}

inline Bytes InputTag(std::string_view input, std::string_view block, std::string_view output = "Variable_Out")
{
    return Tag("MaterialInput", Attribute("InputID", Raw(Hash(input))) + Peer(block, output));
}

inline Bytes ChooserTag(const std::string& name, const Bytes& first, const Bytes& second, bool persistent = false)
{
    // `first` feeds Choice0_In and `second` Choice1_In; both are bare peer attributes, as `Peer`
    // returns them.
    const Bytes inputs = Tag("MaterialInput", Attribute("InputID", Raw(Hash("Choice0_In"))) + first) +
                         Tag("MaterialInput", Attribute("InputID", Raw(Hash("Choice1_In"))) + second);
    return BlockTag("Chooser<Vector4>", name, inputs, persistent);
}

inline Bytes MaterialTag(uint32_t id, const Bytes& blocks, const Bytes& position, const Bytes& color)
{
    return Tag("Material", "Material",
               PropertyTag("ID", Raw(id)) + blocks + Tag("Position_In", position) + Tag("Color_In", color));
}

/// Empty when it does not load. Either way the reader must end where it began.
inline Ref<Material> LoadMaterial(const Bytes& tag)
{
    const auto reader = Open(tag);
    const auto material = MakeRef<Material>();
    const bool loaded = material->Load(*reader);
    // EXPECT, since ASSERT can only be used in a void function.
    EXPECT_EQ(reader->GetDepth(), 1u);
    EXPECT_EQ(material->IsInitialized(), loaded);
    return loaded ? material : nullptr;
}

} // namespace lumora::test
