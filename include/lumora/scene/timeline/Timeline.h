#pragma once

#include <lumora/foundation/diagnostics/Assert.h>
#include <lumora/render/device/DeviceTypes.h>
#include <lumora/scene/animation/Easing.h>
#include <lumora/scene/nodes/TransformNode.h>
#include <lumora/scene/timeline/Marker.h>
#include <lumora/scene/timeline/TimelineController.h>
#include <lumora/scene/timeline/TimelineLeafIterator.h>
#include <lumora/scene/timeline/TreeNode.h>

namespace lumora {
class Event;
}

namespace lumora::zandel {

class Camera;
class Framebuffer;
class Light;
class SyncAnimTrack;
class Texture;

// The values of these three are stored in content.

/// What a timeline does at the end of its range. With any other value it runs on.
struct PlaybackMode {
    enum Enum : int32_t { Once = 0, Loop = 1, PingPong = 2 };
};

struct PlaybackState {
    enum Enum : int32_t { Stopped = 0, Playing = 1 };
};

/// A timeline's choice of depth test for all below it. Any other value is off.
struct DepthTestMode {
    enum Enum : int32_t { Inherit = -1, Off = 0, On = 1 };
};

/// The order in which a timeline has its children drawn.
struct DrawPolicy {
    enum Enum : int32_t {
        InOrder = 0,
        /// The first leaf of every child timeline, then the second of each, and so on, so that the like parts of
        /// repeated rows follow one another and batch. The rows' own cameras, masks and depth tests are not applied.
        Interleaved = 1,
    };
};

/// A node with children and a clock: the root of all content, and of every group in it.
///
///     timeline->Attach(child);
///     timeline->PlaybackMode = PlaybackMode::PingPong;
///     timeline->Play();
///     timeline->Update(device, elapsedSeconds);
///
/// Each update advances the current frame, by the elapsed time or after the parent's frame, and then updates the
/// children at that frame, in the timeline's transform and opacity and under its lights and effects.
///
/// While a timeline updates or sets up its children, attaching and detaching answer false and are carried out by its
/// next update. Otherwise each of them goes over all children: put many between `BeginNodeUpdate` and `EndNodeUpdate`.
class ZANDEL_API Timeline : public TransformNode {
    ZANDEL_REFLECT(Timeline, TransformNode)

public:
    /// The current frame before the first update.
    static constexpr float NotStarted = -1.0f;

    using SnapshotCallback = function<void(Ref<Texture>)>;

    /// A request to draw a timeline at `scale`, read `rectangle` back and hand the texture to `callback`.
    struct SnapshotRequestInfo {
        Ref<Timeline> timeline;
        SnapshotCallback callback;
        RectangleT<int> rectangle;
        RealFloat scale;
        ReadPixelsMode::Enum mode = ReadPixelsMode::Default;
    };

    Timeline();
    /// The copy has not started, and has neither time map nor controller.
    Timeline(const Timeline& other);
    ~Timeline() override;

    void Accept(INodeVisitor& visitor) override;
    Ref<Node> CloneTree() override;
    /// Stops at frame 0, and so do the children.
    void Reset() override;

    bool Attach(Node* child) override;
    bool AttachBefore(Node* existing, Node* child) override;
    bool AttachAfter(Node* existing, Node* child) override;
    bool Detach(Node* child) override;
    bool DetachAll() override;
    bool SendChildToFront(const Ref<Node>& child) override;
    bool SendChildToBack(const Ref<Node>& child) override;

    using TransformNode::Update;
    /// On its own clock the timeline ranges from 0 to `Duration`.
    void Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous) override;
    void DrawSetup(GraphicsDevice& device) override;
    /// A child of an unknown class, or one that fails to load, is left out.
    bool Load(Deserializer& reader) override;
    bool Reload() override;
    void Emit(MemoryTracer* tracer) override;
    Vector3 GetLayoutSize() const override;
    using TransformNode::InDuration;
    /// A timeline that is not `Synchronous` lives on outside its window.
    bool InDuration(const RealFloat& frame) const override;

    // Playback

    virtual void Play();
    virtual void Stop();
    virtual RealFloat GetFrame() const { return m_frame; }
    virtual void SetFrame(const RealFloat& frame);
    /// Holds the clock back for this many frames.
    virtual void SetFrameDelay(const RealFloat& frames) { m_frameDelay = frames; }
    virtual Interpolate::Function GetTimeMapFunction() const { return m_timeMapFunction; }
    /// Eases the mapped frame over a stretch of frames. The children still see the current frame.
    virtual void SetTimeMapFunction(Interpolate::Function function, const RealFloat& start, const RealFloat& length);
    /// Updates a root over `TimelineInFrame` and `TimelineDuration`; the `Synchronous` timelines below follow it.
    virtual void UpdateSynchronous(GraphicsDevice& device, const RealFloat& elapsed);
    /// Gives the static framebuffer back to the pool, and withdraws the request to draw into it.
    virtual void ReleaseFreezeResources();
    /// Applies the custom controller, else `PlaybackMode`, to the current frame.
    virtual void ProcessPlaybackMode(const RealFloat& elapsed, const RealFloat& start, const RealFloat& end);

