/*
 * Turns rich text into positioned glyphs: the text is split into paragraphs at its line breaks,
 * each paragraph is wrapped to the box width, and lines are stacked until the height or line limit
 * is reached. Layout finds the runs of a paragraph, LayoutRuns gives them fonts, and
 * LayoutParagraph measures the lines and emits them through LayoutLineGlyphs. The extents, the
 * line count and m_full carry over from one paragraph to the next, so an object serves for one
 * text. Character indices in lines and font runs count from the start of m_paragraph, not of the
 * whole text.
 */
#include <lumora/text/layout/LayoutICU.h>

#include "text/layout/ICUInterface.h"
#include "text/layout/ParagraphLayout.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/math/Saturate.h>
#include <lumora/foundation/strings/Character.h>
#include <lumora/foundation/strings/StringTokenizer.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/text/fonts/FontLibrary.h>

#include <algorithm>
#include <cmath>

namespace lumora::zandel {
namespace {

constexpr int HorizontalEllipsis = 0x2026;
// Lies outside the glyph indices, since 0 is a valid place to truncate.
constexpr int NotTruncated = -1;

using Run = RichTextLayoutRuns::Run;

// The casts rely on every font given to the paragraph coming from CreateFontInstance.
const ICUFontImageInterface* AsImage(const LEFontInstance* instance)
{
    const bool isImage = static_cast<const ICUInterface*>(instance)->GetKind() == ICUInterface::ImageKind;
    return isImage ? static_cast<const ICUFontImageInterface*>(instance) : nullptr;
}

const Font& GetFont(const LEFontInstance* textInstance)
{
    return static_cast<const ICUFontInterface*>(textInstance)->GetFont();
}

float GetRightEdge(const PlacedGlyph& glyph)
{
    return glyph.position.fX + glyph.font->getAdvanceX(glyph.id);
}

int GetLimit(const Run& run)
{
    return run.start + run.length;
}

void TraceRunWithoutFont(const String& text, const Run& run)
{
    if (!Debug::GetDebugFlag())
        return;

    const String piece = text.Substring(run.start, run.length);
    Trace(TraceLevel::Warning, "Failed to get font for run %d - %d (%s); codepoints follow:\n", run.start,
          GetLimit(run), piece);
    // DecodeChar moves index on, which is why the loop has no step of its own.
    for (int index = 0; index < piece.GetLength();)
        Trace(TraceLevel::Warning, "Codepoint: %x\n", piece.DecodeChar(index));
    Trace(TraceLevel::Warning, "End codepoints\n");
}

/// Sets what the instance shows and where; false when there is nothing to show.
bool Place(GlyphInstance& instance, const PlacedGlyph& placed, uint32_t id, const Vector2& pen)
{
    const ICUFontImageInterface* image = AsImage(placed.font);
    const Font* font = image ? nullptr : &GetFont(placed.font);
    instance.glyph = image ? &image->GetImage() : font->GetGlyph(id);
    // The instance is reused along a line, so the font is assigned only where it changes. It is
    // null for an image.
    if (instance.font != font)
        instance.font = const_cast<Font*>(font);
    if (!instance.glyph)
        return false;

    const Vector2T<int> origin = instance.glyph->origin;
    // The origin leads from the pen to the top left corner, with y pointing up: a pen at (100, 50)
    // and an origin of (2, 12) put the corner at (102, 38).
    instance.position = {pen.x + placed.position.fX + float(origin.x), pen.y + placed.position.fY - float(origin.y)};
    if (image)
        instance.position.y -= float(image->GetYOffset());
    // All four corners are set anew for each glyph, or the fading of the previous one would carry
    // over.
    std::ranges::fill(instance.colors, static_cast<const ICUInterface*>(placed.font)->GetColor());
    return true;
}

} // namespace

// A null line means that the paragraph is used up; its extents are then zero.
struct LayoutICU::MeasuredLine {
    ScopedPointer<ParagraphLine> line;
    Size extents;
};

bool LayoutICU::Layout(IGlyphLayout& out, const Ref<RichTextLayoutRuns>& runs, const LayoutParameters& parameters)
{
    // A fresh object for each call starts with empty extents and a line count of its own.
    return LayoutICU(parameters).Layout(out, runs);
}

// On false the extents are not set, while glyphs of earlier paragraphs may already have been added
// to the output.
bool LayoutICU::Layout(IGlyphLayout& out, const Ref<RichTextLayoutRuns>& content)
{
    const String& text = content->text;
    const Run* const end = content->runs.end();
    const Run* first = content->runs.begin();
    // An empty line is as high as the nearest text before it, or else as the first text.
    const Run* nearestText = std::find_if(first, end, [](const Run& run) { return bool(run.font); });

    StringTokenizer paragraphs(text, 0, IsLineBreak, StringTokenizer::KeepEmpty);
    for (; !paragraphs.IsAtEnd() && !m_full; paragraphs.Next()) {
        m_paragraph = paragraphs.GetToken();
        const int start = paragraphs.GetTokenStart(), limit = start + m_paragraph.GetLength();
        // Skips the runs that end before the paragraph, which needs runs sorted by start. With
        // runs 0 to 5 and 5 to 12 and a paragraph starting at 8, the first is passed over and the
        // loop stops at the second, as it reaches into the paragraph. Both count as text before
        // it.
        for (; first != end && first->start < start; ++first) {
            if (first->font)
                nearestText = first;
            if (GetLimit(*first) > start)
                break;
        }

        const Run* last = std::find_if(first, end, [limit](const Run& run) { return run.start >= limit; });
        if (!m_paragraph.IsEmpty()) {
            if (!LayoutRuns(out, text, {first, last}, start))
                return false;
        } else if (nearestText != end) {
            // Without any text run in the content there is no height to go by, and the empty line
            // is left out.
            AddEmptyLine(*nearestText);
        }
    }

    out.SetExtents(m_extents);
    return true;
}

ScopedPointer<ICUInterface> LayoutICU::CreateFontInstance(const Run& run)
{
    // An image wins over a font when a run has both; with neither the result is null, which makes
    // LayoutRuns fail.
    if (run.image) {
        return MakeScoped<ICUFontImageInterface>(new ImageGlyph(run.image), SaturateCast<int>(run.imageOffset),
                                                 SaturateCast<int>(run.imageDescent));
    }
    return run.font ? MakeScoped<ICUFontInterface>(run.font.Get(), run.color) : nullptr;
}

void LayoutICU::AddEmptyLine(const Run& run)
{
    const ICUFontInterface font(run.font.Get(), run.color);
    m_extents.height += float(font.getLeading()) + float(font.getAscent()) + float(font.getDescent());
    // The empty line counts towards the line limit, though it emits no glyph.
    ++m_lineCount;
}

/// Lays out the current paragraph, which starts at `start` of the text, unless one of its runs has nothing to show it.
bool LayoutICU::LayoutRuns(IGlyphLayout& out, const String& text, std::span<const Run> runs, int start)
{
    // These own the fonts that fontRuns points to, so they have to live until LayoutParagraph
    // returns. Growing the vector moves the pointers, not the fonts.
    std::vector<ScopedPointer<ICUInterface>> instances;
    std::vector<FontRun> fontRuns;
    for (const Run& run : runs) {
        instances.push_back(CreateFontInstance(run));
        // A run may go on past the paragraph: one from 5 to 30, in a paragraph of length 10 that
        // starts at 8, gets the limit min(22, 10) = 10.
        if (instances.back())
            fontRuns.push_back({instances.back().Get(), std::min(GetLimit(run) - start, m_paragraph.GetLength())});
        else
            TraceRunWithoutFont(text, run);
    }
    // The loop goes on after a run without a font so that all of them are traced; one is enough to
    // fail.
    return runs.empty() || fontRuns.size() < runs.size() || LayoutParagraph(out, fontRuns);
}

bool LayoutICU::LayoutParagraph(IGlyphLayout& out, FontRuns fontRuns)
{
    UErrorCode status = U_ZERO_ERROR;
    ParagraphLayout paragraph(m_paragraph.GetView(), fontRuns, status);
    if (U_FAILURE(status)) {
        Trace(TraceLevel::Error, "Unable to layout paragraph: %s\n", m_paragraph);
        return false;
    }

    MeasuredLine current = NextLine(paragraph, m_parameters.width);
    // If even the first line does not fit, nothing of the paragraph is emitted and the layout ends
    // here.
    m_full = !current.line || !LineFitsVertically(m_lineCount + 1, m_extents.height + current.extents.height);

    for (int linesBefore = 0; current.line && !m_full; ++linesBefore) {
        // Looking one line ahead tells whether the current line is the last visible one, which
        // must be known before its glyphs are emitted.
        MeasuredLine next = NextLine(paragraph, m_parameters.width);
        // The current line is not counted yet, so the next has number m_lineCount + 2: with a
        // limit of 2 lines and 1 already laid out, it would be the third, and the current line
        // gets truncated.
        m_full = next.line &&
                 !LineFitsVertically(m_lineCount + 2, m_extents.height + current.extents.height + next.extents.height);
        if (m_full)
            TryGetLongLine(paragraph, linesBefore, current);

        // The position builds on the height of the lines above, so the extents may grow only
        // afterwards.
        LayoutLineGlyphs(out, *current.line, CalculateLinePosition(m_extents, current.extents),
                         m_full ? DetermineLineTruncation(*current.line) : NotTruncated);
        m_extents = {std::max(m_extents.width, current.extents.width), m_extents.height + current.extents.height};
        ++m_lineCount;
        current = std::move(next);
    }
    return true;
}

LayoutICU::MeasuredLine LayoutICU::NextLine(ParagraphLayout& paragraph, float width)
{
    ScopedPointer<ParagraphLine> line = paragraph.nextLine(width);
    const Size extents = line ? CalculateLineExtents(*line) : Size();
    return {std::move(line), extents};
}

bool LayoutICU::LineFitsVertically(int lineNumber, RealFloat height) const
{
    // The first line is shown even in a box too low for it.
    if (lineNumber == 1)
        return true;
    if (!m_parameters.multiline)
        return false;

    switch (m_parameters.lineLimitMode) {
    case LineLimitMode::BoxHeight:
        // A height of 0 or less means no limit, as does a line count below 1 in the next case.
        return !(m_parameters.height > 0.0f) || height <= m_parameters.height;
    case LineLimitMode::LineCount:
        return m_parameters.maxLineCount < 1 || lineNumber <= m_parameters.maxLineCount;
    default:
        return true;
    }
}

bool LayoutICU::IsWhitespaceAt(const ParagraphLine& line, int glyph) const
{
    return IsWhitespace(m_paragraph.GetCharAt(line.glyphs[glyph].character));
}

Size LayoutICU::CalculateLineExtents(const ParagraphLine& line)
{
    // Trailing blanks do not count for the width, so they do not shift centred or right-aligned
    // lines. A line of blanks alone has width 0.
    int last = int(line.glyphs.size()) - 1;
    while (last >= 0 && IsWhitespaceAt(line, last))
        --last;
    const float width = last >= 0 ? GetRightEdge(line.glyphs[last]) : 0.0f;

    const float content = float(GetLineLimitedHeight(line));
    const float fixed = m_parameters.lineHeight;
    switch (m_parameters.lineHeightMode) {
    case LineHeightMode::Fixed:
        // A fixed height holds even where the text is taller, but an image may stretch it: at 20,
        // a line with an image of 32 becomes 32 high. A fixed height of 0 leaves the content's
        // own.
        return {width, fixed != 0 && !LineContainsImages(line) ? fixed : std::max(content, fixed)};
    case LineHeightMode::Factor:
        return {width, content * m_parameters.lineHeightFactor};
    default:
        return {width, 0.0f};
    }
}

bool LayoutICU::LineContainsImages(const ParagraphLine& line)
{
    return std::ranges::any_of(line.visualRunFonts, AsImage);
}

int LayoutICU::GetLineLimitedHeight(const ParagraphLine& line)
{
    int height = 0;
    for (const LEFontInstance* instance : line.visualRunFonts) {
        // Text counts with the height of the main face rather than its own, so a run in another
        // face does not change the line spacing.
        height = std::max(height, AsImage(instance)
                                      ? SaturateCast<int>(double(instance->getAscent()) - instance->getDescent())
                                      : GetMainFontHeight(GetFont(instance)));
    }
    return height;
}

/// The line height that the main face has at the size and in the style of `font`.
int LayoutICU::GetMainFontHeight(const Font& font)
{
    // The key is the font's address, which stays valid because the runs hold their fonts during
    // the layout.
    if (const int known = m_mainFontHeights.Find(&font); known >= 0)
        return m_mainFontHeights.GetValue(known);

    FontIdAttributes request = font.GetAttributes();
    request.faceName = m_parameters.mainFontFaceName;
    const Ref<Font> mainFont = LibraryManager::Instance()->GetCurrentFontLibrary()->FindFont(request);
    const bool found = mainFont && mainFont->IsLayoutInfoValid();
    if (!found)
        DebugTrace(TraceLevel::Warning, "Cannot find main font to estimate original font height\n");
    // The fallback to the font's own height is remembered too, so a missing main font is looked up
    // and traced once per font.
    return m_mainFontHeights[&font] = SaturateCast<int>((found ? *mainFont : font).GetLineHeight());
}

Vector2 LayoutICU::CalculateLinePosition(const Size& extents, const Size& lineExtents) const
{
    // The baseline is the lower edge of the line: below 40 pixels of earlier lines, a line of
    // height 20 has it at 60.
    const float baseline = extents.height + lineExtents.height;
    switch (m_parameters.horizontalAlignment) {
    case TextHorizontalAlignment::Center:
        // Lines are placed around x = 0 and not inside the box. Rounding up keeps the start on a
        // whole pixel: a width of 101 gives -50.5 and so -50.
        return {std::ceil(-lineExtents.width * 0.5f), baseline};
    case TextHorizontalAlignment::Right:
        return {-lineExtents.width, baseline};
    default:
        return {0.0f, baseline};
    }
}

/// Swaps the last visible line for all the rest of the paragraph, so that truncation can fill the box to its edge.
void LayoutICU::TryGetLongLine(ParagraphLayout& paragraph, int linesBefore, MeasuredLine& line)
{
    // Starts the lines over and passes those already emitted, at the same width so that they break
    // at the same places.
    paragraph.reflow();
    for (int skipped = 0; skipped < linesBefore; ++skipped)
        paragraph.nextLine(m_parameters.width);

    // Width 0 turns wrapping off, so this line takes all the remaining text.
    MeasuredLine rest = NextLine(paragraph, 0);
    rest.extents.width = std::min(rest.extents.width, m_parameters.width);
    // The rest may hold an image that makes the line too high for the box; the wrapped line is
    // then kept.
    if (rest.line && LineFitsVertically(m_lineCount + 1, m_extents.height + rest.extents.height))
        line = std::move(rest);
}

bool LayoutICU::HasEllipsis() const
{
    return m_parameters.ellipsis == TextTruncation::Ellipsis ||
           m_parameters.ellipsis == TextTruncation::WholeWordsAndEllipsis;
}

/// The index of the last glyph to show, which is also the one that the ellipsis replaces.
int LayoutICU::DetermineLineTruncation(const ParagraphLine& line) const
{
    const auto overflows = [this](const PlacedGlyph& glyph) { return GetRightEdge(glyph) > m_parameters.width; };
    // Is the glyph count when nothing overflows, as with a wrapped line that could not be swapped
    // for the long one.
    const int overflow = int(std::ranges::find_if(line.glyphs, overflows) - line.glyphs.begin());
    if (overflow == 0)
        return 0;

    // The ellipsis takes the place of the last glyph that would fit. In a box of 100 with glyphs
    // 10 wide, glyph 10 overflows and glyph 9 is dropped for it.
    const int firstDropped = HasEllipsis() ? overflow - 1 : overflow;
    // If a blank is the first to go, the word before it is complete and need not be given up.
    const bool cutsWord = firstDropped < std::ssize(line.glyphs) && !IsWhitespaceAt(line, firstDropped);
    const bool keepsWordsWhole = m_parameters.ellipsis == TextTruncation::WholeWords ||
                                 m_parameters.ellipsis == TextTruncation::WholeWordsAndEllipsis;

    int last = firstDropped - 1;
    // Take "hello world" with glyph 8, the "r", dropped first: last goes from 7 back to the blank
    // at 5, and the next loop takes it to 4. With an ellipsis the result is 5, so the blank gives
    // way and "hello" stays whole.
    while (cutsWord && keepsWordsWhole && last >= 0 && !IsWhitespaceAt(line, last))
        --last;
    while (last >= 0 && IsWhitespaceAt(line, last))
        --last;

    // When the first word alone is too long, last ends at -1; raising it to 0 still leaves the
    // ellipsis or the first glyph to show.
    last = std::max(HasEllipsis() ? last + 1 : last, 0);
    // LayoutLineGlyphs skips placeholders, so an ellipsis put in place of one would be lost.
    while (last > 0 && LEFontInstance::IsPlaceholder(line.glyphs[last].id))
        --last;
    return last;
}

void LayoutICU::LayoutLineGlyphs(IGlyphLayout& out, const ParagraphLine& line, const Vector2& position,
                                 int fadeIndex) const
{
    const bool truncated = fadeIndex != NotTruncated;
    const int count = truncated ? std::min(fadeIndex + 1, int(line.glyphs.size())) : int(line.glyphs.size());

    GlyphInstance instance;
    for (int i = 0; i < count; ++i) {
        const PlacedGlyph& placed = line.glyphs[i];
        if (LEFontInstance::IsPlaceholder(placed.id))
            continue;

        // The ellipsis comes from the font of the glyph it replaces and takes over its position
        // and colour.
        const uint32_t id =
            i == fadeIndex && HasEllipsis() ? placed.font->mapCharToGlyph(HorizontalEllipsis) : placed.id;
        if (!Place(instance, placed, id, position))
            continue;
        // Fading multiplies the alpha that Place has just set, so it has to follow it. Lines that
        // are not truncated do not fade.
        if (truncated)
            Fade(instance, i == 0, i == fadeIndex);
        out.AddGlyph(instance);
    }
}

void LayoutICU::Fade(GlyphInstance& instance, bool isFirst, bool isLast) const
{
    using Corner = GlyphInstance::Corner;
    // A strength of 0.75 turns an alpha of 1 into 0.25 at the two corners of the edge; the
    // opposite corners keep theirs.
    const auto fade = [&](Corner::Enum one, Corner::Enum other) {
        instance.colors[one].alpha *= 1.0f - m_parameters.fadingEdgeStrength;
        instance.colors[other].alpha *= 1.0f - m_parameters.fadingEdgeStrength;
    };

    // Left and right touch just the glyph at that end of the line, while top and bottom apply to
    // all its glyphs.
    const TextFading::Enum edge = m_parameters.fadingDirection;
    if (edge == TextFading::Left && isFirst)
        fade(Corner::LeadingTop, Corner::LeadingBottom);
    else if (edge == TextFading::Right && isLast)
        fade(Corner::TrailingTop, Corner::TrailingBottom);
    else if (edge == TextFading::Top)
        fade(Corner::LeadingTop, Corner::TrailingTop);
    else if (edge == TextFading::Bottom)
        fade(Corner::LeadingBottom, Corner::TrailingBottom);
}

} // namespace lumora::zandel
