/*
 * Reads an XML list of font families and answers which font file suits a requested name and style.
 * Initiate parses the list, opens each distinct file once to learn its name and style, and stores
 * a record for each family with at least one usable file. The queries rely on that rule, since
 * such a record always has a style to offer. They go through the families in list order, so an
 * earlier family takes precedence over a later one.
 */
#include <lumora/text/fonts/FontsFamilyRecord.h>

#include "foundation/xml/XmlDocument.h"
#include "text/fonts/DeviceFont.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/scene/settings/StreamReader.h>

#include <algorithm>
#include <unordered_map>

namespace lumora::zandel {
namespace {

/// Reads a file, or its variant for the device's locale.
class LocalFileReader {
public:
    explicit LocalFileReader(const Utf8String& path) : m_path(path) {}

    bool OpenFile()
    {
        if (m_reader.ReadFromFile(LocaleFilenameGenerator::ForDeviceLocale(m_path)))
            return true;

        DebugTrace(TraceLevel::Debug, "[LocalFileReader] Failed to load file: %s\n", m_path);
        return false;
    }

    Binary GetContent() const { return m_reader.GetContent(); }

private:
    String m_path;
    StreamReader m_reader;
};

namespace ParseFamilySetRecords {

struct FontFamilySet {
    List<String> names;
    List<String> fileNames;
};

/// The text of each element inside `parent`, whatever its name.
List<String> GetChildTexts(const XmlNode* parent)
{
    List<String> texts;
    for (const XmlNode* child = parent ? parent->first_node() : nullptr; child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element)
            texts.Add(String::FromUtf8(GetXmlValue(*child)));
    }
    return texts;
}

// Fails for a family without any file name, which makes ParseDocument reject the whole list. A
// family without names is accepted.
bool parseFamileNode(const XmlNode* family, FontFamilySet& set)
{
    const XmlNode* files = FindXmlElement(*family, "fileset");
    if (!files)
        DebugTrace(TraceLevel::Debug, "[ParseFamilySetRecords] parserFamileNode failed\n");

    set = {GetChildTexts(FindXmlElement(*family, "nameset")), GetChildTexts(files)};
    return !set.fileNames.IsEmpty();
}

// Opens the file with a FreeType library of its own, which lives only for this call. Returns
// false, with the outputs untouched, if the file cannot be opened.
bool GetNameAndStyle(const String& fileName, String& name, FontFlags& flags)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != FT_Err_Ok)
        return false;

    const FT_Face face = OpenDeviceFont(library, fileName);
    const bool opened = face != nullptr;
    if (opened) {
        // Family and style are joined without a space, so "Foo" and "Bold" become "FooBold".
        // FindStyle expects names in this form.
        name = String(Utf8String(face->family_name) + Utf8String(face->style_name));
        flags = {(face->style_flags & FT_STYLE_FLAG_BOLD) != 0, (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0};
        // The face has to go before its library, which would otherwise destroy it too.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return opened;
}

/// What each font file of a list says of itself, or null for one that could not be opened. Families share files
/// (the weights and widths of a script, the fallbacks of a language), and each file is opened once; the families that
/// list it share its style, which nobody changes.
class FontFileFaces {
public:
    const Ref<FamilyFileStyle>& Find(const String& fileName)
    {
        // A new entry starts as null and stays so if the file does not open, so it is not tried
        // again. References to the map's values survive later insertions, which makes it possible
        // to return one.
        const auto [place, isNew] = m_faces.try_emplace(fileName.GetView());
        if (isNew) {
            const Ref style = MakeRef<FamilyFileStyle>();
            style->fileName = fileName;
            if (GetNameAndStyle(fileName, style->name, style->flags))
                place->second = style;
        }
        return place->second;
    }

private:
    // The names are those of the family sets, which outlive this.
    std::unordered_map<std::u16string_view, Ref<FamilyFileStyle>> m_faces;
};

// Gives the record the style of each file that opens. False means that none did, and the family is
// then dropped.
bool FindFontFamilyStyles(const FontFamilySet& set, const Ref<FamilySetRecord>& record, FontFileFaces& faces)
{
    bool found = false;
    for (const String& fileName : set.fileNames) {
        if (const Ref<FamilyFileStyle>& style = faces.Find(fileName)) {
            record->AddStyle(style);
            found = true;
        }
    }
    return found;
}

/// `path` names the list in the warning about a document that is not well-formed.
bool ParseDocument(const Binary& bytes, List<Ref<FamilySetRecord>>& records, const Utf8String& path)
{
    XmlDocument document;
    const bool parsed = document.Parse({reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize()});
    if (!parsed)
        Trace(TraceLevel::Warning, "[ParseFamilySetRecords] font list %s is not well-formed XML\n", path);
    const XmlNode* root = parsed ? FindXmlElement(document.GetTop(), "familyset") : nullptr;
    if (!root) {
        DebugTrace(TraceLevel::Debug, "[ParseFamilySetRecords] ParserDocument failed\n");
        return false;
    }

    // All families are read before any font is opened. The list must not change after that,
    // because the keys in `faces` are views into its file names.
    List<FontFamilySet> sets;
    // After the first "family" element, every sibling element is read as a family, whatever its
    // name. One that fails ends the parse before a record has been added.
    for (const XmlNode* family = FindXmlElement(*root, "family"); family; family = family->next_sibling()) {
        if (family->type() == rapidxml::node_element && !(sets.Emplace() && parseFamileNode(family, sets.GetLast())))
            return false;
    }

    // The caller's list may already hold families, so success is measured by growth and not by the
    // list being non-empty.
    const unsigned int countBefore = records.GetCount();
    FontFileFaces faces;
    for (const FontFamilySet& set : sets) {
        const Ref record = MakeRef<FamilySetRecord>(set.names);
        if (FindFontFamilyStyles(set, record, faces))
            records.Add(record);
    }
    if (records.GetCount() == countBefore)
        DebugTrace(TraceLevel::Debug, "[ParseFamilySetRecords] ParserDocument: Don't exist usable information\n");
    return records.GetCount() > countBefore;
}

bool ParseFile(const Utf8String& path, List<Ref<FamilySetRecord>>& records)
{
    LocalFileReader reader(path);
    if (!reader.OpenFile()) {
        DebugTrace(TraceLevel::Debug, "[ParseFamilySetRecords] open file failed: %s\n", path);
        return false;
    }
    if (!ParseDocument(reader.GetContent(), records, path)) {
        DebugTrace(TraceLevel::Debug, "[ParseFamilySetRecords] parse file failed: %s\n", path);
        return false;
    }
    return true;
}

} // namespace ParseFamilySetRecords
} // namespace

