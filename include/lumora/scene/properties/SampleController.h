#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/foundation/math/Color.h>
#include <lumora/foundation/math/Quaternion.h>
#include <lumora/foundation/math/Rectangle.h>
#include <lumora/foundation/math/Size.h>
#include <lumora/foundation/math/Vector.h>
#include <lumora/scene/content/Deserializer.h>
#include <lumora/scene/properties/Controller.h>

namespace lumora::zandel {

/// Plays an animation that was baked into one sample per frame, interpolating between frames. Runs of equal samples
/// are stored as chunks when that is smaller.
///
/// Loaded samples stay where they lie in the content, which the controller keeps alive; only texts are copied.
template <class T>
class ZANDEL_API SampleController final : public Controller<T> {
public:
    /// A run of equal samples; `start` counts from the controller's first frame.
    struct SampleChunk {
        uint32_t start;
        uint32_t count;
        T value;
    };

    SampleController();
    ~SampleController() override;

    /// For authoring: copies one sample for each frame from `startFrame` on.
    bool SetSamples(uint32_t startFrame, const T* samples, uint32_t count);

    /// Holds the first sample before its frames and the last one after them.
    bool Evaluate(const RealFloat& elapsed, const RealFloat& frame, T& value) override;
    bool Load(Deserializer& reader) override;
    bool Save(Serializer& writer) override;
    void Emit(MemoryTracer* tracer) override;

private:
    template <class>
    friend class BaseAnimatedProperty;

    /// `Evaluate`, for the property to inline.
    [[gnu::always_inline]] inline bool Sample(float frame, T& value) const;
    /// Start to bring into the cache what `Sample` reads of the controller, and of the samples.
    void PrefetchRange() const;
    void PrefetchSamples(float frame) const;
    [[gnu::always_inline]] inline decltype(auto) GetSample(uint32_t index) const;
    const unsigned char* FindChunk(uint32_t index) const;

    bool LoadSamples(Deserializer& reader, uint32_t count, bool chunked);
    bool Play(const void* data, uint32_t count, bool chunked);
    void Reset();
    void Unpack();
    void ChunkIfSmaller();
    bool SaveSamples(Serializer& writer) const;

    /// What a controller holds of its own rather than in the content: samples set by hand, unpacked or chunked, and
    /// texts. Loaded controllers mostly have none.
    struct Owned {
        List<T> samples;
        List<SampleChunk> chunks;
    };

    Owned& Own();
    const Owned& GetOwned() const;

    /// The data is still as it was loaded, in `m_source`.
    bool IsRawPending() const { return m_source != nullptr; }

    // What `Sample` reads comes first, from the space that the reference count leaves in the bases.
    uint32_t m_startFrame = 0;
    /// The samples or chunks being played: in the content, or in `m_owned`.
    const unsigned char* m_raw = nullptr;
    uint32_t m_frameCount = 0;
    /// Below the flag that marks chunks in a stored size, like every count of chunks that is played.
    uint32_t m_chunkCount : 31 = 0;
    uint32_t m_chunked : 1 = 0;

    ScopedPointer<Owned> m_owned;
    /// The content that the samples were loaded from, kept until they are copied out of it.
    Ref<Deserializer> m_source;
};

#define ZANDEL_EXTERN_SAMPLE_CONTROLLER(T) extern template class SampleController<T>;
ZANDEL_ANIMATED_VALUE_TYPES(ZANDEL_EXTERN_SAMPLE_CONTROLLER)
#undef ZANDEL_EXTERN_SAMPLE_CONTROLLER

} // namespace lumora::zandel
