#pragma once

#include <lumora/foundation/math/Real.h>
#include <lumora/foundation/strings/String.h>

namespace lumora::zandel {

/// The style of a face.
struct FontFlags {
    static constexpr int Count = 4;

    bool bold = false;
    bool italic = false;

    bool operator==(const FontFlags&) const = default;
    /// Regular, bold, italic and bold italic are 0 to 3.
    constexpr int GetBits() const { return int(bold) | int(italic) << 1; }
};

/// The lines that are drawn with a font's glyphs.
struct FontDecoration {
    bool underline = false;
    bool strikeout = false;

    bool operator==(const FontDecoration&) const = default;
};

/// A request for a font.
struct FontIdAttributes {
    FontFlags style;
    String faceName;
    /// In pixels.
    RealFloat height;
    FontDecoration decoration;
    /// A file under "/system/fonts/", when it is known.
    String fontFileName;

    FontIdAttributes() = default;
    FontIdAttributes(const String& faceName, RealFloat height, bool bold = false, bool italic = false,
                     bool underline = false, bool strikeout = false)
        : style{bold, italic}, faceName(faceName), height(height), decoration{underline, strikeout}
    {
    }

    /// The file is only a hint at where to find the font, and takes no part.
    bool operator==(const FontIdAttributes& other) const
    {
        return style == other.style && height == other.height && decoration == other.decoration &&
               faceName.GetView() == other.faceName.GetView();
    }
};

} // namespace lumora::zandel
