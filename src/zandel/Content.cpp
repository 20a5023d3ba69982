// The entry points that move timelines and libraries between files and memory.

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/Path.h>
#include <lumora/scene/content/Layout.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/zandel.h>

namespace lumora::zandel {

namespace {

constexpr uint32_t RootTagId = "Root"_id;
constexpr uint32_t NodesTagId = "Nodes"_id;

constexpr char DamagedTimeline[] = "The content's timeline is damaged.\n";

/// What an entry point traces when the content is not a file.
struct FallbackTraces {
    const char* noAssetManager;
    const char* tryingAssets;
    void (*traceMissingAsset)(const String& name);
    /// Neither the file nor the asset could be read: one trace that the debug flag does not hold back. Null where the
    /// entry point's traces are only those above.
    void (*traceUnreadable)(const String& path);
};

constexpr FallbackTraces LoadTimelineTraces = {
    "zandel::LoadTimeline, assetManager is NULL\n",
    "Fallback to read timeline from asset.\n",
    [](const String& name) {
        DebugTrace(TraceLevel::Warning, "LoadTimeline: Fail to load timeline %s from asset.\n", name);
    },
    nullptr,
};

constexpr FallbackTraces ReloadTimelineTraces = {
    "zandel::ReloadTimeline, assetManager is NULL\n",
    "Fallback to read timeline from asset.\n",
    [](const String& name) {
        Trace(TraceLevel::Error, "ReloadTimeline: Fail to load timeline %s from asset.\n", name);
    },
    [](const String& path) { Trace(TraceLevel::Error, "ReloadTimeline: Fail to load timeline %s.\n", path); },
};

constexpr FallbackTraces LoadLibrariesTraces = {
    "zandel::LoadLibraries, assetManager is NULL\n",
    "Fallback to read libraries from asset.\n",
    [](const String&) { Trace(TraceLevel::Error, "Fail to load libraries from asset.\n"); },
    nullptr,
};

void TraceUnreadable(const FallbackTraces& traces, const String& path)
{
    if (traces.traceUnreadable)
        traces.traceUnreadable(path);
}

/// A host's path, as the name of an asset and as that of a file.
struct ContentPath {
    explicit ContentPath(const String& path) : native(ConvertNativeFilePath(path)), absolute(RelativeToAbsolute(native))
    {
    }

