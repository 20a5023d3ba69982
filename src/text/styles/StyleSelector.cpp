/*
 * Keeps the table of styles by id that the rest of the program queries. The first query loads the
 * style sheet from the package through the Java asset manager, which needs a Java context set
 * beforehand. InsertStyleSheet merges sheets into the table, with later ones replacing styles of
 * the same id. Queries that find no style fall back to the default style or report false.
 */
#include <lumora/text/styles/StyleSelector.h>

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/jni/Method.h>
#include <lumora/text/styles/StyleSheet.h>

#include <unordered_map>

namespace lumora::zandel {

namespace {

using JavaContext = jni::Object<jni::android::content::Context>;
using JavaAssets = jni::Object<jni::android::content::res::AssetManager>;

constexpr char16_t PackagePath[] = u"/system/app/lumora.apk";
constexpr char16_t StyleSheetAsset[] = u"stylesheet/style.xml";

} // namespace

const jni::Class StyleSelector::ResourceAccessWrapper("com/qel/lumora/qv/ResourceAccessWrapper");

StyleSelector* StyleSelector::m_pInstance = nullptr;

StyleSelector* StyleSelector::Instance()
{
    if (!m_pInstance)
        m_pInstance = new StyleSelector;
    return m_pInstance;
}

void StyleSelector::SetEnabled(bool enabled)
{
    // A query that came while styles were off has read nothing.
    if (enabled && !m_enabled)
        m_initializeTried = false;
    m_enabled = enabled;
}

void StyleSelector::SetJavaContext(const JavaContext& context)
{
    m_javacontext.Reset(jni::VM::GetEnv(), context.Get());
}

bool StyleSelector::Initialize()
{
    // The mark is set before anything else, so later calls return at once. Loading is skipped, and
    // still counts as success, when styles were already inserted or the selector is disabled.
    if (std::exchange(m_initializeTried, true) || !m_styles.IsEmpty() || !m_enabled || LoadPackageStyleSheet())
        return true;

    DebugTrace(TraceLevel::Debug, "[StyleSelector] Initialize fail.\n");
    // Clearing the mark lets the next query try again, for example once a context has been set.
    m_initializeTried = false;
    return false;
}

bool StyleSelector::LoadPackageStyleSheet()
{
    const JavaContext context = m_javacontext.Lock();
    if (!context.IsValid()) {
        DebugTrace(TraceLevel::Debug, "[StyleSelector] Initialize fail, m_javacontext not exist\n");
        return false;
    }

    const JavaAssets assets =
        ResourceAccessWrapper.GetStaticMethod<JavaAssets(JavaContext, String)>("getAssetManagerFromApkPath")
            .Invoke(context, PackagePath);
    const Ref<StyleSheet> sheet = new StyleSheet;
    if (!sheet->ParseDocument(assets, StyleSheetAsset)) {
        DebugTrace(TraceLevel::Debug, "[StyleSelector] Initialize(%s) fail, parse document return false\n",
                   PackagePath);
        return false;
    }

    InsertStyleSheet(sheet);
    return true;
}

void StyleSelector::InsertStyleSheet(const Ref<StyleSheet>& sheet)
{
    if (!sheet)
        return;

    // Version and project describe the sheet inserted last, even though styles from earlier sheets
    // remain.
    m_version = sheet->GetVersion();
    m_project = sheet->GetProject();

    // Where each id first stands, so that a large sheet replaces and appends without searching the table each time.
    std::unordered_map<unsigned int, int> places;
    for (int index = 0; index < m_styles.GetCount(); ++index)
        places.try_emplace(m_styles.GetKey(index), index);

    Map<unsigned int, Ref<Style>> styles;
    sheet->GetStyles(styles);
    for (const auto& [id, style] : styles) {
        // A known id is replaced in place, so the table keeps its order and the recorded positions
        // stay valid.
        if (const auto place = places.find(id); place != places.end())
            m_styles.GetValue(place->second) = style;
        else if (const int index = m_styles.Add(id, style); index >= 0)
            places.emplace(id, index);
    }
}

Ref<Style> StyleSelector::Select(unsigned int id) const
{
    // Loading goes through the shared instance, even if this method is called on another selector.
    Instance()->Initialize();
    if (const int index = m_styles.Find(id); index >= 0)
        return m_styles.GetValue(index);

    DebugTrace(TraceLevel::Warning, "[Style Sheet] Specific style id %d not found\n", id);
    // An unknown id yields the root style, so callers get usable values instead of null.
    return DefaultStyle::Instance();
}

bool StyleSelector::GetStyles(List<Ref<Style>>& styles) const
{
    return CollectStyles(styles, nullptr);
}

bool StyleSelector::GetStyles(List<Ref<Style>>& styles, Style::Type type) const
{
    return CollectStyles(styles, &type);
}

bool StyleSelector::CollectStyles(List<Ref<Style>>& styles, const Style::Type* onlyType) const
{
    Instance()->Initialize();
    // With an empty table the caller's list is left untouched. Otherwise it is cleared first, and
    // the result is true even if no style has the wanted type.
    if (m_styles.IsEmpty())
        return false;

    styles.RemoveAll();
    for (const auto& [id, style] : m_styles) {
        if (!onlyType || style->GetType() == *onlyType)
            styles.Add(style);
    }
    return true;
}

} // namespace lumora::zandel
