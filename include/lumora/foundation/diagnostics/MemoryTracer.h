#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/diagnostics/ITraceable.h>
#include <lumora/foundation/math/Real.h>
#include <lumora/foundation/strings/String.h>

#include <concepts>
#include <cstdint>

namespace lumora::zandel {

/// What a block of memory is used for.
struct MemoryType {
    enum Enum : uint32_t { Unknown, Texture, Graphics, Audio, Font, Node, Mesh, Control, Material };
    static constexpr uint32_t Count = 9;
};

/// What a tag says about its object. Each class numbers its further tags itself: `TagType::Enum(2)`.
struct TagType {
    enum Enum : uint32_t { ClassName = 0, Name = 1, LayoutWidth = 4, LayoutHeight = 5 };
};

/// Measures the memory that a graph of engine objects holds, and writes it out as text or XML.
///
///     MemoryTracer tracer;
///     tracer.Trace(timeline);
///     tracer.Output(true, u"memory.xml");
///
/// An object that is reached from several places is recorded once. The tracer owns none of the objects; they must not
/// change during Trace. One thread at a time.
class ZANDEL_API MemoryTracer {
public:
    struct Tag {
        TagType::Enum type;
        String text;
    };

    /// The record of one traced object.
    struct ZANDEL_API Allocation : Referenced {
        explicit Allocation(ITraceable* object) : object(object) {}

        ITraceable* object;
        uint32_t totals[MemoryType::Count] = {};
        /// The first tag is the label; an allocation without tags is left out of the report, with all below it.
        List<Tag> tags;
        uint32_t referenceCount = 1;
        /// In the order attached; a child that was emitted twice is listed twice.
        List<Ref<Allocation>> children;
        MemoryType::Enum type = MemoryType::Unknown;
        uint32_t parentCount = 0;
        bool isCalculated = false;
        Ref<Allocation> substitute;
        /// Set while a walk of the tree is inside this allocation, which is how the walk notices a cycle.
        mutable bool isOnPath = false;
    };

    struct MemoryInfo {
        uint32_t totals[MemoryType::Count] = {};
        uint32_t shared[MemoryType::Count] = {};
    };

    MemoryTracer();
    ~MemoryTracer();
    MemoryTracer(const MemoryTracer&) = delete;
    MemoryTracer& operator=(const MemoryTracer&) = delete;

    /// Adds `object` as a root and records all that it reaches.
    void Trace(ITraceable* object);
    /// Forgets everything; the pointers that GetRoot gave become invalid.
    void Reset();
    bool IsObjectEmitted(ITraceable* object) const;
    unsigned int GetRootCount() const;
    /// Null for an index that is no root.
    Allocation* GetRoot(unsigned int index) const;
    void GetSizes(const Allocation& allocation, MemoryInfo& info) const;
    /// Adds the children's totals to their parents', in place, splitting a shared object evenly among its parents.
    /// `sizes` receives MemoryType::Count totals.
    void CalculateSizes(Allocation& allocation, unsigned int* sizes);
    /// Writes the report to a file, or, for an empty name, to the trace log while the debug flag is set.
    void Output(bool asXml, const String& fileName);

    // For ITraceable::Emit. These act on the object that is being emitted and do nothing when there is none.

    void EmitObject(ITraceable* object);
    void EmitAllocation(unsigned int bytes, MemoryType::Enum type);
    /// Counts the bytes under the type of the innermost object that has one.
    void EmitAllocation(unsigned int bytes);
    void EmitType(MemoryType::Enum type);
    void EmitReferenceCount(unsigned int count);
    void EmitTag(const String& text, TagType::Enum type);
    void EmitTag(int value, TagType::Enum type);
    void EmitTag(const RealFloat& value, TagType::Enum type);
    /// Keeps a plain float from being taken for an int.
    void EmitTag(std::same_as<float> auto value, TagType::Enum type) { EmitTag(RealFloat(value), type); }
    /// Reports the current object as a part of `object`, which has been emitted before.
    void EmitSubstitutionObject(ITraceable* object);
    /// The first type that is set, from position `index` of the stack of running Emit calls outward; else Node.
    MemoryType::Enum DecideMemoryType(int index) const;

    static String GetTypeDesc(MemoryType::Enum type);
    /// "1023", "1.50k", "3.00mb".
    static String FormatSize(unsigned int bytes);

private:
    struct AllocationMap;

    Allocation* Find(ITraceable* object) const;
    Allocation* GetCurrent() const;
    void SetAllocation(Allocation& allocation);

    AllocationMap* m_allocations;
    List<Allocation*> m_stack;
    List<ITraceable*> m_roots;
};

} // namespace lumora::zandel
