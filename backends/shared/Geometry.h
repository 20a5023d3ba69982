#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/math/Rectangle.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace lumora::zandel::backend {

/// What a material can ask of a vertex.
struct Attribute {
    enum Enum : uint8_t {
        Position,
        Normal,
        UV0,
        UV1,
        Tangent,
        Color,
        WipeUV,
        Edge0,
        Edge1,
        Edge2,
        Edge3,
        ParticleIndex,
        BoneIndices,
        BoneWeights,
        Unknown,
        Count,
    };
};

/// One attribute of a draw's vertices, `width` numbers each. It owns nothing, and may have too few of them.
struct Stream {
    const float* data = nullptr;
    size_t count = 0;
    size_t width = 0;
    /// 0 gives all vertices the same value.
    size_t stride = 0;

    Stream() = default;
    Stream(const float* data, size_t count, size_t width) : data(data), count(count), width(width), stride(width) {}

    /// Over numbers, vectors or colours.
    template <class T>
    Stream(const T* values, size_t count)
        : Stream(reinterpret_cast<const float*>(values), count, sizeof(T) / sizeof(float))
    {
    }

    template <class T>
    Stream(const List<T>& values) : Stream(values.begin(), values.GetCount())
    {
    }

    template <class T>
    static Stream Constant(const T& value)
    {
        Stream stream(&value, SIZE_MAX);
        stream.stride = 0;
        return stream;
    }

    float Read(size_t vertex, size_t component, float fallback) const
    {
        return vertex < count && component < width ? data[vertex * stride + component] : fallback;
    }
};

/// How vertices make triangles.
struct Topology {
    enum Enum { Fan, Triangles, Quads, Indexed };
};

/// Names the contents of the vertices and triangles that a node draws, so that a back-end can tell that they are what
/// it drew last without comparing them. The node takes a new name whenever they change. No two contents get one name,
/// whatever node or thread takes it; a copy is another node's geometry, with names of its own.
class GeometryVersion {
public:
    /// Names nothing: geometry of this version is sent whenever it is drawn.
    static constexpr uint64_t Unknown = 0;
    /// How many names one content has, for a node that draws parts of it apart.
    static constexpr uint64_t Parts = 2;

    GeometryVersion() : m_value(Take()) {}
    GeometryVersion(const GeometryVersion&) : m_value(Take()) {}
    GeometryVersion& operator=(const GeometryVersion&)
    {
        Change();
        return *this;
    }

    uint64_t Get(uint64_t part = 0) const { return m_value + std::min(part, Parts - 1); }
    void Change() { m_value = Take(); }

private:
    static uint64_t Take()
    {
        static std::atomic<uint64_t> s_next{Parts};
        return s_next.fetch_add(Parts, std::memory_order_relaxed);
    }

    uint64_t m_value;
};

/// A copy of the lists that a draw was made from last, for geometry that its user may change in place, which nothing
/// tells of: the lists are compared with the copy, and a new version is taken when they differ. A sprite's copy lies
/// within the object, beside the version; a larger one in one block, whose storage only grows.
class DrawnCopy {
public:
    /// How many lists one draw is made from, at most.
    static constexpr size_t MaxLists = 4;

    template <size_t Count>
    uint64_t GetVersion(const std::span<const std::byte> (&lists)[Count], uint64_t part = 0)
    {
        static_assert(Count <= MaxLists, "a draw's copy holds at most four lists");
        bool isSame = Count == m_listCount;
        size_t total = 0;
        for (size_t i = 0; const std::span<const std::byte> list : lists) {
            isSame = isSame && list.size() == m_lengths[i++];
            total += list.size();
        }
        for (size_t offset = 0; const std::span<const std::byte> list : lists) {
            if (!isSame)
                break;
            isSame = list.empty() || std::memcmp(GetBytes() + offset, list.data(), list.size()) == 0;
            offset += list.size();
        }
        if (!isSame) {
            if (total > InlineBytes && m_heap.size() < total)
                m_heap.resize(total);
            m_size = total;
            m_listCount = Count;
            std::byte* copy = total > InlineBytes ? m_heap.data() : m_inline.data();
            for (size_t i = 0; const std::span<const std::byte> list : lists) {
                if (!list.empty())
                    std::memcpy(copy, list.data(), list.size());
                copy += list.size();
                m_lengths[i++] = list.size();
            }
            m_version.Change();
        }
        return m_version.Get(part);
    }

    /// The bytes of a list, or of one value.
    template <class T>
    static std::span<const std::byte> Bytes(const T* values, size_t count)
    {
        return std::as_bytes(std::span(values, count));
    }

private:
    /// A sprite's four corners with their coordinates and normals, and its size.
    static constexpr size_t InlineBytes = 160;

    const std::byte* GetBytes() const { return m_size > InlineBytes ? m_heap.data() : m_inline.data(); }

    GeometryVersion m_version;
    size_t m_size = 0;
    size_t m_listCount = SIZE_MAX;
    std::array<size_t, MaxLists> m_lengths = {};
    std::array<std::byte, InlineBytes> m_inline = {};
    std::vector<std::byte> m_heap;
};

/// The vertices and triangles of one draw. It owns nothing.
struct Geometry {
    Topology::Enum topology = Topology::Fan;
    std::span<const unsigned short> indices;
    Stream streams[Attribute::Count];
    /// For flat shapes, the part of their plane that a wipe spans. Only these have their edges smoothed.
    Rectangle frame;
    /// While it is the same, so are the streams and the triangles, byte for byte.
    uint64_t version = GeometryVersion::Unknown;

    size_t GetVertexCount() const { return streams[Attribute::Position].count; }

    /// Calls `visit` with the three vertex numbers of each triangle whose vertices exist.
    template <class Visit>
    void ForEachTriangle(Visit visit) const
    {
        const size_t count = GetVertexCount();
        switch (topology) {
        case Topology::Fan:
            for (size_t i = 2; i < count; ++i)
                visit(0, i - 1, i);
            break;
        case Topology::Triangles:
            for (size_t i = 0; i + 2 < count; i += 3)
                visit(i, i + 1, i + 2);
            break;
        case Topology::Quads:
            for (size_t i = 0; i + 3 < count; i += 4) {
                visit(i, i + 1, i + 2);
                visit(i, i + 2, i + 3);
            }
            break;
        case Topology::Indexed:
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                if (std::max({indices[i], indices[i + 1], indices[i + 2]}) < count)
                    visit(indices[i], indices[i + 1], indices[i + 2]);
            }
            break;
        }
    }
};

} // namespace lumora::zandel::backend
