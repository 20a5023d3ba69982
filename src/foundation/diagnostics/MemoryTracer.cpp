/*
 * Builds a graph of which object holds how much memory, and prints it as text or XML. Trace takes
 * a root and calls its Emit, which reports bytes, tags and further objects back to the tracer.
 * Whatever is reported belongs to the object on top of m_stack, and nested objects become its
 * children. CalculateSizes then folds children into their parents, and Output walks the graph from
 * the roots. Reset drops everything.
 */
#include <lumora/foundation/diagnostics/MemoryTracer.h>

#include "foundation/diagnostics/ReportFile.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/Path.h>

#include <algorithm>
#include <unordered_map>

namespace lumora::zandel {

namespace {

using Allocation = MemoryTracer::Allocation;

void AddTotals(Allocation& to, const Allocation& from)
{
    for (uint32_t type = 0; type < MemoryType::Count; ++type)
        to.totals[type] += from.totals[type];
}

// Adds the children's totals to the allocation's own, then divides by the number of parents, so
// that each parent is charged an equal share. A child of 60 bytes with two parents ends at 30; a
// parent with 100 bytes of its own and no other child reaches 130 before its own division.
// Division drops remainders.
void Calculate(Allocation& allocation)
{
    // A shared child is reached once for each parent but must be divided only once.
    if (allocation.isCalculated)
        return;

    allocation.isOnPath = true;
    for (const Ref<Allocation>& child : allocation.children) {
        // An allocation still being worked on is its own descendant here; following it would never
        // end.
        if (!child->isOnPath) {
            Calculate(*child);
            AddTotals(allocation, *child);
        }
    }
    allocation.isOnPath = false;

    for (uint32_t& total : allocation.totals)
        total /= std::max(allocation.parentCount, 1u);
    allocation.isCalculated = true;
}

/// Writes allocations to a file in large blocks or, without a file, to the trace log piece by piece.
class Report {
public:
    Report(bool asXml, IFileStream* file) : m_isXml(asXml), m_file(file) {}

    void OutputTree(const Allocation& allocation, unsigned int depth)
    {
        // The first tag serves as the name below, so an allocation without tags is left out
        // together with its children. The path test cuts cycles, while an object with several
        // parents is still printed under each of them.
        if (allocation.tags.IsEmpty() || allocation.isOnPath)
            return;

        MemoryTracer::MemoryInfo info;
        std::ranges::copy(allocation.totals, info.totals);

        allocation.isOnPath = true;
        OutputAlloc(allocation, info, depth);
        allocation.isOnPath = false;
    }

    void Flush()
    {
        // Text is pending only when there is a file, so m_file is not null here. The last, partly
        // filled block reaches the file only through a final call.
        if (!m_pending.IsEmpty())
            WriteReportText(*m_file, Utf8String(std::exchange(m_pending, String())));
    }

private:
    static constexpr int BlockLength = 64 * 1024;

    void OutputAlloc(const Allocation& allocation, const MemoryTracer::MemoryInfo& info, unsigned int depth)
    {
        if (m_isXml)
            OutputXmlHead(allocation, info, depth);
        else
            OutputTextLine(allocation, info, depth);

        for (const Ref<Allocation>& child : allocation.children)
            OutputTree(*child, depth + 1);

        if (m_isXml)
            EndTag(allocation.tags[0].text, depth);
    }

    void OutputTextLine(const Allocation& allocation, const MemoryTracer::MemoryInfo& info, unsigned int depth)
    {
        for (unsigned int level = 0; level < depth; ++level)
            OutputString(u"\t");
        OutputString(String::Format(u"0x%llx %s", GetAddress(allocation), allocation.tags[0].text));
        OutputFurtherTags(allocation.tags);
        OutputString(u" - ");

        bool isFirst = true;
        for (uint32_t type = 0; type < MemoryType::Count; ++type) {
            // Types without any bytes are left out. For the others the total comes first and the
            // shared size follows in brackets.
            if (info.totals[type] == 0)
                continue;
            if (!std::exchange(isFirst, false))
                TraceSeparator();
            OutputString(String::Format(u"%s: %s(%s)", MemoryTracer::GetTypeDesc(MemoryType::Enum(type)),
                                        MemoryTracer::FormatSize(info.totals[type]),
                                        MemoryTracer::FormatSize(info.shared[type])));
        }
        OutputString(u"\n");
    }

    void OutputFurtherTags(const List<MemoryTracer::Tag>& tags)
    {
        if (tags.GetCount() < 2)
            return;

        OutputString(u"(");
        for (unsigned int i = 1; i < tags.GetCount(); ++i) {
            if (i > 1)
                TraceSeparator();
            OutputString(tags[i].text);
        }
        OutputString(u")");
    }

