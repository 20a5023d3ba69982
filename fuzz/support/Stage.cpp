/*
 * Starts an engine with a 32 by 32 device, then takes timeline files through loading, saving,
 * reloading, playing and cloning. Exercise, Draw and Resave each load one file, drop its timelines
 * and end in Clear, so the next file meets a new device and cleared libraries. A file that does
 * not load is ordinary input and only skips the work, while an engine or device that does not
 * start aborts the process through Require.
 */
#include "fuzz/support/Stage.h"

#include "fuzz/support/Target.h"
#include "player/Frame.h"
#include "support/BackendLibrary.h"
#include "support/TimelineFiles.h"

#include <desktop/LogSink.h>
#include <lumora/foundation/io/Path.h>
#include <lumora/render/device/Graphics.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/text/glyphs/GlyphCache.h>
#include <lumora/text/node/TextLayoutWorker.h>

#include <filesystem>

namespace lumora::fuzz {

using namespace zandel;
using namespace test::content;

namespace {

constexpr bool Prepare = true;

/// At 30 frames a second: the first frame, between two frames, and past the end of a short loop.
constexpr float FrameSeconds[] = {0.0f, 0.05f, 0.3f};

} // namespace

Stage::Stage(Mode mode)
{
    // Set before the engine starts, so that messages from the start-up are dropped too.
    desktop::SetLogSink([](int, const char*, const char*) {});
    std::filesystem::create_directory_symlink(BUILD_DEVICE_ROOT "/system", m_root.GetPath("system"));
    // Written ahead of any load, so that content linking to this name finds a timeline with one
    // child.
    m_root.Write(std::string(Utf8String(GetChunkFileFolderPath()).GetView()) + LinkedFile,
                 TimelineFile(NodeTag("Timeline", u"Linked", NodeTag("Null", u"Child"))));

    Require(Initialize(mode == Tool ? nullptr : &m_host) && Graphics::Initialize(false), "the engine starts");
    if (mode == Gl) {
        m_keeper.Reset(Graphics::CreateDevice());
        // The order of the conditions matters: the library is looked up only on a device that
        // exists and has started.
        Require(m_keeper && m_keeper->Initialize(nullptr, DeviceFormat::Rgba8888, {1, 1}, 0, {}) &&
                    test::GetLibraryOf(*m_keeper).find("zandelGLES20") != std::string::npos,
                "the GL back-end draws");
    }
    StartDevice();
}

Stage::~Stage()
{
    // Both devices go before the engine shuts down. The host and the folder are members, so they
    // outlive this whole body.
    m_device.Reset();
    m_keeper.Reset();
    Shutdown();
    desktop::SetLogSink(nullptr);
}

void Stage::StartDevice()
{
    m_device.Reset(Graphics::CreateDevice());
    Require(m_device && m_device->Initialize(nullptr, DeviceFormat::Rgba8888, {SurfaceSide, SurfaceSide}, 0, {}),
            "the device starts");
    m_device->SetViewport(0, 0, SurfaceSide, SurfaceSide);
}

Ref<Timeline> Stage::Load(std::string_view file)
{
    const Ref<Deserializer> reader = OpenFile(Bytes(file));
    return reader ? LoadTimeline(*reader, Prepare) : nullptr;
}

bool Stage::Reload(Ref<Timeline>& timeline, std::string_view file)
{
    // These references keep the child timelines alive through DetachAll, so that ReloadTimeline
    // can be handed them. If the file then does not open, the answer is false and the timeline
    // stays without its children.
    List<Ref<Timeline>> children;
    for (Node* child : timeline->GetChildren()) {
        if (Timeline* childTimeline = zandel_cast<Timeline>(child))
            children.Emplace(childTimeline);
    }
    timeline->DetachAll();

    const Ref<Deserializer> reader = OpenFile(Bytes(file));
    return reader && ReloadTimeline(timeline, *reader, Prepare, nullptr, children);
}

std::string Stage::Save(Timeline& timeline)
{
    // A layout adds the fonts that it opens to the library.
    TextLayoutWorker::Instance().WaitForPendingLayouts();
    Serializer writer;
    return SaveTimeline(writer, &timeline) ? File(Bytes(AsText(writer.GetData(), writer.GetSize()))) : "";
}

void Stage::Play(Timeline& timeline)
{
    // At 30 frames a second, 0.05 s is frame 1.5 and 0.3 s is frame 9.
    for (const float seconds : FrameSeconds) {
        RunFrame(timeline, seconds);
        m_device->ProcessPendingRendering(PendingRenderingMode::All);
        HitTest(timeline);
    }
}

void Stage::RunFrame(Timeline& timeline, float seconds)
{
    player::RunFrame(*m_device, timeline, seconds);
}

void Stage::HitTest(Timeline& timeline)
{
    List<SelectionPoint> hits;
    // The point is (8, 8). The device gets the address of a local list, so render mode has to be
    // restored before this returns.
    m_device->SetSelectionMode({SurfaceSide / 4, SurfaceSide / 4}, &hits);
    player::RenderTree(*m_device, timeline);
    m_device->SetRenderMode();
}

void Stage::Clear()
{
    TextLayoutWorker& worker = TextLayoutWorker::Instance();
    worker.WaitForPendingLayouts();
    worker.Process_RenderThread();
    Timeline::ClearPendingFrozenTimelines();
    Timeline::ClearPendingSnapshotTimelines();
    // A device remembers its last camera and keeps its framebuffers.
    StartDevice();
    // A layout still running could add its fonts to the libraries after they were cleared.
    worker.WaitForPendingLayouts();
    LibraryManager::Instance()->ClearCurrentLibraries();
    GlyphCache::ProcessAll_RenderThread();
}

std::string Stage::Exercise(std::string_view file)
{
    std::string saved;
    if (Ref<Timeline> timeline = Load(file)) {
        // Saved before the reload and the frames, so the answer reflects the file as loaded. It is
        // empty both when loading and when saving fails.
        saved = Save(*timeline);
        timeline->UpdateSynchronous(*m_device, 0.0f);

        Reload(timeline, file);
        Play(*timeline);

        const Ref<Timeline> clone = zandel_cast<Timeline>(timeline->CloneTree());
        // From here on the clone has to work without this reference to its original.
        timeline.Reset();
        clone->SetLayoutSizeOffset({SurfaceSide, -SurfaceSide / 4, 0});
        clone->SetDrawPolicy(DrawPolicy::Interleaved);
        clone->UpdateSynchronous(*m_device, FrameSeconds[1]);
        RunFrame(*clone, 0.0f);
        // The result is dropped; the call only exercises saving a clone that has been moved and
        // drawn.
        Save(*clone);
    }
    Clear();
    return saved;
}

void Stage::Draw(std::string_view file)
{
    // The reference lives only as long as the if statement, so the timeline is let go before Clear
    // runs.
    if (Ref<Timeline> timeline = Load(file)) {
        for (const float seconds : {FrameSeconds[0], FrameSeconds[1]}) {
            RunFrame(*timeline, seconds);
            m_device->ProcessPendingRendering(PendingRenderingMode::All);
        }
    }
    Clear();
}

std::string Stage::Resave(std::string_view file)
{
    std::string saved;
    if (const Ref<Timeline> timeline = Load(file))
        saved = Save(*timeline);
    Clear();
    return saved;
}

} // namespace lumora::fuzz
