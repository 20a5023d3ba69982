/*
 * Keeps the stretch segments and content margin of a nine-patch as registered properties, which
 * are copied, saved and loaded through the property list. Both constructors register the
 * properties with the new object's own list. The library template for these infos is also
 * instantiated here.
 */
#include <lumora/render/textures/NinePatchInfo.h>

#include <lumora/foundation/math/Saturate.h>
#include <lumora/render/textures/NinePatchInfoLibrary.h>
#include <lumora/scene/content/LibraryDefinitions.h>

namespace lumora::zandel {

template class Library<NinePatchInfo, uint32_t>;

namespace {

void AddPairs(NameHasher& hasher, const List<Vector2T<int>>& pairs)
{
    for (const Vector2T<int>& pair : pairs) {
        hasher.AddWord(static_cast<uint32_t>(pair.x));
        hasher.AddWord(static_cast<uint32_t>(pair.y));
    }
}

} // namespace

NinePatchInfo::NinePatchInfo()
{
    RegisterNinePatchProperties();
}

NinePatchInfo::NinePatchInfo(const NinePatchInfo& other) : Referenced()
{
    // The base is default-constructed, so nothing of the other object's Referenced state carries
    // over. Values are copied first, then registered under this object.
    Properties::Copy(*this, other);
    RegisterNinePatchProperties();
}

NinePatchInfo::~NinePatchInfo() = default;

void NinePatchInfo::RegisterNinePatchProperties()
{
    Properties::Register(*this, m_properties);
}

bool NinePatchInfo::Save(Serializer& writer)
{
    ScopedTag tag(writer, zandelNodeHashValue::Type, s_ClassNameHash);
    // Each step runs only if the one before it succeeded, and a failure to close the tag fails the
    // save too.
    return tag && m_properties.Save(writer) && tag.Close();
}

bool NinePatchInfo::Load(Deserializer& reader)
{
    if (m_properties.Load(reader))
        return true;

    Trace(TraceLevel::Error, "NinePatchInfo::Load(): Property list load failure.\n");
    return false;
}

unsigned int NinePatchInfo::GetHash() const
{
    NameHasher hasher;
    // The order of the words is part of the hash: x pairs, y pairs, then margins. Changing it
    // changes the hashes.
    AddPairs(hasher, NinePatchPairX);
    AddPairs(hasher, NintPatchPairY);

    const Rectangle& margin = ContentMargin;
    for (const float distance : {margin.left, margin.top, margin.right, margin.bottom})
        hasher.AddWord(SaturateCast<uint32_t>(distance));
    return hasher.GetHash();
}

} // namespace lumora::zandel
