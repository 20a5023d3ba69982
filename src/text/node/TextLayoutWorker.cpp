#include <lumora/text/node/TextLayoutWorker.h>

#include "scene/content/DeferredHostCalls.h"
#include "text/node/SoftShadow.h"

#include <lumora/foundation/diagnostics/Assert.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/threading/EventGroup.h>
#include <lumora/scene/content/Host.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/text/glyphs/GlyphCache.h>
#include <lumora/text/layout/LayoutICU.h>
#include <lumora/text/node/Text.h>

// Stale work is not cancelled on the queues but skipped, by its number. Cancelling waits for the operation that is
// running: the render thread would stall for a whole layout, and two threads cancelling on each other's queue deadlock.

namespace lumora::zandel {
namespace {

constexpr int LayoutThreadPriority = -1;

thread_local bool t_isLayoutThread = false;

void TraceEnteringAndExiting(const char* name)
{
    DebugTrace(TraceLevel::Debug, "Entering %s", name);
    DebugTrace(TraceLevel::Debug, "Exiting %s", name);
}

} // namespace

struct TextLayoutWorker::Request : Referenced {
    Request(const Ref<Text>& text, const Ref<const RichTextSpan>& content, const LayoutParameters& parameters)
        : text(text), number(++text->m_latestRequest), content(content), parameters(parameters)
    {
    }

    void Run() const
    {
        if (number == text->m_latestRequest)
            Instance().LayoutImplementation(text, content, parameters);
    }

    Ref<Text> text;
    uint32_t number;
    Ref<const RichTextSpan> content;
    LayoutParameters parameters;
};

struct TextLayoutWorker::Result : Referenced {
    void Apply()
    {
        // The node makes a claim of its own.
        shadowClaim.Resize(0);
        if (number == text->m_latestResult)
            text->SetLayout(layout, shadow, shadowRectangle);
    }

