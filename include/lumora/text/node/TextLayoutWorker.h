#pragma once

#include <lumora/foundation/core/Binary.h>
#include <lumora/foundation/math/Rectangle.h>
#include <lumora/foundation/threading/QueueDispatcher.h>
#include <lumora/foundation/threading/Thread.h>
#include <lumora/text/layout/LayoutParameters.h>

namespace lumora::zandel {

class ListGlyphLayout;
class RichTextSpan;
class Text;

/// Lays texts out on a thread of its own, "TextLayoutThread", and keeps the results until the host takes them:
///
///     TextLayoutWorker::Instance().Process_RenderThread(); // once a frame, on the render thread
///
/// A burst of changes to one node costs one layout, and asking for one never waits for the layout that is running.
/// `Initialize` starts the thread when there is a host; in TOOL mode every request is ignored.
class ZANDEL_API TextLayoutWorker {
public:
    static TextLayoutWorker& Instance();

    /// The engine's `Initialize` and `ShutdownThreads` call these. What is still queued at the end is dropped.
    void Initialize();
    void Shutdown();

    /// Has the node's `LayoutString` called on the layout thread. The node is held until its result is applied.
    void EnqueueLayout(const Ref<Text>& text);
    /// Queues the layout itself, in place of any that is queued for the node.
    void Layout(const Ref<Text>& text, const Ref<const RichTextSpan>& content, const LayoutParameters& parameters);
    /// Lays out, and queues the result for the render thread.
    void LayoutImplementation(const Ref<Text>& text, const Ref<const RichTextSpan>& content,
                              const LayoutParameters& parameters);
    /// The soft shadow's coverage, a byte for each pixel, and in `rectangle` its place. Empty without softness.
    Binary BuildShadowBuffer(const Ref<Text>& text, const Ref<const ListGlyphLayout>& layout, Rectangle& rectangle);

    /// Whether the calling thread is the layout thread.
    static bool IsLayoutThread();
    /// Ends the process, in builds with assertions, unless the calling thread is the layout thread.
    static void AssertLayoutThread();

    /// Hands the layouts that are finished by now to their nodes. Those that their subscribers cause come in a later
    /// call.
    void Process_RenderThread();
    /// Blocks until the layouts that were asked for so far are ready for `Process_RenderThread`, and the redraws that
    /// they ask of the host have been asked.
    void WaitForPendingLayouts();

    /// Has the layout thread reclaim the glyphs that no text uses any more.
    void GarbageCollectionGlyphAtlas();
    /// Drops all requests and results, and has the layout thread clear every glyph atlas.
    void ForceClearAllAtlas();

    /// Text nodes count themselves. The atlases are cleared when the last one has gone.
    void IncreaseTextNode() { m_watcher.IncreaseTextNode(); }
    void DecreaseTextNode() { m_watcher.DecreaseTextNode(); }

private:
    class ZANDEL_API TextNodeWatcher {
    public:
        void IncreaseTextNode() { ++m_count; }
        void DecreaseTextNode();

    private:
        static void ReleaseAllCache();

        std::atomic<uint32_t> m_count = 0;
    };

    struct Request;
    struct Result;

    TextLayoutWorker() = default;

    bool AcceptsRequests() const;
    template <class Work>
    void Enqueue(Work&& work);
    int ThreadFunction();
    void RunBatch();
    void ClearAllAtlas();
    void EmptyRequest() {}

    QueueDispatcher m_requests;
    QueueDispatcher m_results;
    Ref<Thread> m_thread;
    ManualResetEvent m_stop;
    std::atomic<bool> m_running = false;
    /// Spares a host that waits in every frame the round trips to the thread while no text changes.
    std::atomic<bool> m_enqueuedSinceWait = false;
    /// The batches of requests that the thread has begun and ended: what a batch asks of the host goes out as it ends.
    std::atomic<uint64_t> m_batchesBegun = 0;
    std::atomic<uint64_t> m_batchesEnded = 0;
    TextNodeWatcher m_watcher;
};

} // namespace lumora::zandel
