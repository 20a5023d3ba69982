/*
 * Decides which fonts are tried, and in what order, when text needs more than the requested face.
 * A single FontFallback creates its rules on first use. The rules turn a request into a chain of
 * candidates, taken from the system's font lists or, if those cannot be read, from a built-in
 * plan. The chain opens its candidates only as characters call for them and remembers recent
 * answers.
 */
#include <lumora/text/fonts/FontFallback.h>

#include "text/layout/LEFontInstance.h"

#include <lumora/scene/content/LibraryManager.h>
#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/fonts/FontsFamilyRecord.h>

namespace lumora::zandel {
namespace {

// Lookups change the members without a lock, so one chain must not be used by two threads at once.
// Candidates have to be added before the first lookup, since a null answer is remembered too.
class FontFallbackChainImplementation final : public FontFallbackChain {
public:
    void AddCandidate(FontIdAttributes candidate) { m_candidates.Add(std::move(candidate)); }

    Ref<Font> GetFirstFont() override { return GetFont(0); }

    Ref<Font> GetFontForChar(int character) override
    {
        // Each character has one possible slot, so 65 and 193 share slot 65 and displace each
        // other. The cast keeps a negative character from giving a negative index.
        Choice& choice = m_recent[unsigned(character) % RecentCount];
        if (choice.character != character)
            choice = {character, FindFontForChar(character)};
        return choice.font;
    }

private:
    // The plain pointer stays valid because m_fonts holds a reference and never shrinks. An unused
    // slot carries IllFormedChar, so a lookup of that value there yields null without a search.
    struct Choice {
        int character = IllFormedChar;
        Font* font = nullptr;
    };

    static constexpr unsigned RecentCount = 128;

    /// The font at that place among the candidates that yield one; null past the last.
    Font* GetFont(uint32_t index)
    {
        // Opens no more candidates than the index needs. One that yields no font is passed over
        // for good, so m_fonts can be shorter than the candidates tried.
        while (index >= m_fonts.GetCount() && m_nextCandidate < m_candidates.GetCount()) {
            const FontIdAttributes& candidate = m_candidates[m_nextCandidate++];
            if (Ref<Font> font = LibraryManager::Instance()->GetCurrentFontLibrary()->FindFont(candidate))
                m_fonts.Add(std::move(font));
        }
        return index < m_fonts.GetCount() ? m_fonts[index].Get() : nullptr;
    }

    Font* FindFontForChar(int character)
    {
        for (uint32_t index = 0; Font* font = GetFont(index); ++index) {
            const uint32_t glyph = LibraryManager::Instance()->GetCurrentFontLibrary()->GetGlyphIndex(character, font);
            // Glyph 0 is the font's sign for a missing character, so it counts as no answer, just
            // like NoGlyph.
            if (glyph != 0 && glyph != LEFontInstance::NoGlyph)
                return font;
        }
        return nullptr;
    }

    List<FontIdAttributes> m_candidates;
    uint32_t m_nextCandidate = 0;
    List<Ref<Font>> m_fonts;
    /// A text repeats few characters, and each answer costs the library's lock and a question to the host.
    Choice m_recent[RecentCount];
};

// Everything else in the request is kept. Without a file argument the file name is emptied, so
// that the request's own file is not tied to another face.
FontIdAttributes InFace(FontIdAttributes request, const String& faceName, FontFlags style, const String& file = {})
{
    request.faceName = faceName;
    request.style = style;
    request.fontFileName = file;
    return request;
}

/// The faces that are tried after the requested one, by style.
struct BuiltInFontFallbackPlan {
    // Fills only the regular list, so the other styles add nothing but the requested face.
    static void Setup(List<String>& regular, List<String>& /*bold*/, List<String>& /*italic*/,
                      List<String>& /*boldItalic*/)
    {
        for (const char16_t* faceName :
             {u"DroidNaskh", u"DroidSansEthiopic", u"DroidSansHebrew", u"DroidSansThai", u"DroidSansArmenian",
              u"DroidSansGeorgian", u"Lohit-Devanagari", u"Lohit-Bengali", u"Lohit-Tamil", u"DroidSansFallback",
              u"gcsh00d-hkscs", u"ucsh00d_c", u"ARDJ-KK"})
            regular.Add(faceName);
    }
};

} // namespace

/// The candidates on a device without usable font lists.
class FontFallbackBuildInRules {
public:
    FontFallbackBuildInRules() { BuiltInFontFallbackPlan::Setup(m_regular, m_bold, m_italic, m_boldItalic); }

