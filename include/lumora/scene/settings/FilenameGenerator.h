#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/strings/String.h>

namespace lumora::zandel {

/// Names the files that may stand for one path, for a StreamReader to try. A relative path becomes absolute when the
/// current folder has a file of that name, and is no asset's name any more.
class ZANDEL_API FilenameGenerator {
public:
    virtual ~FilenameGenerator() = default;

    /// Replaces the list's contents with the names, the most specific first.
    virtual void Generate(List<String>& names) const = 0;

    static const String s_dot;
    static const String s_dash;
};

/// Gives the path alone.
class ZANDEL_API DefaultFilenameGenerator : public FilenameGenerator {
public:
    void Initialize(const String& path);
    void Generate(List<String>& names) const override;

private:
    String m_path;
};

/// Gives "style.en-US.xml", "style.en.xml" and "style.xml".
class ZANDEL_API LocaleFilenameGenerator : public FilenameGenerator {
public:
    struct FullMatchPolicy {
        static String GetSuffix(const String& language, const String& country)
        {
            return s_dot + language + s_dash + country;
        }
    };

    struct LanguageMatchPolicy {
        static String GetSuffix(const String& language, const String&) { return s_dot + language; }
    };

    struct DefaultPolicy {
        static String GetSuffix(const String&, const String&) { return {}; }
    };

    /// The names of `path` in the locale that LocaleDetector finds.
    static LocaleFilenameGenerator ForDeviceLocale(const String& path);

    /// `extension`, with its dot, takes the place of the path's own.
    void Initialize(const String& path, const String& language, const String& country, const String& extension);
    void Generate(List<String>& names) const override;

    template <class Policy>
    String GenerateFilename() const
    {
        return m_basePath + Policy::GetSuffix(m_language, m_country) + m_extension;
    }

private:
    String m_basePath;
    String m_language;
    String m_country;
    String m_extension;
};

} // namespace lumora::zandel