    void OutputXmlHead(const Allocation& allocation, const MemoryTracer::MemoryInfo& info, unsigned int depth)
    {
        const List<MemoryTracer::Tag>& tags = allocation.tags;
        // The first tag names the element, and EndTag has to be given the same text to close it.
        BeginTag(tags[0].text, String::Format(u"address=\"0x%llx\"", GetAddress(allocation)), depth);
        for (unsigned int i = 1; i < tags.GetCount(); ++i)
            SingleTag(u"Tag", String::Format(u"%d=\"%s\"", tags[i].type, tags[i].text), depth + 1);

        for (uint32_t type = 0; type < MemoryType::Count; ++type) {
            if (info.totals[type] == 0)
                continue;
            const String attributes =
                String::Format(u"Name=\"%s\" Total=\"%d\" Shared=\"%d\"",
                               MemoryTracer::GetTypeDesc(MemoryType::Enum(type)), info.totals[type], info.shared[type]);
            SingleTag(u"Memory", attributes, depth + 1);
        }
    }

    void BeginTag(const String& name, const String& attributes, unsigned int depth)
    {
        OutputString(Indent(depth) + u"<" + name + u" " + attributes + u">\n");
    }

    void SingleTag(const String& name, const String& attributes, unsigned int depth)
    {
        OutputString(Indent(depth) + u"<" + name + u" " + attributes + u"/>\n");
    }

    void EndTag(const String& name, unsigned int depth) { OutputString(Indent(depth) + u"</" + name + u">\n"); }

    void OutputString(const String& text)
    {
        if (!m_file) {
            DebugTrace(TraceLevel::Debug, "%s\n", text);
            return;
        }
        // Text is gathered until 65536 characters are pending, which spares the file a write for
        // every small piece.
        m_pending += text;
        if (m_pending.GetLength() >= BlockLength)
            Flush();
    }

    static void TraceSeparator() { DebugTrace(TraceLevel::Debug, ", \n"); }

    static String Indent(unsigned int depth)
    {
        String tabs;
        while (depth-- > 0)
            tabs.Append(u'\t');
        return tabs;
    }

    static unsigned long long GetAddress(const Allocation& allocation)
    {
        return reinterpret_cast<uintptr_t>(allocation.object);
    }

