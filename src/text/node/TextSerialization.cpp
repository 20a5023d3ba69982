/*
 * Reads and writes a node together with its background, and lays a style over the loaded values.
 * `Load` suspends layout requests while attributes, style and materials are put in place, so that
 * they end in one request at most. The background has a tag of its own, which `InternalLoad`
 * insists on while `EnableBackGround` is set; `InternalSave` has to write one in that case even
 * without a sprite.
 */
#include <lumora/text/node/Text.h>

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/styles/StyleSelector.h>

// Loading and saving a Text, with its background and its style.

namespace lumora::zandel {
namespace {

constexpr uint32_t BackgroundTag = "BGImgInfo"_id;

/// Sets the property when the style has a rule for it.
template <class T, template <class> class Property>
bool ApplyRule(const Style& style, uint32_t rule, Property<T>& property)
{
    // Read into a local, so that a property without a rule keeps its loaded value and reports no
    // change.
    T value{};
    const bool present = style.GetValue(rule, value);
    if (present)
        property = value;
    return present;
}

} // namespace

bool Text::Load(Deserializer& reader)
{
    SuspendStringUpdate();
    // A failure is carried along and not returned at once, because `ResumeStringUpdate` has to run
    // in either case, or the node would stay suspended.
    bool loaded = TransformNode::Load(reader);
    if (StyleID != 0 && StyleSelector::Instance()->IsEnabled()) {
        m_style = StyleSelector::Instance()->Select(StyleID.GetValue());
        // Follows the base's load, so that the style's rules win over the values just read.
        ApplyStyle(*m_style);
    }
    loaded = loaded && InitializeMaterials();
    ResumeStringUpdate();
    return loaded;
}

bool Text::InternalLoad(Deserializer& reader)
{
    if (!TransformNode::InternalLoad(reader))
        return false;
    if (!EnableBackGround)
        return true;

    const ScopedNode background(reader, BackgroundTag);
    uint32_t type = 0;
    if (!background || !reader.ReadAttribute("Type"_id, type))
        return false;

    const Ref<NinePatchSprite> sprite = ClassFactory::Instance()->Create<NinePatchSprite>(type);
    // An unknown type is no failure: the node loads without a background. `SaveMissingBackground`
    // relies on this.
    if (!sprite)
        return true;

    const ScopedNode node(reader, "Node"_id);
    if (!node || !sprite->Load(reader))
        return false;
    // Assigned only after the sprite has loaded completely; a failure above leaves the previous
    // background in place.
    m_background = sprite;
    return true;
}

bool Text::InternalSave(Serializer& writer)
{
    if (!TransformNode::InternalSave(writer))
        return false;
    if (!m_background)
        return !EnableBackGround || SaveMissingBackground(writer);

    ScopedTag background(writer, BackgroundTag, m_background->GetClassHash());
    // Closing counts towards the result, so an error in ending the tag fails the save.
    return background && m_background->Save(writer) && background.Close();
}

bool Text::SaveMissingBackground(Serializer& writer)
{
    // A loader insists on the tag while the flag is set. A type that names no class gives a node without a
    // background again, as when a background of an unknown kind was loaded.
    constexpr uint32_t NoClass = 0;
    ScopedTag background(writer, BackgroundTag);
    return background && writer.WriteAttribute("Type"_id, NoClass) && background.Close();
}

void Text::ApplyStyle(const Style& style)
{
    ApplyRule(style, StyleHashValue::TextColor, Color);
    // The shadow's details are taken only when the style itself turns the shadow on. If it has no
    // rule for `Shadow`, a loaded shadow keeps its settings.
    if (ApplyRule(style, StyleHashValue::Shadow, Shadow) && Shadow)
        ApplyShadowStyle(style);
    ApplyFontStyle(style);
}

void Text::ApplyShadowStyle(const Style& style)
{
    Vector2 direction;
    // Needs both parts: a style with only `ShadowDx` leaves the direction alone.
    if (style.GetValue(StyleHashValue::ShadowDx, direction.x) && style.GetValue(StyleHashValue::ShadowDy, direction.y))
        ShadowDirection = direction;
    ApplyRule(style, StyleHashValue::ShadowDistance, ShadowDistance);
    ApplyRule(style, StyleHashValue::ShadowColor, ShadowColor);
    // Set without a rule, so a loaded opacity of zero cannot hide a shadow that the style turns
    // on.
    ShadowOpacity = FullShadowOpacity;
}

void Text::ApplyFontStyle(const Style& style)
{
    const LockedFontLibrary fonts = LibraryManager::Instance()->GetCurrentFontLibrary();
    Ref<Font> font;
    if (!fonts->Find(FontID, font))
        return DebugTrace(TraceLevel::Debug, "[Style Sheet] - Could not find FontID %s\n", FontID.GetValue());
    if (!font)
        return DebugTrace(TraceLevel::Debug, "[Style Sheet] - FontID %s could not match to a Font item\n",
                          FontID.GetValue());

    // Starts from the present font, and each rule found replaces one attribute: a bold font of
    // height 12 with a `TextSize` of 20 asks for a bold one of height 20.
    FontIdAttributes request = font->GetAttributes();
    if (int size = 0; style.GetValue(StyleHashValue::TextSize, size))
        request.height = float(size);
    style.GetValue(StyleHashValue::Bold, request.style.bold);
    style.GetValue(StyleHashValue::Italic, request.style.italic);

    if (const Ref<Font> styled = fonts->FindFont(request))
        FontID = styled->GetID();
    else
        DebugTrace(TraceLevel::Debug, "[Style Sheet] - Unable to add Stylize Font to Font library.\n");
}

} // namespace lumora::zandel
