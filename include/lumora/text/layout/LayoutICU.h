#pragma once

#include <lumora/foundation/core/Map.h>
#include <lumora/text/glyphs/GlyphLayout.h>
#include <lumora/text/layout/LayoutParameters.h>
#include <lumora/text/richtext/RichTextLayoutRuns.h>

namespace lumora::zandel {

class ICUInterface;
class ParagraphLayout;
struct FontRun;
struct ParagraphLine;

/// Turns runs of rich text into placed glyphs: shaped, wrapped, aligned, truncated and faded.
///
/// y grows downwards from the top of the first line, and each baseline is the bottom of its line. An object serves one
/// layout, normally on the layout thread, in time linear in the text's length.
class ZANDEL_API LayoutICU {
public:
    static bool Layout(IGlyphLayout& out, const Ref<RichTextLayoutRuns>& runs, const LayoutParameters& parameters);

    explicit LayoutICU(const LayoutParameters& parameters) : m_parameters(parameters) {}

    /// False, with the extents not set, when a paragraph cannot be laid out.
    bool Layout(IGlyphLayout& out, const Ref<RichTextLayoutRuns>& runs);
    Size GetLayoutExtents() const { return m_extents; }

private:
    using Run = RichTextLayoutRuns::Run;
    struct MeasuredLine;

    static ScopedPointer<ICUInterface> CreateFontInstance(const Run& run);
    static bool LineContainsImages(const ParagraphLine& line);

    void AddEmptyLine(const Run& run);
    bool LayoutRuns(IGlyphLayout& out, const String& text, std::span<const Run> runs, int start);
    bool LayoutParagraph(IGlyphLayout& out, std::span<const FontRun> fontRuns);
    MeasuredLine NextLine(ParagraphLayout& paragraph, float width);
    bool LineFitsVertically(int lineNumber, RealFloat height) const;
    Size CalculateLineExtents(const ParagraphLine& line);
    int GetLineLimitedHeight(const ParagraphLine& line);
    int GetMainFontHeight(const Font& font);
    Vector2 CalculateLinePosition(const Size& extents, const Size& lineExtents) const;
    void TryGetLongLine(ParagraphLayout& paragraph, int linesBefore, MeasuredLine& line);
    int DetermineLineTruncation(const ParagraphLine& line) const;
    void LayoutLineGlyphs(IGlyphLayout& out, const ParagraphLine& line, const Vector2& position, int fadeIndex) const;
    void Fade(GlyphInstance& instance, bool isFirst, bool isLast) const;
    bool IsWhitespaceAt(const ParagraphLine& line, int glyph) const;
    bool HasEllipsis() const;

    LayoutParameters m_parameters;
    String m_paragraph;
    Size m_extents;
    int m_lineCount = 0;
    /// A line has not fitted, so nothing more is laid out.
    bool m_full = false;
    Map<const Font*, int> m_mainFontHeights;
};

} // namespace lumora::zandel
