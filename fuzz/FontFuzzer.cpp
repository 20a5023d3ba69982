// A font file that content carries, with which a text is laid out and drawn.

#include "fuzz/support/Stage.h"
#include "fuzz/support/Target.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/fonts/FontTTFData.h>
#include <lumora/text/node/Text.h>

using namespace lumora;
using namespace lumora::fuzz;
using namespace lumora::zandel;

namespace {

/// Letters of each seed: Ogham, Tagalog with a mark, and Lycian, which lies beyond 16 bits.
constexpr char16_t Letters[] = u"\u1681\u1682 \u1703\u1712\u1704 \U00010280\U00010281";
constexpr int FontHeight = 12;

// Registers the input as a font file, then a font that refers to it by name alone: `file->ID` and
// the face name have to be the same.
Ref<Font> EmbedFont(const uint8_t* data, size_t size)
{
    // The engine never opens a face name twice.
    static int count = 0;
    const String name = String::Format(u"Face%d", ++count);

    const auto file = MakeRef<FontTTFData>();
    file->ID = name;
    file->Data.GetValue().Set(data, static_cast<unsigned int>(size));
    LibraryManager::Instance()->GetCurrentFontTTFLibrary()->Add(file.Get(), true);

    const Ref<Font> font = ClassFactory::Instance()->Create<Font>("Font"_id);
    font->FaceName = font->FullFaceName = name;
    font->Height = FontHeight;
    font->Underline = true;
    // Comes after the face, height and style are set, and before the library and Show use the ID.
    font->GenerateID();
    // Held until the function returns, so that no layout runs while the library takes the font in.
    // It needs a name: an unnamed lock would be released at once.
    const ScopedLock noLayout(Font::GetLayoutMutex());
    LibraryManager::Instance()->GetCurrentFontLibrary()->Add(font.Get(), true);
    return font;
}

// Turns on line breaks, truncation and a soft shadow, so that a single frame takes the glyphs
// through more than plain drawing.
void Show(Stage& stage, const Font& font)
{
    const Ref<Text> text = ClassFactory::Instance()->Create<Text>("Text"_id);
    text->InitializeMaterials();
    text->Position = Vector3(0, FontHeight, 0);
    text->Multiline = true;
    text->Ellipsis = TextTruncation::Ellipsis;
    text->Shadow = true;
    text->ShadowSoftness = 1.0f;
    text->ShadowOpacity = Text::FullShadowOpacity;
    text->Size = Size(Stage::SurfaceSide, Stage::SurfaceSide);
    text->FontID = font.GetID();
    text->String = Letters;

    const auto timeline = MakeRef<Timeline>();
    timeline->Attach(text.Get());
    stage.RunFrame(*timeline, 0.0f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Stage stage(Stage::Hosted);

    // The font's reference lives until the end of this statement, so it outlasts Show. The stage
    // serves all inputs, and clearing it keeps one from leaving resources to the next.
    Show(stage, *EmbedFont(data, size));
    stage.Clear();
    return 0;
}
