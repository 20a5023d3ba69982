#pragma once

#include <lumora/foundation/math/Real.h>
#include <lumora/foundation/strings/String.h>

// The values of these enumerations are stored in content. One that is not listed acts as the first of its kind.

namespace lumora::zandel {

/// Which point of each line lies at x = 0.
struct TextHorizontalAlignment {
    enum Enum : int { Left = 0, Center = 1, Right = 2 };
};

struct TextVerticalAlignment {
    enum Enum : int { Top = 0, Center = 1, Bottom = 2 };
};

/// How the last visible line ends when more text follows.
struct TextTruncation {
    enum Enum : int { Cut = 0, Ellipsis = 1, WholeWords = 2, WholeWordsAndEllipsis = 3 };
};

/// Which edge of a truncated line fades.
struct TextFading {
    enum Enum : int { None = 0, Left = 1, Right = 2, Top = 3, Bottom = 4 };
};

/// What limits the number of lines.
struct LineLimitMode {
    enum Enum : int { None = 0, BoxHeight = 1, LineCount = 2 };
};

struct LineHeightMode {
    /// With None every line has the height 0.
    enum Enum : int { None = 0, Fixed = 1, Factor = 2 };
};

/// All that a layout needs to know besides its text. Lengths are in pixels.
struct LayoutParameters {
    /// The box. A side of 0 or less sets no limit.
    RealFloat width, height;
    bool multiline = false;
    /// For LineHeightMode::Fixed; 0 takes the height of the line's fonts.
    RealFloat lineHeight;
    TextHorizontalAlignment::Enum horizontalAlignment = TextHorizontalAlignment::Left;
    /// Only carried; the Text node applies it.
    TextVerticalAlignment::Enum verticalAlignment = TextVerticalAlignment::Top;
    TextTruncation::Enum ellipsis = TextTruncation::Cut;
    TextFading::Enum fadingDirection = TextFading::None;
    /// The share of the alpha that is gone at the faded edge.
    RealFloat fadingEdgeStrength = 1.0f;
    LineLimitMode::Enum lineLimitMode = LineLimitMode::BoxHeight;
    /// For LineLimitMode::LineCount; below 1 there is no limit.
    int maxLineCount = 0;
    LineHeightMode::Enum lineHeightMode = LineHeightMode::Fixed;
    RealFloat lineHeightFactor;
    /// Text in a fallback font keeps the line height of this face.
    String mainFontFaceName;
};

} // namespace lumora::zandel
