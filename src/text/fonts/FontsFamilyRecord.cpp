#include <lumora/text/fonts/FontsFamilyRecord.h>

#include "foundation/xml/XmlDocument.h"
#include "text/fonts/DeviceFont.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/scene/settings/StreamReader.h>

#include <algorithm>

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

bool parseFamileNode(const XmlNode* family, FontFamilySet& set)
{
    const XmlNode* files = FindXmlElement(*family, "fileset");
    if (!files)
        DebugTrace(TraceLevel::Debug, "[ParseFamilySetRecords] parserFamileNode failed\n");

    set = {GetChildTexts(FindXmlElement(*family, "nameset")), GetChildTexts(files)};
    return !set.fileNames.IsEmpty();
}

bool GetNameAndStyle(const String& fileName, String& name, FontFlags& flags)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != FT_Err_Ok)
        return false;

    const FT_Face face = OpenDeviceFont(library, fileName);
    const bool opened = face != nullptr;
    if (opened) {
        name = String(Utf8String(face->family_name) + Utf8String(face->style_name));
        flags = {(face->style_flags & FT_STYLE_FLAG_BOLD) != 0, (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0};
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return opened;
}

bool FindFontFamilyStyles(const FontFamilySet& set, const Ref<FamilySetRecord>& record)
{
    bool found = false;
    for (const String& fileName : set.fileNames) {
        const Ref style = MakeRef<FamilyFileStyle>();
        style->fileName = fileName;
        if (GetNameAndStyle(fileName, style->name, style->flags)) {
            record->AddStyle(style);
            found = true;
        }
    }
    return found;
}

bool ParseDocument(const Binary& bytes, List<Ref<FamilySetRecord>>& records)
{
    XmlDocument document;
    const bool parsed = document.Parse({reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize()});
    const XmlNode* root = parsed ? FindXmlElement(document.GetTop(), "familyset") : nullptr;
    if (!root) {
        DebugTrace(TraceLevel::Debug, "[ParseFamilySetRecords] ParserDocument failed\n");
        return false;
    }

    List<FontFamilySet> sets;
    for (const XmlNode* family = FindXmlElement(*root, "family"); family; family = family->next_sibling()) {
        if (family->type() == rapidxml::node_element && !(sets.Emplace() && parseFamileNode(family, sets.GetLast())))
            return false;
    }

    const unsigned int countBefore = records.GetCount();
    for (const FontFamilySet& set : sets) {
        const Ref record = MakeRef<FamilySetRecord>(set.names);
        if (FindFontFamilyStyles(set, record))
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
    if (!ParseDocument(reader.GetContent(), records)) {
        DebugTrace(TraceLevel::Debug, "[ParseFamilySetRecords] parse file failed: %s\n", path);
        return false;
    }
    return true;
}

} // namespace ParseFamilySetRecords
} // namespace

void FamilySetRecord::AddStyle(const Ref<FamilyFileStyle>& style)
{
    if (Ref<FamilyFileStyle>& slot = m_styles[style->flags.GetBits()]; !slot)
        slot = style;
}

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

bool FontsFamilyRecord::Initiate(const Utf8String& path)
{
    return ParseFamilySetRecords::ParseFile(path, m_families);
}

Ref<FamilyFileStyle> FontsFamilyRecord::FindContainAttribute(const FontIdAttributes& request) const
{
    for (const Ref<FamilySetRecord>& family : m_families) {
        if (family->IsNameExist(request.faceName))
            return family->GetFamilyStyle(request.style);
    }
    return {};
}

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

Ref<FamilyFileStyle> FontsFamilyRecord::GetFitesetFont(const FontIdAttributes& request) const
{
    const Ref<FamilyFileStyle> named = FindContainAttribute(request);
    return named || m_families.IsEmpty() ? named : m_families[0]->GetFamilyStyle(request.style);
}

List<Ref<FamilyFileStyle>> FontsFamilyRecord::GetFitesetFontList(const FontIdAttributes& request) const
{
    List<Ref<FamilyFileStyle>> styles;
    unsigned int matches = 0;
    for (const Ref<FamilySetRecord>& family : m_families) {
        const Ref<FamilyFileStyle> style = family->GetFamilyStyle(request.style);
        const bool isMatch = style->flags == request.style || family->IsNameExist(request.faceName);
        styles.Insert(isMatch ? matches++ : styles.GetCount(), style);
    }
    return styles;
}

} // namespace lumora::zandel