    // Goes from the closest style to the plainest. A bold italic request tries its own face as
    // bold italic, bold, italic and regular, and then the listed faces as regular. The regular
    // round is added for every request.
    void AddCandidates(FontFallbackChainImplementation& chain, const FontIdAttributes& request) const
    {
        const auto add = [&](FontFlags style, const List<String>& faceNames) {
            chain.AddCandidate(InFace(request, request.faceName, style));
            for (const String& faceName : faceNames)
                chain.AddCandidate(InFace(request, faceName, style));
        };
        if (request.style.bold && request.style.italic)
            add(request.style, m_boldItalic);
        if (request.style.bold)
            add({.bold = true}, m_bold);
        if (request.style.italic)
            add({.italic = true}, m_italic);
        add({}, m_regular);
    }

private:
    List<String> m_regular, m_bold, m_italic, m_boldItalic;
};

class FontFallbackRules {
public:
    // Both lists must load. If the first one fails, the second is not read, and the built-in rules
    // are used.
    FontFallbackRules()
        : m_listsValid(m_system.Initiate("/system/etc/system_fonts.xml") &&
                       m_fallback.Initiate("/system/etc/fallback_fonts.xml"))
    {
    }

    Ref<FontFallbackChain> GetChain(const FontIdAttributes& request) const
    {
        const Ref chain = MakeRef<FontFallbackChainImplementation>();
        if (m_listsValid)
            AddListedCandidates(*chain, request);
        else
            m_builtIn.AddCandidates(*chain, request);
        return chain;
    }

    // The system list comes first, and the fallback list is asked only if that has no match.
    // Without valid lists the answer is false.
    bool GetFontFileName(FontIdAttributes& request) const
    {
        return m_listsValid && (m_system.FindFontFile(request) || m_fallback.FindFontFile(request));
    }

    // The first list that knows the face decides; an empty string means that neither does.
    String GetCandidateFileName(const String& faceName) const
    {
        for (const FontsFamilyRecord* list : {&m_system, &m_fallback}) {
            if (const Ref<FamilyFileStyle> style = m_listsValid ? list->FindStyle(faceName) : nullptr)
                return style->fileName;
        }
        return {};
    }

private:
    // The match from the system list goes first, then the fallback fonts in the order their list
    // returns them. Null entries are skipped.
    void AddListedCandidates(FontFallbackChainImplementation& chain, const FontIdAttributes& request) const
    {
        const auto add = [&](const Ref<FamilyFileStyle>& style) {
            if (style)
                chain.AddCandidate(InFace(request, style->name, style->flags, style->fileName));
        };
        add(m_system.GetFitesetFont(request));
        for (const Ref<FamilyFileStyle>& style : m_fallback.GetFitesetFontList(request))
            add(style);
    }

    FontsFamilyRecord m_system, m_fallback;
    FontFallbackBuildInRules m_builtIn;
    // Must stay below m_system and m_fallback: members are initialized in the order of
    // declaration, and its initializer loads both lists.
    bool m_listsValid;
};

FontFallback& FontFallback::Instance()
{
    // Never destroyed: the layout thread may still be asking while the process exits.
    static FontFallback& instance = *new FontFallback;
    return instance;
}

FontFallback::FontFallback() = default;
FontFallback::~FontFallback() = default;

// The lock covers the test and the creation, so two threads cannot both build the rules. The
// reference may be used after the lock is released, because the rules are not replaced once they
// exist and only const methods are called on them.
const FontFallbackRules& FontFallback::CreateImp() const
{
    const ScopedLock lock(m_mutex);
    if (!m_rules)
        m_rules = MakeScoped<FontFallbackRules>();
    return *m_rules;
}

// Each call builds a new chain with its own opened fonts and remembered answers, so a caller gains
// by keeping the chain.
Ref<FontFallbackChain> FontFallback::GetChain(const FontIdAttributes& request) const
{
    return CreateImp().GetChain(request);
}

bool FontFallback::GetFontFileName(FontIdAttributes& request) const
{
    return CreateImp().GetFontFileName(request);
}

String FontFallback::GetCandidateFileName(const String& faceName) const
{
    return CreateImp().GetCandidateFileName(faceName);
}

} // namespace lumora::zandel
