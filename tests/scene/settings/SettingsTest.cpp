/*
 * Covers settings kept as XML documents and the manager that asks a list of sources for them.
 * Bytes pass through a selector that accepts or refuses them, and an accepted source answers
 * lookups, takes new values and writes itself to the flush path when it has changed. The manager
 * and that path are global, so the fixture sets them up and resets them around each test. The
 * later tests damage documents or make writing fail, to pin down what is then kept.
 */
#include "support/AllocationCounter.h"
#include "support/FileSizeLimit.h"
#include "support/StringPrinters.h"
#include "support/TempFolder.h"
#include "support/TraceCapture.h"
#include "support/java/JavaTest.h"

#include <lumora/scene/settings/PropertyManager.h>
#include <lumora/scene/settings/PropertySourceBuilder.h>
#include <lumora/scene/settings/PropertySourceSelector.h>
#include <lumora/scene/settings/PropertySourceXml.h>

#include <filesystem>

namespace lumora::zandel {
namespace {

using namespace std::string_literals;

const std::string Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

std::string Document(const std::string& elements)
{
    return Declaration + "<LumoraProperties>" + elements + "</LumoraProperties>";
}

std::string Repeat(const std::string& text, int count)
{
    std::string result;
    while (count-- > 0)
        result += text;
    return result;
}

// The result is null for bytes that the selector refuses, so tests check it before using a source
// they are not sure of.
Ref<IPropertySource> MakeSource(std::string_view bytes)
{
    const auto buffer = MakeRef<Buffer_Referenced<unsigned char>>();
    buffer->Assign(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return PropertySourceSelector::Create(buffer);
}

class Settings : public testing::Test {
protected:
    // Members are initialised before this body runs, so the folder already exists when the path is
    // taken from it.
    Settings() { FlushTo("flushed.xml"); }

    ~Settings() override
    {
        // Without this the next test would get the same manager with the sources that this one
        // added.
        PropertyManager::ShutdownPropertyManager();
        PropertySourceBuilder::FLUSH_DATA_PATH = {};
    }

    void FlushTo(const char* name)
    {
        PropertySourceBuilder::FLUSH_DATA_PATH = String::FromUtf8(m_folder.GetPath(name));
    }
    String Get(const String& key) { return m_manager->GetProperty<String>(key, u"default"); }

    test::TempFolder m_folder;
    Ref<PropertyManager> m_manager = PropertyManager::GetPropertyManager();
};

TEST_F(Settings, WithoutASourceReadersGetTheirDefaultsForFree)
{
    const test::AllocationCounter allocations;
    EXPECT_TRUE(PropertyManager::GetPropertyManager()->GetProperty<bool>(PropertyManager::ENABLE_MATERIAL, true));
    EXPECT_EQ(allocations.GetCount(), 0u);
    EXPECT_EQ(Get(PropertyManager::LAYOUT_FILE_LOCATION), u"default");
    // With no source to take the value, setting fails instead of remembering it in the manager.
    EXPECT_FALSE(m_manager->SetProperty<bool>(u"Key", true));
}

TEST_F(Settings, AreReadFromTheApplicationThenTheEnginePackageAndFlushedWhenChanged)
{
    // The application is asked first, so its 30 hides the engine's 60. Its `Empty` element holds
    // no text, which counts as having no value, and the engine's text is used.
    m_folder.Write("app/xml/QvProps.xml", Document("<MaxFPS>30</MaxFPS><Empty/>"));
    m_folder.Write("engine/xml/QvProps.xml", Document("<MaxFPS>60</MaxFPS><Empty>engine</Empty>"));
    test::InstallPackage("/system/app/lumora.apk", m_folder.GetPath("engine"));
    const test::JavaContext context = test::MakeContext(m_folder.GetPath("app"));
    m_manager->SetContext(context);
    m_manager->Initialize();
    EXPECT_EQ(Get(PropertyManager::MAX_FPS), u"30");
    EXPECT_EQ(Get(u"Empty"), u"engine");
    // Keys are compared with regard to case.
    EXPECT_EQ(Get(u"maxfps"), u"default");

    // The old content is longer than the new document, so any rest of it left behind the new text
    // would show in the comparison below.
    m_folder.Write("flushed.xml", std::string(1000, 'x'));
    EXPECT_TRUE(m_manager->SetProperty<String>(u"MaxFPS", u"<é&>"));
    EXPECT_TRUE(m_manager->SetProperty<bool>(u"New", true));
    const std::string flushed = m_folder.Read("flushed.xml");
    // The changed element keeps its place while the new one goes in front. The characters <, > and
    // & are escaped, and é is written as plain UTF-8.
    EXPECT_EQ(flushed, Declaration + "\n<LumoraProperties>\n\t<New>true</New>\n\t<MaxFPS>&lt;é&amp;&gt;</MaxFPS>\n"
                                     "\t<Empty/>\n</LumoraProperties>\n\n");
    EXPECT_EQ(MakeSource(flushed)->GetProperty(u"MaxFPS"), u"<é&>");

    test::UninstallPackages();
    const test::TraceCapture traces;
    m_manager->RemoveAllPropertySources();
    m_manager->Initialize();
    // The flush went to a separate file, so the application's own document still says 30 when it
    // is read again.
    EXPECT_EQ(Get(u"MaxFPS"), u"30");
    EXPECT_EQ(Get(u"Empty"), u"default");
    EXPECT_TRUE(traces.Contains("(/system/app/lumora.apk, xml/QvProps.xml), strem buffer return NULL.\n"));
}

TEST_F(Settings, SwitchesAreWordsOrNumbers)
{
    // Words match whatever their case, other text is tried as a number, and "yes" is neither.
    // 1e-60 is far below the smallest float, about 1.4e-45, and counts as zero.
    const std::pair<const char*, bool> cases[] = {{"TRUE", true}, {"False", false}, {"1", true},     {"0.5", true},
                                                  {"0", false},   {"yes", false},   {"1e-60", false}};
    for (const auto& [text, expected] : cases) {
        m_manager->RemoveAllPropertySources();
        m_manager->AddPropertySource(MakeSource(Document("<Key>"s + text + "</Key>")));
        // The default passed is the opposite of the expected value, so a key that was not found
        // would fail the test.
        EXPECT_EQ(m_manager->GetProperty<bool>(u"Key", !expected), expected) << text;
    }
}

TEST_F(Settings, TheDefaultDocumentHoldsTheDefaults)
{
    const Utf8String xml = PropertyManager::GetDefaultXml();
    EXPECT_TRUE(xml.GetView().starts_with(
        Declaration + " <LumoraProperties><EnableFileMonitor>false</EnableFileMonitor><MaxFPS>60</MaxFPS>"));
    EXPECT_TRUE(xml.Find("<ForceFormat>1</ForceFormat><LayoutFileLocation></LayoutFileLocation>").IsFound());
    EXPECT_TRUE(xml.GetView().ends_with("<EnableChoreographer>true</EnableChoreographer></LumoraProperties>"));

    m_manager->AddPropertySource(MakeSource(xml.GetView()));
    EXPECT_EQ(Get(PropertyManager::GAP_BOUNCING_SPEED), u"3.000000");
    EXPECT_EQ(Get(PropertyManager::FRAGMENT_SHADER_PRECISION_QUALIFIER), u"medium");
    EXPECT_EQ(Get(PropertyManager::TEXT_VBO_THRESHOLD), u"default");
}

TEST_F(Settings, OnlyDocumentsThatDeclareUtf8AreAccepted)
{
    const test::TraceCapture traces;
    // The suffix s keeps the zero bytes of the UTF-32 mark, where a plain literal would end at the
    // first of them. The next text shows that the encoding is not recognised in single quotes; the
    // last two have no declaration at all.
    for (const std::string& text : {"\xFE\xFF"s + Declaration, "\xFF\xFE"s + Declaration, "\0\0\xFE\xFF"s + Declaration,
                                    "<?xml encoding='utf-8'?><A/>"s, "<A/>"s, ""s})
        EXPECT_FALSE(MakeSource(text)) << text;
    EXPECT_EQ(traces.Count("UTF16 is unsupported"), 2);
    EXPECT_EQ(traces.Count("UTF32 is unsupported"), 1);

    // A UTF-8 byte order mark is skipped, and the declaration matches in either case. The elements
    // stand at the top without the usual root and can still be read and added to.
    const auto rootless = MakeSource("\xEF\xBB\xBF<?xml ENCODING=\"UTF-8\"?><A>1</A>");
    ASSERT_TRUE(rootless);
    rootless->SetProperty(u"B", u"2");
    // An empty key finds nothing and adds an empty string, which leaves "1" + "2".
    EXPECT_EQ(rootless->GetProperty(u"A") + rootless->GetProperty(u"B") + rootless->GetProperty({}), u"12");
}

TEST_F(Settings, AKeyHasOneElementWhateverItWasSetTo)
{
    const auto source = MakeSource(Document("<Key/>"));
    // Setting the empty text in between must not drop the element or lead to a second one for the
    // same key.
    for (const char16_t* value : {u"first", u"", u"last"})
        source->SetProperty(u"Key", value);
    for (int i = 0; i < 100; ++i)
        source->SetProperty(String::Format(u"K%d", i), String::Format(u"%d", i));

    ASSERT_TRUE(source->Flush());
    // New elements go in front of the older ones, so the file ends with K1, K0 and then the
    // original Key.
    EXPECT_TRUE(m_folder.Read("flushed.xml")
                    .ends_with("\t<K1>1</K1>\n\t<K0>0</K0>\n\t<Key>last</Key>\n</LumoraProperties>\n\n"));
}

TEST_F(Settings, AValueThatWasSetIsWrittenInPlaceOfWhatTheElementHeld)
{
    // Reading gives the element's own text without the nested "1", whereas setting replaces
    // everything inside the element, `Inner` included.
    const auto source = MakeSource(Document("<Key>old<Inner>1</Inner></Key>"));
    ASSERT_EQ(source->GetProperty(u"Key"), u"old");
    source->SetProperty(u"Key", u"new");
    ASSERT_TRUE(source->Flush());
    const std::string flushed = m_folder.Read("flushed.xml");
    EXPECT_EQ(flushed, Declaration + "\n<LumoraProperties>\n\t<Key>new</Key>\n</LumoraProperties>\n\n");
    EXPECT_EQ(MakeSource(flushed)->GetProperty(u"Key"), u"new");
}

TEST_F(Settings, ASourceStaysDirtyUntilItsFileIsWritten)
{
    const auto source = MakeSource(Document(""));
    m_manager->AddPropertySource(source);
    // Flushing an unchanged source counts as success but must not create the file.
    EXPECT_TRUE(source->Flush());
    EXPECT_FALSE(m_folder.Exists("flushed.xml"));

    FlushTo("no/such/folder.xml");
    // The source takes the value, so setting succeeds even though the file cannot be written into
    // a missing folder. The change stays pending.
    EXPECT_TRUE(m_manager->SetProperty<bool>(u"Key", false));
    EXPECT_FALSE(source->Flush());
    FlushTo("second.xml");
    // Removing a source flushes it, and that is what writes the pending change to the new path.
    m_manager->RemovePropertySource(source);
    EXPECT_TRUE(m_folder.Exists("second.xml"));
    EXPECT_EQ(Get(u"Key"), u"default");

    PropertySourceBuilder::FLUSH_DATA_PATH = {};
    source->SetProperty(u"Key", u"x");
    // With an empty path a flush succeeds without writing and still marks the source as clean, so
    // the next flush has nothing to put into third.xml.
    EXPECT_TRUE(source->Flush());
    FlushTo("third.xml");
    EXPECT_TRUE(source->Flush());
    EXPECT_FALSE(m_folder.Exists("third.xml"));
}

TEST_F(Settings, AFlushThatFailsHalfWayKeepsTheOldFileAndTheChanges)
{
    // The fifty paddings of 20 bytes keep this document well under the limit of 4096 bytes, while
    // the 5000 letters set below take the new one over it in the middle of writing.
    const std::string old = Document("<MaxFPS>30</MaxFPS>" + Repeat("<Padding>1</Padding>", 50));
    const std::string path = m_folder.Write("flushed.xml", old);
    const auto source = MakeSource(old);
    source->SetProperty(u"Long", String::FromUtf8(std::string(5000, 'y')));
    {
        const test::TraceCapture traces(false);
        const test::FileSizeLimit limit(4096);
        EXPECT_FALSE(source->Flush());
        EXPECT_EQ(traces.GetText(), "[PropertySourceBuilder] Unable to write " + path +
                                        ", the settings file is left as it was: File too large\n");
    }
    EXPECT_EQ(m_folder.Read("flushed.xml"), old);
    // The folder must hold nothing but the settings file, so a failed flush may not leave a
    // partial file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.GetPath()), {}), 1);

    // With the limit gone, the same source writes its change without being set again, so the
    // failure must have left it dirty.
    ASSERT_TRUE(source->Flush());
    const auto flushed = MakeSource(m_folder.Read("flushed.xml"));
    EXPECT_EQ(flushed->GetProperty(u"Long").GetLength(), 5000);
    EXPECT_EQ(flushed->GetProperty(u"MaxFPS"), u"30");
}

TEST_F(Settings, SourcesAreAskedInOrderAndFlushingStopsAtTheFirstThatSucceeds)
{
    // Logs its name with S or F for each set and flush, and returns fixed answers, so the log
    // shows how far the manager went down its list.
    struct Recorder : IPropertySource {
        Recorder(char name, bool isTaking, bool isFlushing, std::string& calls)
            : name(name), isTaking(isTaking), isFlushing(isFlushing), calls(calls)
        {
        }
        String GetProperty(const String&) override { return value; }
        bool SetProperty(const String&, const String&) override
        {
            calls += {name, 'S'};
            return isTaking;
        }
        bool Flush() override
        {
            calls += {name, 'F'};
            return isFlushing;
        }

        char name;
        bool isTaking, isFlushing;
        std::string& calls;
        String value;
    };
    std::string calls;
    const Ref<Recorder> first = new Recorder('a', false, false, calls);
    const Ref<Recorder> second = new Recorder('b', true, true, calls);
    // A source added twice is held twice. After one removal the other entry of `second` still
    // answers with "b", while `first` is passed over because its value is empty.
    for (const auto& source : {first, second, first, second})
        m_manager->AddPropertySource(source);

    m_manager->Flush();
    EXPECT_TRUE(m_manager->SetProperty<String>(u"Key", u"x"));
    second->value = u"b";
    m_manager->RemovePropertySource(second);
    EXPECT_EQ(Get(u"Key"), u"b");
    m_manager->RemoveAllPropertySources();
    // Flush, then SetProperty with the flush of the source that took the value, then the removal's flush.
    EXPECT_EQ(calls, "aFbF" + "aSbSbF"s + "bF");
}

TEST_F(Settings, AMalformedDocumentIsReported)
{
    const test::TraceCapture traces(false);
    ASSERT_TRUE(MakeSource(Document("<Key>A</Key>")));
    EXPECT_EQ(traces.Count(), 0);

    // The declaration is good, so a source is made, but the root's closing tag meets a Key that is
    // still open.
    const std::string cut = Document("<Key>A");
    const auto source = MakeSource(cut);
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->GetProperty(u"Key").IsEmpty());
    // Comparing the whole text also shows that the report comes once, not again for the lookup.
    EXPECT_EQ(traces.GetText(), "[PropertySourceXml] The settings document of " + std::to_string(cut.size()) +
                                    " bytes is malformed and is read as empty\n");
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning, "malformed"));
}

