/*
 * Adds text nodes in a font of the device and in one that the content brings along. AddText does
 * the common part: it registers a font and lets the text refer to it by ID. For an embedded font
 * the file must be in its library under the name that the font then carries; a device font has an
 * empty name there.
 */
#include "fuzz/seeds/Scenes.h"
#include "support/DeviceFonts.h"

#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/fonts/FontTTFData.h>
#include <lumora/text/node/Text.h>

namespace lumora::fuzz {
namespace {

constexpr int FontHeight = 9;

Text& AddText(Timeline& parent, const String& faceName, const String& embeddedFile)
{
    const Ref<Font> font = ClassFactory::Instance()->Create<Font>("Font"_id);
    font->FaceName = faceName;
    font->FullFaceName = embeddedFile;
    font->Height = FontHeight;
    font->Underline = true;
    // Follows the fields that describe the font, and precedes both uses of the ID: the library
    // entry and the text.
    font->GenerateID();
    LibraryManager::Instance()->GetCurrentFontLibrary()->Add(font.Get(), true);

    Text& text = Add<Text>(parent);
    text.InitializeMaterials();
    text.FontID = font->GetID();
    text.Position = Vector3(0, FontHeight, 0);
    text.Color = Color::White;
    text.Size = Size(30, 20);
    return text;
}

Ref<NinePatchSprite> MakeBackground()
{
    const Ref<NinePatchSprite> background = Make<NinePatchSprite>();
    background->MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
    background->SetTexture(AddTexture());
    // Both axes get the same single pair.
    background->NinePatchPairX = background->NintPatchPairY = List<Vector2T<int>>{{2, 2}};
    return background;
}

} // namespace

void AddDeviceFontText(Timeline& scene)
{
    Text& text = AddText(scene, u"DejaVu Sans", {});
    // The first string has a combining accent, a tab, an Arabic pair that joins into a ligature,
    // Hebrew next to digits, and a line break. The second has a direction override, a soft hyphen
    // and an emoji that takes two UTF-16 units.
    Animate(text.String, {u"To be, e\u0301\t\u0644\u0627 \u05D0\u05D1 12\nand on", u"\u202Eab\u00ADc \U0001F600"});
    // At a font height of 9, the box has room for two lines at first and then for only one, which
    // gives the ellipsis something to cut.
    Animate(text.Size, {{30, 20}, {20, 12}});
    text.Multiline = true;
    text.Ellipsis = TextTruncation::Ellipsis;
    text.Shadow = true;
    text.ShadowColor = Color::Black;
    text.ShadowOpacity = Text::FullShadowOpacity;
    text.ShadowSoftness = text.ShadowDistance = 1.0f;
    Animate(text.ShadowDirection, {{0, 1}, {1, 0}});
    text.EnableBackGround = true;
    text.SetBackgroundSprite(MakeBackground());
}

void AddEmbeddedFontText(Timeline& scene)
{
    const std::string bytes = test::ReadFile(test::NotoSansOghamFile);
    const auto file = MakeRef<FontTTFData>();
    file->ID = u"Ogham.ttf";
    file->Data.GetValue().Assign(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()));
    LibraryManager::Instance()->GetCurrentFontTTFLibrary()->Add(file.Get(), true);

    Text& text = AddText(scene, u"Ogham", file->GetID());
    // Changes from Ogham to Latin letters midway, so the text is not all in one script.
    text.String = u"\u1681\u1682\u1683 and more";
    text.FadingDirection = TextFading::Right;
    text.SingleWordFadeOut = true;
}

} // namespace lumora::fuzz
