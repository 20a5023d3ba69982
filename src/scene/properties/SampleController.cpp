/*
 * Holds, loads and saves one sample per frame, either as plain samples or as chunks, each a run of
 * equal samples. Everything that changes the data goes through `Play`, which points `m_raw` at the
 * items and sets the counts that sampling relies on. The items lie either in the `Owned` lists or,
 * for loaded numbers, in the content of the reader held by `m_source`. Saving may switch the
 * controller from samples to chunks.
 */
#include "scene/properties/Sampling.h"

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/scene/content/Serializer.h>

namespace lumora::zandel {

namespace {

/// Set in the attribute "Size" when it counts chunks rather than samples.
constexpr uint32_t ChunkedFlag = 0x80000000;

/// The sizes that decide between samples and chunks. A text counts as 16 bytes, whatever it takes.
template <class T>
constexpr size_t SampleSize = sampling::IsText<T> ? 16 : sizeof(T);
template <class T>
constexpr size_t ChunkSize = sampling::ChunkValueOffset + zandelNode::Pad(SampleSize<T>);

using TextChunk = SampleController<String>::SampleChunk;

bool ReadText(Deserializer& reader, String& sample)
{
    return reader.ReadAttribute("item"_id, sample);
}

bool ReadText(Deserializer& reader, TextChunk& chunk)
{
    const ScopedNode node(reader, "chunk"_id);
    return node && reader.ReadAttribute("StartFrame"_id, chunk.start) &&
           reader.ReadAttribute("numberOfFrames"_id, chunk.count) && ReadText(reader, chunk.value);
}

bool WriteText(Serializer& writer, const String& sample)
{
    return writer.WriteAttribute("item"_id, sample);
}

bool WriteText(Serializer& writer, const TextChunk& chunk)
{
    ScopedTag tag(writer, "chunk"_id);
    return tag && writer.WriteAttribute("StartFrame"_id, chunk.start) &&
           writer.WriteAttribute("numberOfFrames"_id, chunk.count) && WriteText(writer, chunk.value) && tag.Close();
}

/// Texts have no fixed size, so each sample or chunk is a "Samples" tag of its own.
template <class Item>
bool ReadTexts(Deserializer& reader, uint32_t count, List<Item>& items)
{
    // The count has to match the tags exactly, and this is checked before memory is taken for the
    // items.
    if (reader.GetNodeCount("Samples"_id) != count || !items.Resize(count))
        return false;

    ChildNodes stored(reader, "Samples"_id);
    for (Item& item : items) {
        if (!stored.Next() || !ReadText(reader, item))
            return false;
    }
    return true;
}

template <class Item>
bool WriteTexts(Serializer& writer, const List<Item>& items)
{
    for (const Item& item : items) {
        ScopedTag tag(writer, "Samples"_id);
        if (!tag || !WriteText(writer, item) || !tag.Close())
            return false;
    }
    return true;
}

template <class Chunk, class T>
bool FindRuns(const List<T>& samples, List<Chunk>& chunks)
{
    // The samples 5, 5, 7 give the chunks {0, 2, 5} and {2, 1, 7}. Starts count from the first
    // sample, not from `m_startFrame`. A NaN equals nothing, so it gets a chunk of its own.
    for (uint32_t i = 0; i < samples.GetCount(); ++i) {
        if (i != 0 && sampling::AreSame(samples[i], chunks.GetLast().value))
            ++chunks.GetLast().count;
        else if (!chunks.Add({i, 1, samples[i]}))
            return false;
    }

    // Chunks are stored as their bytes, padding and all.
    if constexpr (std::is_same_v<T, bool>) {
        // A bool ends at byte 9 of its chunk; clearing the rest makes equal samples give equal
        // stored bytes.
        constexpr size_t Used = sampling::ChunkValueOffset + sizeof(bool);
        for (Chunk& chunk : chunks)
            std::memset(reinterpret_cast<unsigned char*>(&chunk) + Used, 0, sizeof(Chunk) - Used);
    }
    return true;
}

} // namespace

template <class T>
SampleController<T>::SampleController()
{
    // `FindChunk` and `GetSample` read chunks by these byte offsets, and stored chunks are played
    // without conversion, so the layout in memory must be the stored one. Texts are exempt from
    // the size check because they are never stored as raw chunks.
    static_assert(offsetof(SampleChunk, value) == sampling::ChunkValueOffset);
    static_assert(sampling::IsText<T> || sizeof(SampleChunk) == ChunkSize<T>);
}

template <class T>
SampleController<T>::~SampleController() = default;

template <class T>
auto SampleController<T>::Own() -> Owned&
{
    // Created on first use, so numbers that are played straight from the content need no lists.
    if (!m_owned)
        m_owned.Reset(new Owned);
    return *m_owned;
}

template <class T>
auto SampleController<T>::GetOwned() const -> const Owned&
{
    // One empty instance for each value type lets the const methods read the lists without testing
    // for null.
    static const Owned none;
    return m_owned ? *m_owned : none;
}

template <class T>
bool SampleController<T>::SetSamples(uint32_t startFrame, const T* samples, uint32_t count)
{
    // Playback has to stop before the source is released, as `m_raw` may point into its content.
    Reset();
    m_source.Reset();
    m_startFrame = startFrame;
    List<T>& owned = Own().samples;
    // `Save` puts the count and `ChunkedFlag` into one word, so the count must leave the top bit
    // free. On failure the controller stays without samples.
    return count < ChunkedFlag && owned.Assign(samples, count) && Play(owned.GetData(), count, false);
}

template <class T>
bool SampleController<T>::Evaluate(const RealFloat&, const RealFloat& frame, T& value)
{
    return Sample(frame, value);
}

template <class T>
bool SampleController<T>::Load(Deserializer& reader)
{
    Reset();
    // Numbers are played where they lie in the content, so the reader is kept for as long as they
    // are.
    m_source = &reader;

    uint32_t size;
    // A "Size" of 0x80000003 means three chunks, a plain 3 means three samples.
    return reader.ReadAttribute("StartFrame"_id, m_startFrame) && reader.ReadAttribute("Size"_id, size) &&
           LoadSamples(reader, size & ~ChunkedFlag, (size & ChunkedFlag) != 0);
}

template <class T>
bool SampleController<T>::LoadSamples(Deserializer& reader, uint32_t count, bool chunked)
{
    if constexpr (sampling::IsText<T>) {
        Owned& owned = Own();
        // `Play` comes after the list has its final size, since it keeps a pointer to the list's
        // memory.
        return chunked ? ReadTexts(reader, count, owned.chunks) && Play(owned.chunks.GetData(), count, true)
                       : ReadTexts(reader, count, owned.samples) && Play(owned.samples.GetData(), count, false);
    } else {
        ByteArray stored;
        const size_t itemSize = chunked ? ChunkSize<T> : SampleSize<T>;
        // A controller without samples is saved without the attribute.
        reader.ReadAttribute("Samples"_id, stored);
        // Dividing the size cannot overflow as multiplying the count could. With samples of 4
        // bytes, 10 stored bytes allow a count of at most 2.
        return count <= stored.size / itemSize && Play(stored.data, count, chunked);
    }
}

/// Plays `count` samples or chunks from now on; false for chunks of more frames than can be counted.
template <class T>
bool SampleController<T>::Play(const void* data, uint32_t count, bool chunked)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The sum has 64 bits so that it cannot wrap unnoticed: two chunks of 0x80000000 frames make
    // 0x100000000 and are refused.
    uint64_t frameCount = chunked ? 0 : count;
    for (uint32_t i = 0; chunked && i < count; ++i)
        frameCount += ReadStored<uint32_t>(bytes + i * sizeof(SampleChunk) + sampling::ChunkCountOffset);
    if (frameCount > UINT32_MAX)
        return false;

