#include <lumora/scene/settings/FilenameGenerator.h>

#include <lumora/foundation/io/Path.h>

namespace lumora::zandel {

const String FilenameGenerator::s_dot = u".";
const String FilenameGenerator::s_dash = u"-";

void DefaultFilenameGenerator::Initialize(const String& path)
{
    m_path = RelativeToAbsolute(ConvertNativeFilePath(path));
}

void DefaultFilenameGenerator::Generate(List<String>& names) const
{
    names = {m_path};
}

void LocaleFilenameGenerator::Initialize(const String& path, const String& language, const String& country,
                                         const String& extension)
{
    m_basePath = GetFilePathLessExtension(RelativeToAbsolute(ConvertNativeFilePath(path)));
    m_language = language;
    m_country = country;
    m_extension = extension;
}

void LocaleFilenameGenerator::Generate(List<String>& names) const
{
    names = {GenerateFilename<FullMatchPolicy>(), GenerateFilename<LanguageMatchPolicy>(),
             GenerateFilename<DefaultPolicy>()};
}

} // namespace lumora::zandel