    /// Applies an end-of-range rule. False when `frame` is not at the end, or the mode is unknown.
    bool UpdateTimeline(zandel::PlaybackMode::Enum mode, const RealFloat& elapsed, const RealFloat& start,
                        const RealFloat& end, const RealFloat& frame);
    RealFloat GetMappedFrame() const { return m_mappedFrame; }
    /// Whether the current frame lies strictly inside the time map's stretch.
    bool FrameInMappedRange() const;
    Ref<TimelineController> GetCustomController() const { return m_controller; }
    void SetCustomController(const Ref<TimelineController>& controller) { m_controller = controller; }

    // Updating the children

    virtual void UpdateChildren(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                                bool synchronous);
    /// Updates each entry and, right after it and in its transform, the layer children below it.
    virtual void UpdateTree(List<TreeNode<Node*>*>& entries, GraphicsDevice& device, const RealFloat& elapsed,
                            const RealFloat& frame, bool synchronous);
    /// Orders the children by `Layer` and `LayerParent` and finds the camera and the lights. Attaching and detaching do
    /// this by themselves; call it after changing a child's layers.
    virtual void BuildUpdateTree();
    virtual void PushLights(GraphicsDevice& device);
    virtual void PopLights(GraphicsDevice& device);
    virtual void PushEffects(GraphicsDevice& device);
    virtual void PopEffects(GraphicsDevice& device);

    /// Any number of attaches and detaches between these two cost one `BuildUpdateTree`. They do not nest.
    void BeginNodeUpdate()
    {
        ZANDEL_ASSERT(!m_batching, "BeginNodeUpdate came twice without EndNodeUpdate: batches do not nest");
        m_batching = true;
    }
    void EndNodeUpdate();
    /// Whether attaching and detaching are deferred at this moment.
    bool IsInPass() const { return m_inUpdatePass || m_inRenderPass; }

    /// Whether the next update reaches the children even if they are hidden, suspended or frozen.
    bool IsNeedForceUpdate() const;
    /// Ask that of every timeline above, or below, this one.
    void ForceParentUpdate();
    void ForceChildrenUpdate();
    /// Whether the last update left the children out.
    bool IsChildrenUpdateSkipped() const { return m_childrenUpdateSkipped; }
    /// Sets that on every timeline below this one.
    void IterateChildrenUpdateSkipped(bool skipped);
    bool IsChildrenUpdateSuspended() const { return m_suspendChildrenUpdate; }
    void SetSuspendChildrenUpdate(bool suspend) { m_suspendChildrenUpdate = suspend; }

    // Drawing

    /// Sets the children up in the order of the draw policy.
    virtual void PolicyDraw(GraphicsDevice& device);
    /// Push and pop the timeline's camera, depth test and masks.
    void PreDrawChildren(GraphicsDevice& device);
    void PostDrawChildren(GraphicsDevice& device);
    /// The own camera, else the nearest one among the timelines above, else the one that was last active on the device.
    Ref<Camera> GetRenderCamera() const;

    DrawPolicy::Enum GetDrawPolicy() const { return m_drawPolicy; }
    void SetDrawPolicy(DrawPolicy::Enum policy) { m_drawPolicy = policy; }

    /// A centralised timeline is drawn as if the camera looked straight at the middle of its `Dimensions`.
    bool IsCentralizedHorizontally() const { return m_centralizeHorizontally; }
    bool IsCentralizedVertically() const { return m_centralizeVertically; }
    void SetCentralizeHorizontally(bool centralize) { m_centralizeHorizontally = centralize; }
    void SetCentralizeVertically(bool centralize) { m_centralizeVertically = centralize; }
    /// The active camera's viewport, enlarged until `center` is its middle. Without a camera `viewport` is untouched.
    void GetCentralizedViewport(GraphicsDevice& device, const Vector2& center, RectangleT<int>& viewport) const;

    // Freezing