    // Only the pointer is kept; the caller sees to it that the memory outlives the playback.
    // Nothing has been changed before this point, so a refusal leaves the old state.
    m_raw = bytes;
    m_frameCount = static_cast<uint32_t>(frameCount);
    m_chunkCount = chunked ? count : 0;
    m_chunked = chunked;
    return true;
}

template <class T>
void SampleController<T>::Reset()
{
    // `m_raw` may point into the owned lists, so it is cleared before they are freed.
    Play(nullptr, 0, false);
    m_owned.Reset();
}

template <class T>
bool SampleController<T>::Save(Serializer& writer)
{
    // `ChunkIfSmaller` looks only at owned samples, so unpacking comes first. Data that is already
    // chunked is written as it is.
    if (!m_chunked && IsRawPending())
        Unpack();
    if (!m_chunked)
        ChunkIfSmaller();

    ScopedTag tag(writer, "Controller"_id, "Sample"_id);
    return tag && writer.WriteAttribute("StartFrame"_id, m_startFrame) &&
           writer.WriteAttribute("Size"_id, m_chunked ? m_chunkCount | ChunkedFlag : m_frameCount) &&
           SaveSamples(writer) && tag.Close();
}

/// Copies the samples out of the content and lets go of it. Without the memory for that, they stay where they are.
template <class T>
void SampleController<T>::Unpack()
{
    // Texts are in this list from the start, so only numbers need copying.
    List<T>& samples = Own().samples;
    if constexpr (!sampling::IsText<T>) {
        if (!samples.Resize(m_frameCount))
            return;
        for (uint32_t i = 0; i < m_frameCount; ++i)
            samples[i] = GetSample(i);
    }

    // `GetSample` reads through `m_raw`, so playback moves to the copy only after the loop, and
    // the content is let go last.
    Play(samples.GetData(), m_frameCount, false);
    m_source.Reset();
}

