#include <lumora/scene/settings/FilenameGenerator.h>

#include <lumora/foundation/io/Path.h>
#include <lumora/scene/settings/LocaleDetector.h>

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

LocaleFilenameGenerator LocaleFilenameGenerator::ForDeviceLocale(const String& path)
{
    String language, country;
    LocaleDetector::Detect(language, country);

    LocaleFilenameGenerator names;
    names.Initialize(path, language, country, GetFileExtension(path));
    return names;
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
