#pragma once

#include <lumora/foundation/core/Export.h>
#include <lumora/foundation/io/AssetFile.h>
#include <lumora/scene/content/ContentVersion.h>
#include <lumora/scene/content/Host.h>
#include <lumora/scene/timeline/Timeline.h>

/// The host's entry points. Call them on the render thread; none of them takes a lock.
///
///     const Ref<Timeline> root = LoadTimeline(u"home.zdl", assets, true, true);
///
///     BeginFrame(device);
///     TextLayoutWorker::Instance().Process_RenderThread();
///     root->Update(device, elapsedSeconds);
///     device.BeginScene();
///     device.DrawSetup(root.Get());
///     device.EndScene(false);
///     EndFrame(device, 0);
///
/// examples/player is a whole host.
namespace lumora::zandel {

// Starting and stopping

/// Starts the engine: registers its classes, starts its worker and creates its settings.
/// The host must outlive `Shutdown`. A null host selects TOOL mode, the mode of authoring tools.
ZANDEL_API bool Initialize(IHostInterface* host);

/// Stops the engine and drops all it holds. `Initialize` may follow again.
ZANDEL_API void Shutdown();

ZANDEL_API bool IsInitialized();

/// Stops the worker threads ahead of `Shutdown`.
ZANDEL_API void ShutdownThreads();

// The frame

/// Opens the statistics' frame and has the device `Clear`.
ZANDEL_API void BeginFrame(GraphicsDevice& device);
/// Uploads the glyphs that are new, has the device `Present` and closes the statistics' frame. `time` is not used.
ZANDEL_API void EndFrame(GraphicsDevice& device, long long time);

// Loading
//
// A path is tried as a file first, and then as the name of one of `assets`. The content's resources join the current
// libraries and stay there even when the load fails; `prepare` makes each ready for use. With `loadLayout` the layout
// file that goes with the path is applied (Layout.h); a missing or unfitting one does not fail the load.

/// Empty on failure, and for content that holds no timeline. The root is a plain `Timeline`, whatever was saved.
ZANDEL_API Ref<Timeline> LoadTimeline(const String& path, JavaAssetManager assets, bool prepare, bool loadLayout);
/// The reader stands on the content's root, and is left on the timeline's tag.
ZANDEL_API Ref<Timeline> LoadTimeline(Deserializer& reader, bool prepare);

/// Gives a timeline new children and markers, and loads the resources that are held again in place. The timeline keeps
/// its parent and transform, and those child timelines that stood in for a link which the content still has.
/// Nothing changes when the file cannot be opened, or its timeline is missing or damaged. A child that fails is left
/// out as in a load: the rest is reloaded, but the answer is false and no layout is applied.
ZANDEL_API bool ReloadTimeline(Ref<Timeline>& timeline, const String& path, JavaAssetManager assets, bool prepare,
                               bool loadLayout);
/// The caller has detached the old children, and passes the timelines among them as `children`.
ZANDEL_API bool ReloadTimeline(Ref<Timeline>& timeline, Deserializer& reader, bool prepare, Node* parent,
                               List<Ref<Timeline>>& children);

ZANDEL_API bool LoadLibraries(const String& path, JavaAssetManager assets, bool prepare);
/// The bytes are not copied: they must outlive what is loaded from them.
ZANDEL_API bool LoadLibraries(const unsigned char* data, unsigned int size, bool prepare);

/// Drops both sets of libraries, the built-in materials too.
ZANDEL_API void ClearLibraries();

// Saving, for authoring tools
//
// A save to a path that succeeds empties the current libraries, so that the next file starts afresh. One that fails
// changes neither them nor the file.

/// Writes the current libraries and the timeline with all below it.
ZANDEL_API bool SaveTimeline(const String& path, Timeline* timeline);
ZANDEL_API bool SaveTimeline(Serializer& writer, Timeline* timeline);
ZANDEL_API bool SaveLibraries(const String& path);

} // namespace lumora::zandel
