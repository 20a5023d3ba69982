#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/diagnostics/ITraceable.h>
#include <lumora/render/device/DrawParams.h>

namespace lumora::zandel {

class GraphicsDevice;
class Mask;

/// Whether a mask's shape is drawn into the stencil or taken out of it again.
struct MaskDrawType {
    enum Enum : uint32_t { Enter = 0, Leave = 1 };
};

/// The device's record of the masks of one scene.
///
/// While the scene is set up, nodes push and pop their masks, and each queued draw notes `GetCurrentMaskIndex()`: a
/// place in a history of snapshots of the stack. On replay, `PushMaskIndex` takes the device from one such chain of
/// masks to the next with the fewest stencil draws. Masks are not counted: their nodes keep them alive for the frame.
/// The storage is kept from scene to scene.
class ZANDEL_API MaskList : public ITraceable {
public:
    /// The mask index of a draw that no mask clips.
    static constexpr int NoMask = -1;

    struct ZANDEL_API MaskEntry : ITraceable {
        Mask* mask = nullptr;
        /// Only the world-view-projection matrix and the viewport are set.
        DrawParams params;
        /// The place in the stack. In the history, this many entries before this one are the rest of its chain.
        int depth = 0;

        void Emit(MemoryTracer* tracer) override;
    };

    void PushMask(Mask* mask, const Matrix4& worldViewProjection, const RectangleT<int>& viewport);
    /// Drops the top of the stack, whichever mask that is.
    void PopMask(Mask* mask);
    void Clear();

    /// Names the masks that are pushed now, until the next `Clear`. `NoMask` also when the history is full.
    int GetCurrentMaskIndex() { return m_stackCount == 0 ? NoMask : RecordStack(); }

    /// Leaves and enters masks on the device until exactly the chain named by `index` is entered.
    void PushMaskIndex(GraphicsDevice& device, int index)
    {
        if (index != m_currentIndex)
            SwitchChain(device, index);
    }

    /// Enters `entries[0]` to `entries[last]`.
    void PushMaskHeirarchy(GraphicsDevice& device, MaskEntry* entries, unsigned last);
    /// Leaves `entries[last]` down to `entries[0]`.
    void PopMaskHeirarchy(GraphicsDevice& device, MaskEntry* entries, unsigned last);
    void DrawMask(GraphicsDevice& device, Mask* mask, DrawParams& params, MaskDrawType::Enum type);

    void Emit(MemoryTracer* tracer) override;

private:
    struct Chain;

    int RecordStack();
    Chain GetChain(int index);
    void SwitchChain(GraphicsDevice& device, int index);

    unsigned m_stackCount = 0;
    unsigned m_historyCount = 0;
    int m_currentIndex = NoMask;
    bool m_historyUpToDate = false;
    List<MaskEntry> m_stack;
    List<MaskEntry> m_history;
};

} // namespace lumora::zandel