    String native;
    String absolute;
};

/// A reader on the file or, failing that, on the asset; empty when neither can be read.
Ref<Deserializer> OpenContent(const ContentPath& path, const JavaAssetManager& assets, const FallbackTraces& traces)
{
    if (path.native.IsEmpty())
        return nullptr;

    Ref<Deserializer> reader = MakeRef<Deserializer>();
    if (reader->Load(path.absolute))
        return reader;

    if (!assets.IsValid()) {
        DebugTrace(TraceLevel::Debug, traces.noAssetManager);
        TraceUnreadable(traces, path.absolute);
        return nullptr;
    }

    DebugTrace(TraceLevel::Debug, traces.tryingAssets);
    AAsset* asset = OpenAssetFile(assets, path.native);
    if (!asset) {
        traces.traceMissingAsset(path.native);
        return nullptr;
    }
    if (reader->Load(asset))
        return reader;

    TraceUnreadable(traces, path.native);
    return nullptr;
}

/// The timeline may also lie right under the root, without "Nodes" around it.
bool EnterTimeline(Deserializer& reader)
{
    reader.PushNode(NodesTagId);
    if (reader.PushNode(Node::TagId))
        return true;

    Trace(TraceLevel::Error, "The content holds no timeline.\n");
    return false;
}

bool HoldsLoadableTimeline(Deserializer& reader)
{
    const uint32_t depth = reader.GetDepth();
    const bool entered = EnterTimeline(reader);
    const bool loadable = entered && Timeline::IsLoadable(reader);
    reader.PopToDepth(depth);
    if (entered && !loadable)
        Trace(TraceLevel::Error, DamagedTimeline);
    return loadable;
}

/// Leaves the reader on the timeline's tag.
bool ReloadContent(Timeline& timeline, Deserializer& reader, bool prepare, Node* parent,
                   const List<Ref<Timeline>>& children)
{
    LibraryManager::Instance()->LoadLibraries(reader, prepare, true);
    return EnterTimeline(reader) && timeline.Reload(reader, parent, children);
}

List<Ref<Timeline>> GetChildTimelines(const Timeline& parent)
{
    List<Ref<Timeline>> timelines;
    for (Node* child : parent.GetChildren()) {
        if (Timeline* timeline = zandel_cast<Timeline>(child))
            timelines.Emplace(timeline);
    }
    return timelines;
}

bool WriteLibraries(Serializer& writer)
{
    ScopedTag root(writer, RootTagId);
    return root && LibraryManager::Instance()->SaveLibraries(writer) && root.Close();
}

/// `unbuilt` is traced when the content could not be gathered; the writer itself says why a file was not written.
template <class Write>
bool SaveContent(const char* unbuilt, const String& path, Write write)
{
    Serializer writer;
    if (!writer.Initialize(path) || !write(writer)) {
        Trace(TraceLevel::Error, unbuilt, path);
        return false;
    }
    if (!writer.Save(path, false, 0))
        return false;

    LibraryManager::Instance()->ClearCurrentLibraries();
    return true;
}

} // namespace

Ref<Timeline> LoadTimeline(Deserializer& reader, bool prepare)
{
    // A scene that lacks some of its resources is still worth showing.
    LibraryManager::Instance()->LoadLibraries(reader, prepare, false);
    if (!EnterTimeline(reader))
        return nullptr;

    const Ref<Timeline> timeline = ClassFactory::Instance()->Create<Timeline>(Timeline::s_ClassNameHash);
    if (!timeline || timeline->Load(reader))
        return timeline;

    Trace(TraceLevel::Error, DamagedTimeline);
    return nullptr;
}

Ref<Timeline> LoadTimeline(const String& path, JavaAssetManager assets, bool prepare, bool loadLayout)
{
    const ContentPath content(path);
    const Ref<Deserializer> reader = OpenContent(content, assets, LoadTimelineTraces);
    if (!reader)
        return nullptr;

    Ref<Timeline> timeline = LoadTimeline(*reader, prepare);
    if (timeline && loadLayout)
        LoadLayout(std::move(assets), content.absolute, timeline.Get());
    return timeline;
}

bool ReloadTimeline(Ref<Timeline>& timeline, Deserializer& reader, bool prepare, Node* parent,
                    List<Ref<Timeline>>& children)
{
    // Reloading the libraries changes resources that are on show, so it waits until the timeline has been found.
    return timeline && HoldsLoadableTimeline(reader) && ReloadContent(*timeline, reader, prepare, parent, children);
}

bool ReloadTimeline(Ref<Timeline>& timeline, const String& path, JavaAssetManager assets, bool prepare, bool loadLayout)
{
    if (!timeline)
        return false;

    const ContentPath content(path);
    const Ref<Deserializer> reader = OpenContent(content, assets, ReloadTimelineTraces);
    if (!reader || !HoldsLoadableTimeline(*reader))
        return false;

    const List<Ref<Timeline>> children = GetChildTimelines(*timeline);
    timeline->DetachAll();
    timeline->Markers.GetValue().Clear();
    LibraryManager::Instance()->GarbageCollection(true);
    if (!ReloadContent(*timeline, *reader, prepare, timeline->GetParent(), children))
        return false;

    if (loadLayout)
        LoadLayout(std::move(assets), content.absolute, timeline.Get());
    return true;
}

bool LoadLibraries(const unsigned char* data, unsigned int size, bool prepare)
{
    const auto reader = MakeRef<Deserializer>();
    return reader->Load(data, size) && LibraryManager::Instance()->LoadLibraries(*reader, prepare, false);
}

bool LoadLibraries(const String& path, JavaAssetManager assets, bool prepare)
{
    const Ref<Deserializer> reader = OpenContent(ContentPath(path), assets, LoadLibrariesTraces);
    return reader && LibraryManager::Instance()->LoadLibraries(*reader, prepare, false);
}

void ClearLibraries()
{
    LibraryManager::Release();
}

bool SaveTimeline(Serializer& writer, Timeline* timeline)
{
    if (!timeline)
        return false;

    ScopedTag root(writer, RootTagId);
    if (!root || !LibraryManager::Instance()->SaveLibraries(writer))
        return false;

    ScopedTag nodes(writer, NodesTagId);
    return nodes && timeline->Save(writer) && nodes.Close() && root.Close();
}

bool SaveTimeline(const String& path, Timeline* timeline)
{
    return SaveContent("SaveTimeline: Fail to gather the timeline and its libraries for %s.\n", path,
                       [timeline](Serializer& writer) { return SaveTimeline(writer, timeline); });
}

bool SaveLibraries(const String& path)
{
    return SaveContent("SaveLibraries: Fail to gather the libraries for %s.\n", path, WriteLibraries);
}

} // namespace lumora::zandel