    const bool m_isXml;
    IFileStream* const m_file;
    String m_pending;
};

} // namespace

// Maps each object to its one allocation and holds a counted reference to it.
struct MemoryTracer::AllocationMap : std::unordered_map<ITraceable*, Ref<Allocation>> {};

MemoryTracer::MemoryTracer() : m_allocations(new AllocationMap) {}

MemoryTracer::~MemoryTracer()
{
    Reset();
    delete m_allocations;
}

void MemoryTracer::Trace(ITraceable* object)
{
    if (!object)
        return;
    // Tracing an object twice lists it as a root twice, but its Emit runs only the first time.
    m_roots.Add(object);
    EmitObject(object);
}

void MemoryTracer::Reset()
{
    // Objects that reach each other would keep their allocations alive.
    for (const auto& [object, allocation] : *m_allocations) {
        allocation->children.Clear();
        allocation->substitute.Reset();
    }
    *m_allocations = {};
    m_stack.Clear();
    m_roots.Clear();
}

bool MemoryTracer::IsObjectEmitted(ITraceable* object) const
{
    return Find(object) != nullptr;
}

unsigned int MemoryTracer::GetRootCount() const
{
    return m_roots.GetCount();
}

Allocation* MemoryTracer::GetRoot(unsigned int index) const
{
    return index < m_roots.GetCount() ? Find(m_roots[index]) : nullptr;
}

void MemoryTracer::GetSizes(const Allocation& allocation, MemoryInfo& info) const
{
    // Copies the totals as they stand; unlike CalculateSizes it does not fold in the children.
    std::ranges::copy(allocation.totals, info.totals);
}

// Call this when tracing is complete. The result replaces the object's own totals and is kept, so
// children linked later would not be counted. The array must have room for one entry per memory
// type.
void MemoryTracer::CalculateSizes(Allocation& allocation, unsigned int* sizes)
{
    Calculate(allocation);
    std::ranges::copy(allocation.totals, sizes);
}

// An empty file name sends the report to the trace log. Totals are printed as they stand, so
// children are included only where CalculateSizes has already run.
void MemoryTracer::Output(bool asXml, const String& fileName)
{
    ScopedPointer<IFileStream> file;
    if (!fileName.IsEmpty()) {
        file = CreateReportFile(RelativeToAbsolute(fileName));
        if (!file) {
            DebugTrace(TraceLevel::Debug, "Unable to output file %s\n", fileName);
            return;
        }
    }

    Report report(asXml, file.Get());
    // Trace gives every root an allocation, so Find cannot return null here.
    for (ITraceable* root : m_roots)
        report.OutputTree(*Find(root), 0);
    report.Flush();
}

void MemoryTracer::EmitObject(ITraceable* object)
{
    if (!object)
        return;

    Allocation* allocation = Find(object);
    if (!allocation) {
        allocation = new Allocation(object);
        // The allocation is registered before Emit runs. An object that reaches itself through
        // others is then found, and the recursion ends.
        m_allocations->emplace(object, allocation);
        if (!m_stack.Add(allocation))
            return;
        object->Emit(this);
        // The object leaves the stack before SetAllocation, which takes the new top as the parent.
        m_stack.RemoveLast();
    }
    // This also runs for an object seen before, so each further parent gets a link and raises
    // parentCount.
    SetAllocation(*allocation);
}

void MemoryTracer::SetAllocation(Allocation& allocation)
{
    // An allocation with a substitute gets no place of its own in the graph: its bytes and tags
    // move to the substitute. For the same reason children of such a parent are attached to the
    // parent's substitute.
    if (Allocation* substitute = allocation.substitute.Get()) {
        AddTotals(*substitute, allocation);
        for (const Tag& tag : allocation.tags)
            substitute->tags.Add(tag);
    } else if (Allocation* parent = GetCurrent()) {
        (parent->substitute ? parent->substitute->children : parent->children).Add(&allocation);
    }
    ++allocation.parentCount;
}

void MemoryTracer::EmitAllocation(unsigned int bytes, MemoryType::Enum type)
{
    // Outside an Emit call there is no current object and the bytes are dropped. The type is used
    // as an index, so it must be below Count.
    if (Allocation* current = GetCurrent(); current && type < MemoryType::Count)
        current->totals[type] += bytes;
}

void MemoryTracer::EmitAllocation(unsigned int bytes)
{
    // Bytes without a type take that of the nearest object on the stack that has one, starting
    // with the current object.
    EmitAllocation(bytes, DecideMemoryType(static_cast<int>(m_stack.GetCount()) - 1));
}

void MemoryTracer::EmitType(MemoryType::Enum type)
{
    if (Allocation* current = GetCurrent(); current && type < MemoryType::Count)
        current->type = type;
}

void MemoryTracer::EmitReferenceCount(unsigned int count)
{
    // Zero does not overwrite a count reported earlier.
    if (Allocation* current = GetCurrent(); current && count != 0)
        current->referenceCount = count;
}

// Order matters: the first tag becomes the object's name in the report, and later ones are extra
// details.
void MemoryTracer::EmitTag(const String& text, TagType::Enum type)
{
    if (Allocation* current = GetCurrent())
        current->tags.Add({type, text});
}

void MemoryTracer::EmitTag(int value, TagType::Enum type)
{
    EmitTag(String::Format(u"%d", value), type);
}

void MemoryTracer::EmitTag(const RealFloat& value, TagType::Enum type)
{
    EmitTag(String::Format(u"%f", value), type);
}

// The substitute must have been emitted already, or the call has no effect. It should come before
// the object's children are emitted, because those linked earlier stay with the object itself.
void MemoryTracer::EmitSubstitutionObject(ITraceable* object)
{
    Allocation* current = GetCurrent();
    Allocation* substitute = Find(object);
    if (current && substitute && substitute != current)
        current->substitute = substitute;
}

MemoryType::Enum MemoryTracer::DecideMemoryType(int index) const
{
    // Walks from the given position towards the root. With types Texture, Unknown, Unknown and
    // index 2 it passes two entries and returns Texture. An index beyond the top is clamped, and
    // an empty stack gives Node.
    for (index = std::min(index, static_cast<int>(m_stack.GetCount()) - 1); index >= 0; --index) {
        if (m_stack[index]->type != MemoryType::Unknown)
            return m_stack[index]->type;
    }
    return MemoryType::Node;
}

String MemoryTracer::GetTypeDesc(MemoryType::Enum type)
{
    // The names must stay in the order of the enum, since the type is the index.
    static constexpr const char16_t* Names[MemoryType::Count] = {
        u"Unknown", u"Texture", u"Graphics", u"Audio", u"Font", u"Node", u"Mesh", u"Control", u"Material"};
    return Names[type < MemoryType::Count ? type : MemoryType::Unknown];
}

String MemoryTracer::FormatSize(unsigned int bytes)
{
    constexpr unsigned int Kilobyte = 1024;
    constexpr unsigned int Megabyte = Kilobyte * Kilobyte;

    // Sizes below 1024 are printed as whole bytes: 1023 gives "1023", 1536 gives "1.50k" and
    // 1048576 gives "1.00mb".
    if (bytes < Kilobyte)
        return String::Format(u"%d", bytes);
    if (bytes < Megabyte)
        return String::Format(u"%.2fk", static_cast<float>(bytes) / Kilobyte);
    return String::Format(u"%.2fmb", static_cast<float>(bytes) / Megabyte);
}

Allocation* MemoryTracer::Find(ITraceable* object) const
{
    const auto found = m_allocations->find(object);
    return found != m_allocations->end() ? found->second.Get() : nullptr;
}

Allocation* MemoryTracer::GetCurrent() const
{
    // Null means that no object is being emitted, which the Emit functions take as a reason to do
    // nothing.
    return m_stack.IsEmpty() ? nullptr : m_stack.GetLast();
}

} // namespace lumora::zandel