template <class T>
void SampleController<T>::ChunkIfSmaller()
{
    if (!m_owned)
        return;

    List<SampleChunk> chunks;
    List<T>& samples = m_owned->samples;
    // A chunk of int takes 12 bytes and a sample 4, so 100 equal samples shrink from 400 bytes to
    // 12. Three equal samples would take 12 either way and stay samples.
    if (!FindRuns(samples, chunks) || chunks.GetCount() * ChunkSize<T> >= samples.GetCount() * SampleSize<T>)
        return;

    m_owned->chunks = std::move(chunks);
    // The pointer is taken after the move and before the samples are cleared, so `m_raw` ends up
    // in the list that stays filled.
    Play(m_owned->chunks.GetData(), m_owned->chunks.GetCount(), true);
    samples.Clear();
}

template <class T>
bool SampleController<T>::SaveSamples(Serializer& writer) const
{
    if constexpr (sampling::IsText<T>) {
        return m_chunked ? WriteTexts(writer, GetOwned().chunks) : WriteTexts(writer, GetOwned().samples);
    } else {
        const size_t size = m_chunked ? m_chunkCount * ChunkSize<T> : m_frameCount * SampleSize<T>;
        // Without samples the attribute is left out, which `LoadSamples` accepts for a count of 0.
        return size == 0 || writer.WriteAttribute("Samples"_id, m_raw, size);
    }
}

template <class T>
void SampleController<T>::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof(*this), MemoryType::Node);
    tracer->EmitAllocation(m_owned ? sizeof(Owned) : 0, MemoryType::Node);
    tracer->EmitAllocation(IsRawPending() ? 0 : GetOwned().samples.GetCount() * SampleSize<T>, MemoryType::Node);
}

#define ZANDEL_INSTANTIATE_SAMPLE_CONTROLLER(T) template class SampleController<T>;
// The methods above are defined in this source file, so a value type has to be in this list for
// other sources to link against them.
ZANDEL_ANIMATED_VALUE_TYPES(ZANDEL_INSTANTIATE_SAMPLE_CONTROLLER)
#undef ZANDEL_INSTANTIATE_SAMPLE_CONTROLLER

} // namespace lumora::zandel
