/*
 * Flattens a rich text tree into one string and a list of runs, each covering a stretch of it with
 * one font and color or with one image. GetLayoutRuns starts from the default attributes, and the
 * nodes then append themselves in document order. Attributes and a matching font chain travel down
 * together: spans replace both, strings pick fonts from the chain, and images take their metrics
 * from its first font. Since a run starts at the current text length, text and runs must grow in
 * step through AppendText and AppendImage.
 */
#include <lumora/text/richtext/RichTextLayoutRuns.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/strings/Character.h>
#include <lumora/text/fonts/FontFallback.h>
#include <lumora/text/richtext/RichText.h>

#include <algorithm>

// How each kind of node adds itself to the runs.

namespace lumora::zandel {

void RichTextLayoutRuns::AppendText(const String& piece, const Ref<Font>& font, const Color& color)
{
    if (piece.IsEmpty())
        return;

    Run* last = runs.IsEmpty() ? nullptr : &runs.GetLast();
    // The last run ends where the text ends, so a piece with the same font and color only
    // lengthens it.
    if (last && !last->image && last->font == font && last->color == color)
        last->length += piece.GetLength();
    else
        runs.Add({text.GetLength(), piece.GetLength(), font, color, {}, {}, {}});
    // Text grows after the run is recorded, because a new run takes its start from the length
    // before the piece.
    text += piece;
}

void RichTextLayoutRuns::AppendImage(const Ref<Texture>& image, RealFloat offset, RealFloat descent)
{
    // One placeholder character keeps run positions and text aligned: after "abc", the image run
    // starts at 3 with length 1.
    runs.Add({text.GetLength(), 1, {}, Color::White, image, offset, descent});
    text.Append(ImageCharacter);
}

Ref<RichTextLayoutRuns> IRichTextNode::GetLayoutRuns() const
{
    const RichTextVisualAttributes& attributes = RichTextSpan::GetDefaultLayoutAttributes();
    Ref runs = MakeRef<RichTextLayoutRuns>();
    GetLayoutRunsInternal(runs, attributes, FontFallback::Instance().GetChain(attributes));
    return runs;
}

void RichTextString::GetLayoutRunsInternal(Ref<RichTextLayoutRuns>& runs, const RichTextVisualAttributes& attributes,
                                           const Ref<FontFallbackChain>& chain) const
{
    constexpr char16_t const* WhiteSquare = u"\u25A1";

    Ref<Font> pendingFont;
    int pendingStart = 0;
    // Appends the characters from pendingStart up to limit in the pending font. An empty stretch
    // is harmless because AppendText ignores it, as happens at the first character.
    const auto flush = [&](int limit) {
        runs->AppendText(m_text.Substring(pendingStart, limit - pendingStart), pendingFont, attributes.color);
        pendingStart = limit;
    };

    for (int next = 0; next < m_text.GetLength();) {
        const int start = next;
        // DecodeChar moves next past the character, which may take two UTF-16 units. The loop has
        // no other step, so start has to be saved beforehand.
        const int character = m_text.DecodeChar(next);
        Ref<Font> font = chain->GetFontForChar(character);
        // A visible character that no font covers is shown as a white square. Whitespace without a
        // font is kept as it is, in a run with a null font.
        if (!font && !IsWhitespace(character)) {
            flush(start);
            runs->AppendText(WhiteSquare, chain->GetFontForChar(*WhiteSquare), attributes.color);
            // Skips the replaced character. The pending font stays, so text that follows in that
            // font simply continues.
            pendingStart = next;
        } else if (font != pendingFont) {
            flush(start);
            pendingFont = std::move(font);
        }
    }
    // The stretch since the last font change has not been appended yet.
    flush(m_text.GetLength());
}

void RichTextImage::GetLayoutRunsInternal(Ref<RichTextLayoutRuns>& runs, const RichTextVisualAttributes&,
                                          const Ref<FontFallbackChain>& chain) const
{
    if (!m_image)
        return;

    const Ref<Font> font = chain->GetFirstFont();
    if (!font)
        return runs->AppendImage(m_image, 0.0f, 0.0f);

    const float descent = font->GetDescent();
    // With line height 20, ascent 14 and descent 4, leading is 2. A bottom-aligned image then gets
    // offset -4, and its descent is the larger of 4 and 2.
    const float leading = font->GetLineHeight() - font->GetAscent() - descent;
    runs->AppendImage(m_image, m_alignment == RichTextImageVerticalAlignment::Bottom ? -descent : 0.0f,
                      std::max(descent, leading));
}

void RichTextSequence::GetLayoutRunsInternal(Ref<RichTextLayoutRuns>& runs, const RichTextVisualAttributes& attributes,
                                             const Ref<FontFallbackChain>& chain) const
{
    for (const NodeRef& child : m_children)
        child->GetLayoutRunsInternal(runs, attributes, chain);
}

void RichTextSpan::GetLayoutRunsInternal(Ref<RichTextLayoutRuns>& runs, const RichTextVisualAttributes& attributes,
                                         const Ref<FontFallbackChain>&) const
{
    if (!m_child)
        return;

    const RichTextVisualAttributes inside = RichTextVisualAttributes::Embed(attributes, m_attributes);
    // The chain handed in belongs to the outer attributes, so a new one is fetched for the
    // combined style.
    m_child->GetLayoutRunsInternal(runs, inside, FontFallback::Instance().GetChain(inside));
}

void RichTextTags::GetLayoutRunsInternal(Ref<RichTextLayoutRuns>& runs, const RichTextVisualAttributes& attributes,
                                         const Ref<FontFallbackChain>& chain) const
{
    if (m_child)
        m_child->GetLayoutRunsInternal(runs, attributes, chain);
}

void RichTextSpan::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof *this, MemoryType::Node);
    // The layout is built just for this report, with the span treated as the root of its own tree.
    const Ref<RichTextLayoutRuns> layout = GetLayoutRuns();
    for (const RichTextLayoutRuns::Run& run : layout->runs) {
        tracer->EmitObject(run.image.Get());
        tracer->EmitObject(run.font.Get());
    }
    tracer->EmitAllocation(layout->text.GetLength() * sizeof(char16_t), MemoryType::Node);
}

} // namespace lumora::zandel
