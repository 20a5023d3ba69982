#pragma once

#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/text/fonts/Font.h>

namespace lumora::zandel {

/// The fonts that may show a request's text, best first. Each is opened only when a character needs it.
/// It belongs to the thread that asked for it.
class ZANDEL_API FontFallbackChain : public Referenced {
public:
    virtual Ref<Font> GetFirstFont() = 0;
    /// The first font that has the character; empty when none does.
    virtual Ref<Font> GetFontForChar(int character) = 0;
};

class FontFallbackRules;

/// Knows the device's fonts: from its two font lists, or else from a built-in plan of face names.
/// The first query reads the lists, which is slow, and they are never read again. Any thread may ask.
class ZANDEL_API FontFallback {
public:
    static FontFallback& Instance();

    FontFallback();
    ~FontFallback();

    /// Never empty.
    Ref<FontFallbackChain> GetChain(const FontIdAttributes& request) const;
    /// Writes the file that the device's lists give for the face into the request.
    bool GetFontFileName(FontIdAttributes& request) const;
    /// The file of a face that is named as a chain names its fonts, "RobotoBold"; empty when the lists have none.
    String GetCandidateFileName(const String& faceName) const;

private:
    const FontFallbackRules& CreateImp() const;

    mutable Mutex m_mutex;
    mutable ScopedPointer<FontFallbackRules> m_rules;
};

} // namespace lumora::zandel
