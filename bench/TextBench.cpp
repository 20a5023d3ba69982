/*
 * Times how long one wrapped paragraph takes to lay out, at two lengths. The text and the
 * parameters are built once, while each pass makes its rich text, runs and glyph list afresh. A
 * first pass outside the timing checks that glyphs come out, and the height reported is that of
 * the pass that ran last.
 */
#include "Bench.h"

#include <lumora/text/layout/LayoutICU.h>
#include <lumora/text/richtext/RichText.h>

namespace lumora::bench {
namespace {

constexpr char16_t Face[] = u"DejaVu Sans";

String MakeParagraph(size_t characters)
{
    std::string text;
    while (text.size() < characters) {
        text += "The harbour office opens at five, when the first ferry leaves for the outer islands. "
                "Travellers wait by the quay with coffee, bicycles and boxes of fruit, while a lazy "
                "tide lifts every boat just a few fingers higher. ";
    }
    // For 1000 characters, five copies of 217 make 1085, which is cut here. The text is ASCII, so
    // the cut cannot split a character.
    return String::FromUtf8(text.substr(0, characters));
}

/// From rich text to placed glyphs, as the layout thread does it: 24 pixels high, wrapped at 480, the glyphs cached.
void Paragraph(benchmark::State& state)
{
    const String text = MakeParagraph(state.range(0));
    const RichTextVisualAttributes attributes(Face, 24.0f, Color::White);
    LayoutParameters parameters;
    parameters.width = 480.0f;
    parameters.multiline = true;
    parameters.mainFontFaceName = Face;

    // Outlives each pass, since the height is read from it at the end.
    Ref<ListGlyphLayout> layout;
    const auto layOut = [&] {
        const auto content = MakeRef<RichTextSpan>(attributes, new RichTextString(text));
        const Ref<RichTextLayoutRuns> runs = content->GetLayoutRuns();
        layout = new ListGlyphLayout;
        layout->glyphs.Reserve(runs->text.GetCharacterCount());
        return LayoutICU::Layout(*layout, runs, parameters);
    };
    if (!layOut() || layout->glyphs.IsEmpty())
        return state.SkipWithError("The text was not laid out.");

    Measure(state, layOut);
    ReportTimePer(state, "character", state.range(0));
    state.counters["height"] = float(layout->extents.height);
}

BENCHMARK(Paragraph)->ArgName("characters")->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace lumora::bench
