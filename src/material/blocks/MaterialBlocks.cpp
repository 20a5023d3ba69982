// What the block classes do beyond having pins and settings.

#include <lumora/material/blocks/MaterialBlocks.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/textures/TextureLibrary.h>
#include <lumora/scene/content/Host.h>
#include <lumora/scene/content/LibraryManager.h>

#include <limits>

namespace lumora::zandel {

namespace {

constexpr uint32_t OverrideWrapModeId = "OverrideWrapMode"_id;

/// Content may name an algorithm for which a configuration word has no bit.
unsigned int GetAlgorithmBit(uint32_t algorithm)
{
    return algorithm < std::numeric_limits<unsigned int>::digits ? 1u << algorithm : 0;
}

String FormatReals(const void* value, int count)
{
    String text;
    for (int i = 0; i < count; ++i)
        text += String::Format(i == 0 ? u"%.1f" : u",%.1f", static_cast<const RealFloat*>(value)[i]);
    return text;
}

String FormatLiteralValue(MaterialValueType::Enum type, const void* value)
{
    switch (type) {
    case MaterialValueType::Int:
        return FormatBlockLiteral(*static_cast<const unsigned int*>(value));
    case MaterialValueType::Real:
        return FormatReals(value, 1);
    case MaterialValueType::Vector2:
        return FormatReals(value, 2);
    case MaterialValueType::Vector3:
        return FormatReals(value, 3);
    case MaterialValueType::Vector4:
    case MaterialValueType::Color:
        return FormatReals(value, 4);
    case MaterialValueType::Matrix3:
        return u"mat3";
    case MaterialValueType::Matrix4:
        return u"mat4";
    default:
        return String::Empty();
    }
}

} // namespace

String FormatBlockLiteral(unsigned int value)
{
    return String::Format(u"%d", static_cast<int>(value));
}

String FormatLiteralName(MaterialValueType::Enum type, const void* value)
{
    return String::Format(u"Literal(%s)", FormatLiteralValue(type, value));
}

String GetOperationName(BinaryOperation::Enum operation)
{
    static constexpr const char16_t* Names[] = {u"+",   u"-",   u"*",   u"/",          u"dot",         u"cross",
                                                u"pow", u"min", u"max", u"chooseleft", u"chooseright", u"step"};
    return operation < std::size(Names) ? Names[operation] : u"";
}

void MaterialBlock_Blender::GatherConfig(const unsigned char* values, unsigned int& word) const
{
    const BlenderValue& value = GetValue(values);
    word = (word | GetAlgorithmBit(value.algorithm)) + (value.premultiplied ? 1 : 0);
}

void MaterialBlock_ShadowMap::GatherConfig(const unsigned char*, unsigned int& word) const
{
    word |= GetAlgorithmBit(Algorithm);
}

// The texture variable

MaterialBlock_FragmentGlobalVariable<Texture>::MaterialBlock_FragmentGlobalVariable() = default;

MaterialBlock_FragmentGlobalVariable<Texture>::MaterialBlock_FragmentGlobalVariable(
    const MaterialBlock_FragmentGlobalVariable& other)
    : MaterialBlockOf(other), OverrideWrapMode(other.OverrideWrapMode), WrapModeU(other.WrapModeU),
      WrapModeV(other.WrapModeV)
{
}

MaterialBlockSettings MaterialBlock_TextureVariable::GetSettings() const
{
    return {{{OverrideWrapModeId, OverrideWrapMode}, {"WrapModeU"_id, WrapModeU}, {"WrapModeV"_id, WrapModeV}}};
}

bool MaterialBlock_TextureVariable::Load(Deserializer& reader)
{
    if (!LoadIdentity(reader))
        return false;

    // Older content has none of the three settings.
    OverrideWrapMode = false;
    return !reader.ReadAttribute(OverrideWrapModeId, OverrideWrapMode) || LoadSettings(reader);
}

bool MaterialBlock_TextureVariable::LoadInstance(unsigned char* values, Deserializer& reader) const
{
    if (!MaterialValueBlock::LoadInstance(values, reader))
        return false;

    // A texture held from before would be looked up in place of the ID just read.
    if (TextureValue& value = GetValue(values); value.texture && value.texture->GetID() != value.id)
        value.texture.Reset();
    ReloadTexture(values);
    return true;
}

bool MaterialBlock_TextureVariable::ReloadTexture(unsigned char* values) const
{
    TextureValue& value = GetValue(values);
    const uint32_t id = value.texture ? value.texture->GetID() : value.id;
    if (id == 0)
        return true;

    value.texture = LibraryManager::Instance()->GetCurrentTextureLibrary()->Find(id);
    if (!value.texture && GetHostInterface()) {
        DebugTrace(TraceLevel::Warning, "Material: Texture ID is non-Zero, but library lookup failed. %s %d\n",
                   GetName(), value.id);
    }
    return static_cast<bool>(value.texture);
}

void MaterialBlock_TextureVariable::EmitInstanceValue(MemoryTracer* tracer, const unsigned char* values) const
{
    tracer->EmitObject(GetValue(values).texture.Get());
}

} // namespace lumora::zandel