    /// Has the back-end draw the content once into a framebuffer of `scale` times the layout size, after which the
    /// children rest. Nothing happens to a timeline that is frozen already.
    void Freeze(RealFloat scale);
    /// Has the frozen content drawn again.
    void PulseFreeze();
    /// Keeps the framebuffer for the next freeze; see `ReleaseFreezeResources`.
    void Thaw();
    /// Obtains the framebuffer and joins the pending list, or thaws when there is none to be had. `Update` calls it.
    void PrepareFreeze();
    const Ref<Framebuffer>& GetStaticFramebuffer() const { return m_staticFramebuffer; }
    bool IsFrozen() const { return m_frozen || Frozen.GetValue(); }
    RealFloat GetFreezeScale() const { return m_freezeScale; }
    /// Set by the back-end once it has drawn a frozen timeline, whose children then rest.
    bool IsFrozenSnapshotDrawn() const { return m_frozenSnapshotDrawn; }
    void SetFrozenSnapshotDrawn(bool drawn) { m_frozenSnapshotDrawn = drawn; }

    /// Between frames the back-end draws each of these, some of which may be null, into its static framebuffer, marks
    /// it as drawn and clears the list. The list belongs to the render thread.
    static List<Ref<Timeline>>* GetPendingFrozenTimelines() { return &s_pendingFrozenTimelines; }
    static void ClearPendingFrozenTimelines();
    /// Makes `WaitForFrozenTimelineProcessing` block until the list is next cleared.
    static void FlagForPendingFreeze();
    /// For a thread other than the render thread. False when the time ran out.
    static bool WaitForFrozenTimelineProcessing(unsigned int milliseconds);

    // Snapshots. Between frames the back-end carries each request out and removes it. Render thread only.

    /// Until the request is removed, the timeline updates its children even while it is hidden or frozen.
    static void AddPendingSnapshotTimeline(const Ref<Timeline>& timeline, const SnapshotCallback& callback,
                                           const RectangleT<int>& rectangle, const RealFloat& scale,
                                           ReadPixelsMode::Enum mode);
    /// Removes the first request for that timeline.
    static void RemovePendingSnapshotTimeline(Ref<Timeline>& timeline);
    /// The timelines go on as if their requests were pending.
    static void ClearPendingSnapshotTimelines();
    /// A callback may add requests: copy a request before calling its callback.
    static List<SnapshotRequestInfo>* GetPendingSnapshotTimelines() { return &s_pendingSnapshotTimelines; }

    // Deformation: while a synchronous track of a skinned-mesh child is switched on, that mesh shows a snapshot of a
    // timeline child, the page, in the page's place.

    /// Starts to watch the tracks, as `Load` and `CloneTree` do for a `Deformable` timeline. False without such a mesh.
    bool DeformableLoad();
    /// Counts a track's switch. The first on asks for the snapshot, and the last off brings the page back.
    void OnDeformTrigger(const bool& on);
    void OnDeformTextureReady(Ref<Texture> texture);

    // Content

    /// Loads new content into this timeline, which keeps its place, masks and effects; the caller has detached the old
    /// children. A link node whose `Guid` is that of a timeline in `linked` gives way to that timeline, each of which
    /// is used once. False when any child failed to load.
    bool Reload(Deserializer& reader, Node* parent, List<Ref<Timeline>> linked);
    /// Whether the tag on which the reader stands can be read to its end as a timeline, which still leaves out the
    /// children that fail. Loads nothing and raises no event.
    static bool IsLoadable(Deserializer& reader);

    /// The frame on which the timeline starts, and the length of its range when it leads or follows synchronously.
    RealProperty TimelineInFrame{-1.0f};
    RealProperty TimelineDuration{-1.0f};
    /// Negative plays backwards; ping-pong turns the sign.
    RealProperty PlaybackSpeed{1.0f};
    ExtendedProperty<int> PlaybackMode{zandel::PlaybackMode::Loop};
    RealProperty FramesPerSecond{30.0f};
    ExtendedProperty<int> PlaybackState{zandel::PlaybackState::Playing};
    /// Follows the parent's frame in a synchronous update.
    PrimitiveProperty<bool> Synchronous{true};
    /// The size of the content in pixels.
    SizeTProperty<int> Dimensions;
    MarkerListProperty Markers;
    ExtendedProperty<int> DepthTest{DepthTestMode::Inherit};
    /// Draws the nodes of `DepthSortLevel` levels of timelines, this one being the first, farthest first.
    PrimitiveProperty<bool> DepthSort{false};
    ExtendedProperty<int> DepthSortLevel{0};
    BaseAnimatedProperty<bool> Frozen{false};
    /// The timeline is a page that a skinned mesh bends.
    PrimitiveProperty<bool> Deformable{false};
    /// What a timeline stores after what a transform node does.
    using Properties = PropertyTable<
        PropertyRow<"TimelineInFrame"_id, &Timeline::TimelineInFrame>,
        PropertyRow<"TimelineDuration"_id, &Timeline::TimelineDuration>,
        PropertyRow<"PlaybackSpeed"_id, &Timeline::PlaybackSpeed>,
        PropertyRow<"PlaybackMode"_id, &Timeline::PlaybackMode>,
        PropertyRow<"FramesPerSecond"_id, &Timeline::FramesPerSecond>,
        PropertyRow<"PlaybackState"_id, &Timeline::PlaybackState>,
        PropertyRow<"Synchronous"_id, &Timeline::Synchronous>, PropertyRow<"Dimensions"_id, &Timeline::Dimensions>,
        PropertyRow<"Markers"_id, &Timeline::Markers>, PropertyRow<"DepthTest"_id, &Timeline::DepthTest>,
        PropertyRow<"DepthSort"_id, &Timeline::DepthSort>, PropertyRow<"DepthSortLevel"_id, &Timeline::DepthSortLevel>,
        PropertyRow<"Frozen"_id, &Timeline::Frozen>, PropertyRow<"Deformable"_id, &Timeline::Deformable>>;

protected:
    void RegisterProperties() override;