    /// Released last: if it is the last node, its glyphs are to be free when the atlases are cleared.
    Ref<Text> text;
    uint32_t number = 0;
    Ref<ListGlyphLayout> layout = new ListGlyphLayout;
    Binary shadow;
    MemoryClaim shadowClaim;
    Rectangle shadowRectangle;
};

TextLayoutWorker& TextLayoutWorker::Instance()
{
    // At exit the thread is stopped, but the worker stays for the nodes that a host's statics release later.
    static const struct StoppedAtExit {
        TextLayoutWorker* worker = new TextLayoutWorker;
        ~StoppedAtExit() { worker->Shutdown(); }
    } instance;
    return *instance.worker;
}

void TextLayoutWorker::Initialize()
{
    if (!GetHostInterface())
        return Shutdown();
    if (m_thread)
        return;

    m_stop.Reset();
    m_running = true;
    m_thread = new Thread({this, &TextLayoutWorker::ThreadFunction}, u"TextLayoutThread");
    m_thread->Start();
    m_thread->SetPriority(LayoutThreadPriority);
}

void TextLayoutWorker::Shutdown()
{
    if (!m_running.exchange(false))
        return;

    m_stop.Signal();
    TraceEnteringAndExiting("TextLayoutWorker::Shutdown() - waiting for thread");
    m_thread->WaitForFinish();
    m_thread.Reset();
    m_requests.CancelAllOperations();
    m_results.CancelAllOperations();
}

int TextLayoutWorker::ThreadFunction()
{
    constexpr unsigned int StopBit = 1;

    TraceEnteringAndExiting("TextLayoutWorker::ThreadFunction()");
    t_isLayoutThread = true;
    const EventGroup stopOrWork({&m_stop, &m_requests.GetNonEmptyEvent()});
    while (!(stopOrWork.Wait() & StopBit)) {
        m_batchesBegun.fetch_add(1);
        RunBatch();
        m_batchesEnded.fetch_add(1);
        m_batchesEnded.notify_all();
    }
    return 0;
}

void TextLayoutWorker::RunBatch()
{
    // Layouts read the fonts of the libraries, so the host may not clear them in the middle of a batch; and the host,
    // which may hold a lock of its own while it clears them, is not called while the batch holds them.
    const DeferredHostCalls hostCalls;
    const ScopedLock librariesStay(LibraryManager::GetLifetimeMutex());
    m_requests.ExecuteEnqueuedOperations();
    GlyphCache::ProcessAll_LayoutThread();
}

bool TextLayoutWorker::AcceptsRequests() const
{
    return m_running && !QueryHost(HostQuery::SecondContext);
}

template <class Work>
void TextLayoutWorker::Enqueue(Work&& work)
{
    m_requests.Dispatch(std::forward<Work>(work));
    m_enqueuedSinceWait = true;
}

void TextLayoutWorker::EnqueueLayout(const Ref<Text>& text)
{
    if (!AcceptsRequests())
        return;

    ++text->m_latestRequest;
    Enqueue(MakeMemberFunctor(text, &Text::LayoutString));
}

void TextLayoutWorker::Layout(const Ref<Text>& text, const Ref<const RichTextSpan>& content,
                              const LayoutParameters& parameters)
{
    if (AcceptsRequests())
        Enqueue(MakeMemberFunctor(MakeRef<Request>(text, content, parameters), &Request::Run));
}

void TextLayoutWorker::LayoutImplementation(const Ref<Text>& text, const Ref<const RichTextSpan>& content,
                                            const LayoutParameters& parameters)
{
    Ref result = MakeRef<Result>();
    {
        const ScopedLock fontsStayAsTheyAre(Font::GetLayoutMutex());
        const Ref<RichTextLayoutRuns> runs = content->GetLayoutRuns();
        result->layout->glyphs.Reserve(runs->text.GetCharacterCount());
        if (!LayoutICU::Layout(*result->layout, runs, parameters))
            return;
    }

    result->shadow = BuildShadowBuffer(text, result->layout, result->shadowRectangle);
    if (!result->shadowClaim.Resize(result->shadow.GetSize())) {
        SoftShadow::TraceNoMemory(result->shadow.GetSize());
        result->shadow = Binary();
    }
    result->text = text;
    result->number = ++text->m_latestResult;
    m_results.Dispatch(MakeMemberFunctor(std::move(result), &Result::Apply));
    Dirty::SetDirty();
}

Binary TextLayoutWorker::BuildShadowBuffer(const Ref<Text>& text, const Ref<const ListGlyphLayout>& layout,
                                           Rectangle& rectangle)
{
    const SoftShadow shadow = {text->ShadowSoftness.GetShared(), text->GetLayoutInput().shadowOpacity,
                               TextHorizontalAlignment::Enum(text->HorzAlignment.GetShared())};
    return shadow.Build(*layout, rectangle);
}

bool TextLayoutWorker::IsLayoutThread()
{
    return t_isLayoutThread;
}

void TextLayoutWorker::AssertLayoutThread()
{
    ZANDEL_ASSERT(IsLayoutThread(), "the layout thread's work was done on another thread");
}

void TextLayoutWorker::Process_RenderThread()
{
    ZANDEL_ASSERT(!IsLayoutThread(), "the render thread's share of the layouts was taken on the layout thread");
    // What a result's subscribers ask for waits for the next frame, or a label that is fitted whenever it has been laid
    // out would keep the host in this call.
    if (m_running)
        m_results.ExecuteCurrentlyEnqueuedOperations();
}

void TextLayoutWorker::WaitForPendingLayouts()
{
    if (!m_enqueuedSinceWait.exchange(false))
        return;

    // A request goes through the queue twice: once to gather its parameters, once to be laid out.
    for (int pass = 0; pass < 2 && m_running; ++pass)
        m_requests.Dispatch(MakeMemberFunctor(this, &TextLayoutWorker::EmptyRequest))->Wait();

    // The batch that ran the last request asks the host for its redraws as it ends, after the libraries' lock. Another
    // batch begun since means that one has ended.
    const uint64_t batch = m_batchesBegun.load();
    for (uint64_t ended = m_batchesEnded.load(); ended < batch; ended = m_batchesEnded.load())
        m_batchesEnded.wait(ended);
}

void TextLayoutWorker::GarbageCollectionGlyphAtlas()
{
    if (AcceptsRequests())
        Enqueue(MakeMemberFunctor(this, &TextLayoutWorker::EmptyRequest));
}

void TextLayoutWorker::ForceClearAllAtlas()
{
    if (!m_running)
        return;

    m_requests.CancelAllOperations();
    m_results.CancelAllOperations();
    Enqueue(MakeMemberFunctor(this, &TextLayoutWorker::ClearAllAtlas));
}

void TextLayoutWorker::ClearAllAtlas()
{
    AssertLayoutThread();
    GlyphCache::ForceClearAllAtlas_LayoutThread();
}

void TextLayoutWorker::TextNodeWatcher::DecreaseTextNode()
{
    if (--m_count == 0)
        ReleaseAllCache();
}

void TextLayoutWorker::TextNodeWatcher::ReleaseAllCache()
{
    // Queued work holds its node, so there is none to cancel; whatever is queued by now belongs to a new node.
    if (TextLayoutWorker& worker = Instance(); worker.m_running)
        worker.Enqueue(MakeMemberFunctor(&worker, &TextLayoutWorker::ClearAllAtlas));
}

} // namespace lumora::zandel
