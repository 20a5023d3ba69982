/*
 * Follows a locale from the system properties to the content of a file. The detector yields a
 * language and a country, a filename generator turns them into candidate names from the most
 * specific to the plain one, and the stream reader takes the first candidate that has content,
 * from disk or from an asset manager.
 */
#include "support/StringPrinters.h"
#include "support/TempFolder.h"
#include "support/java/JavaTest.h"

#include <lumora/scene/settings/LocaleDetector.h>
#include <lumora/scene/settings/StreamReader.h>

#include <cutils/properties.h>

namespace lumora::zandel {
namespace {

using namespace std::string_literals;

std::string ToBytes(const Binary& content)
{
    return {content.begin(), content.end()};
}

TEST(Locale, TheUsersChoiceComesBeforeTheProducts)
{
    // What is set stays set for the following calls, so each expectation builds on the ones before
    // it. Once the user's language is "fr", the product's region GB is no longer used and the
    // country is empty.
    const auto detectWith = [](const char* key, const char* value) {
        property_set(key, value);
        String language, country;
        LocaleDetector::Detect(language, country);
        return language + u"/" + country;
    };
    EXPECT_EQ(detectWith("unrelated", "x"), u"en/US");
    EXPECT_EQ(detectWith("ro.product.locale.region", "GB"), u"en/GB");
    EXPECT_EQ(detectWith("persist.sys.language", "fr"), u"fr/");
    // "fr/" makes 3 characters, and of the 200 letters 91 are kept, as PROPERTY_VALUE_MAX is 92
    // with the terminator.
    EXPECT_EQ(detectWith("persist.sys.country", std::string(200, 'C').c_str()).GetLength(), 3 + 91);
}

TEST(Locale, FilenamesGoFromSpecificToGeneral)
{
    // The old entry must be gone afterwards, since Generate replaces the content of the list.
    List<String> names = {u"stale"};
    LocaleFilenameGenerator localised;
    localised.Initialize(u"\\a\\style.xml", u"en", u"US", u".xml");
    localised.Generate(names);
    EXPECT_EQ(names, (List<String>{u"/a/style.en-US.xml", u"/a/style.en.xml", u"/a/style.xml"}));

    // Without an extension the locale goes at the end of the name, and an empty country still
    // leaves its dash.
    localised.Initialize(u"/a/style", u"fr", {}, {});
    localised.Generate(names);
    EXPECT_EQ(names, (List<String>{u"/a/style.fr-", u"/a/style.fr", u"/a/style"}));

    DefaultFilenameGenerator plain;
    plain.Initialize(u"a\\style.xml");
    plain.Generate(names);
    EXPECT_EQ(names, List<String>{u"a/style.xml"});
}

TEST(StreamReader, TakesTheFirstFileWithContentAndNeverChangesWhatItHandedOut)
{
    const test::TempFolder folder;
    LocaleFilenameGenerator generator;
    generator.Initialize(String::FromUtf8(folder.Write("style.xml", "default")), u"en", u"US", u".xml");
    // The most specific file exists but is empty and "style.en.xml" is absent, so the reader has
    // to go on to the default.
    folder.Write("style.en-US.xml", "");

    StreamReader reader;
    ASSERT_TRUE(reader.ReadFromFile(generator));
    const Binary first = reader.GetContent();
    ASSERT_TRUE(reader.ReadFile(String::FromUtf8(folder.Write("other", "x"))));
    // Content ends with an added zero byte. The second read must not write into the buffer that
    // `first` still shows.
    EXPECT_EQ(ToBytes(first), "default\0"s);
    EXPECT_EQ(ToBytes(reader.GetContent()), "x\0"s);

    generator.Initialize(u"/no/such.xml", u"en", u"US", u".xml");
    EXPECT_FALSE(reader.ReadFromFile(generator));
    EXPECT_TRUE(reader.GetContent().IsEmpty());
}

TEST(StreamReader, FindsALocalisedAsset)
{
    const test::TempFolder folder;
    folder.Write("stylesheet/style.xml", "default");
    folder.Write("stylesheet/style.fr.xml", "french");
    LocaleFilenameGenerator generator;
    generator.Initialize(u"stylesheet/style.xml", u"fr", u"CA", u".xml");

    StreamReader reader;
    ASSERT_TRUE(reader.ReadFromAsset(test::MakeAssetManager(folder.GetPath()), generator));
    EXPECT_EQ(ToBytes(reader.GetContent()), "french\0"s);
}

} // namespace
} // namespace lumora::zandel