    RealFloat m_frame = NotStarted;
    RealFloat m_mappedFrame = NotStarted;

private:
    friend class AnimationNode;

    /// An attach or detach that had to wait for the end of a pass.
    struct AttachDetachInfo {
        enum Kind { Attach, AttachAfter, AttachBefore, Detach, DetachAll, Group, Ungroup };

        Timeline* timeline;
        Kind kind;
        Ref<Node> first;
        Ref<Node> second;
    };

    void RegisterTimelineProperties();

    void AdvanceClock(const RealFloat& elapsed, float start, float end);
    void AdvanceProperties(const RealFloat& elapsed, const RealFloat& frame);
    void UpdateFreeze();

    void RequestFrozenDraw();
    /// The index of the first request for `timeline`, or -1.
    static int FindSnapshotRequest(const Timeline* timeline);
    static void CancelSnapshots(const SnapshotCallback& callback);
    /// Takes back everything through which tracks and snapshot requests could call this timeline.
    void EndDeformation();

    bool Defer(AttachDetachInfo::Kind kind, Node* first, Node* second, const char* warning);
    List<AttachDetachInfo> TakeDeferredRequests();
    void ReplayDeferredRequests();
    /// Moves all other children into `group`, which becomes the only one, and back. During a pass of either timeline
    /// each is deferred as a whole: a child that was attached before it is detached would lose its parent.
    void GroupChildren(Timeline& group);
    void UngroupChildren(Timeline& group);
    void MoveChildrenTo(Timeline& target);
    bool FinishAttach(bool attached);
    void OnChildrenChanged();
    void LinkUpdateTree();
    void CollectCameraAndLights();

    void Centralize(GraphicsDevice& device, Camera& camera);
    void StartLeafWalks(GraphicsDevice& device);
    void InterleaveLeaves(GraphicsDevice& device);

    class LinkTargets;
    class NodeUpdateBatch;

    template <class Function>
    bool LoadChildren(Deserializer& reader, Function adopt);
    bool LoadInPlace(Deserializer& reader);

    static List<AttachDetachInfo>& s_pendingAttachDetach;
    static List<Ref<Timeline>>& s_pendingFrozenTimelines;
    static Event& s_frozenTimelinesProcessed;
    static List<SnapshotRequestInfo>& s_pendingSnapshotTimelines;

    bool m_batching = false;
    bool m_rebuildPending = false;
    bool m_hasDeferredRequests = false;
    bool m_inUpdatePass = false;
    bool m_inRenderPass = false;
    bool m_frozen = false;
    bool m_frozenSnapshotDrawn = false;
    bool m_snapshotPending = false;
    bool m_childrenUpdateSkipped = false;
    bool m_forceUpdate = false;
    bool m_wasVisible = true;
    bool m_centralizeHorizontally = false;
    bool m_centralizeVertically = false;
    bool m_suspendChildrenUpdate = false;
    DrawPolicy::Enum m_drawPolicy = DrawPolicy::InOrder;
    RealFloat m_lastOpacity = 1.0f;
    RealFloat m_freezeScale = 1.0f;

    RealFloat m_frameDelay;
    Interpolate::Function m_timeMapFunction = Interpolate::None;
    RealFloat m_timeMapStart;
    RealFloat m_timeMapLength;
    Ref<TimelineController> m_controller;

    /// The update tree: an entry per child in its store, and as roots those that follow no sibling.
    Tree<Node*> m_updateTree;
    List<Light*> m_lights;
    Ref<Camera> m_camera;
    Ref<Camera> m_lastDeviceCamera;

    List<TimelineLeafIterator> m_leafIterators;
    /// The iterators that have leaves left, during an interleaved draw.
    List<unsigned> m_activeIterators;

    Ref<Framebuffer> m_staticFramebuffer;
    /// The tracks that are watched, and how many of them are on.
    List<Ref<SyncAnimTrack>> m_deformTracks;
    int m_deformTriggerCount = 0;
    bool m_askedForDeformTexture = false;
};

} // namespace lumora::zandel