// Keeps one file per style, in the slot of its style bits. The first file wins: a second bold one
// in the same family is ignored.
void FamilySetRecord::AddStyle(const Ref<FamilyFileStyle>& style)
{
    if (Ref<FamilyFileStyle>& slot = m_styles[style->flags.GetBits()]; !slot)
        slot = style;
}

// Tries the exact style, then the same weight with the other slant, then the first filled slot. A
// request for bold looks at bold, bold italic, regular and italic, in that order. Null means that
// the record has no style at all.
Ref<FamilyFileStyle> FamilySetRecord::GetFamilyStyle(FontFlags flags) const
{
    for (const FontFlags near : {flags, FontFlags{flags.bold, !flags.italic}}) {
        if (m_styles[near.GetBits()])
            return m_styles[near.GetBits()];
    }
    for (const Ref<FamilyFileStyle>& any : m_styles) {
        if (any)
            return any;
    }
    return {};
}

// Ignores case, unlike FindStyle, which compares the file's own name exactly.
bool FamilySetRecord::IsNameExist(const String& name) const
{
    return std::ranges::any_of(m_names, [&](const String& own) { return own.CompareNoCase(name) == 0; });
}

Ref<FamilyFileStyle> FamilySetRecord::FindStyle(const String& name) const
{
    for (const Ref<FamilyFileStyle>& style : m_styles) {
        if (style && style->name == name)
            return style;
    }
    return {};
}

// Adds the families of the list to those already held, and returns true only if it brought at
// least one.
bool FontsFamilyRecord::Initiate(const Utf8String& path)
{
    return ParseFamilySetRecords::ParseFile(path, m_families);
}

// The first family with the requested name decides, even if it can offer only a near style; later
// families with that name are not consulted.
Ref<FamilyFileStyle> FontsFamilyRecord::FindContainAttribute(const FontIdAttributes& request) const
{
    for (const Ref<FamilySetRecord>& family : m_families) {
        if (family->IsNameExist(request.faceName))
            return family->GetFamilyStyle(request.style);
    }
    return {};
}

// Writes the file name into the request on a match and leaves the request unchanged otherwise.
bool FontsFamilyRecord::FindFontFile(FontIdAttributes& request) const
{
    const Ref<FamilyFileStyle> style = FindContainAttribute(request);
    if (style)
        request.fontFileName = style->fileName;
    return bool(style);
}

Ref<FamilyFileStyle> FontsFamilyRecord::FindStyle(const String& name) const
{
    for (const Ref<FamilySetRecord>& family : m_families) {
        if (Ref<FamilyFileStyle> style = family->FindStyle(name))
            return style;
    }
    return {};
}

// Falls back on the first family of the list when none has the requested name, and gives null only
// if there are no families.
Ref<FamilyFileStyle> FontsFamilyRecord::GetFitesetFont(const FontIdAttributes& request) const
{
    const Ref<FamilyFileStyle> named = FindContainAttribute(request);
    return named || m_families.IsEmpty() ? named : m_families[0]->GetFamilyStyle(request.style);
}

// Returns one style from each family, best candidates first. Families that have the exact style or
// the requested name come before the rest, and both groups keep the order of the list.
List<Ref<FamilyFileStyle>> FontsFamilyRecord::GetFitesetFontList(const FontIdAttributes& request) const
{
    List<Ref<FamilyFileStyle>> styles;
    List<Ref<FamilyFileStyle>> others;
    for (const Ref<FamilySetRecord>& family : m_families) {
        Ref<FamilyFileStyle> style = family->GetFamilyStyle(request.style);
        // `style` is not null, since a family without styles is never recorded. The test has to
        // come before the move below, which empties `style`.
        const bool isMatch = style->flags == request.style || family->IsNameExist(request.faceName);
        (isMatch ? styles : others).Add(std::move(style));
    }
    for (Ref<FamilyFileStyle>& style : others)
        styles.Add(std::move(style));
    return styles;
}

} // namespace lumora::zandel