TEST_F(Settings, ADamagedDocumentHoldsNothing)
{
    // Builds the source directly, without the selector, so that texts with a cut or odd
    // declaration reach the parser too.
    const auto read = [](const std::string& text) { return PropertySourceXml(text).GetProperty(u"Key"); };
    const std::string whole = Document("<Key a='1'>&#x41;</Key><!-- c --><![CDATA[d]]>");
    EXPECT_EQ(read(whole), u"A");
    // Even a cut that comes after the complete Key element must give nothing: a value counts only
    // when the whole document can be read.
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_TRUE(read(whole.substr(0, length)).IsEmpty()) << length;
    // A zero character could not be printed into a settings file that reads back.
    for (const char* zero : {"<Key>A&#0;B</Key>", "<Key>A&#;B</Key>", "<Key>&#x0;</Key>", "<Key a='&#0;'>A</Key>"})
        EXPECT_TRUE(read(Document(zero)).IsEmpty()) << zero;

    const auto nested = [](int depth) {
        return Document("<Key>A</Key>" + Repeat("<a>", depth) + Repeat("</a>", depth));
    };
    // The root is open around the nested elements, so depth 127 means 128 open at once, the most
    // that is accepted. One more refuses the whole document, including the Key that came before.
    EXPECT_EQ(read(nested(127)), u"A");
    EXPECT_TRUE(read(nested(128)).IsEmpty());
    EXPECT_TRUE(read(nested(1'000'000)).IsEmpty());
    // The "/>" stands inside the quoted value of b and closes nothing, so each of the million
    // elements stays open.
    EXPECT_TRUE(read("<?xml a='?><!--'?>" + Repeat("<a b='/>'>", 1'000'000)).IsEmpty());
}

} // namespace
} // namespace lumora::zandel
