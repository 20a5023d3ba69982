/*
 * Traces small object graphs and compares the report, as text, XML or trace output, and the
 * calculated sizes with exact values. A Thing emits its own settings and then its parts, through
 * which the tracer finds the rest of the graph. The graphs cover shared parts, substitutes and a
 * cycle, where bytes could be counted twice or references never freed.
 */
#include "support/StringPrinters.h"
#include "support/TempFolder.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/diagnostics/MemoryTracer.h>

#include <gtest/gtest.h>

namespace lumora::zandel {
namespace {

struct Thing : ITraceable {
    Thing(String label, unsigned int bytes, List<ITraceable*> parts = {}) : label(label), bytes(bytes), parts(parts) {}

    void Emit(MemoryTracer* tracer) override
    {
        ++emitCount;
        tracer->EmitSubstitutionObject(substitute);
        tracer->EmitType(type);
        // Without a class name the object and what lies below it are missing from the report, as
        // `untagged` and `hidden` show.
        if (!label.IsEmpty())
            tracer->EmitTag(label, TagType::ClassName);
        tracer->EmitAllocation(bytes);
        for (ITraceable* part : parts)
            tracer->EmitObject(part);
    }

    std::string GetAddress() const
    {
        return Utf8String::Format("%p", static_cast<const ITraceable*>(this)).NullTerminate();
    }

    String label;
    unsigned int bytes;
    List<ITraceable*> parts;
    MemoryType::Enum type = MemoryType::Unknown;
    ITraceable* substitute = nullptr;
    int emitCount = 0;
};

// Adds numeric tags and a second memory type. Type 9 is out of range, and neither its byte nor the
// type itself reaches the report.
struct Detailed : Thing {
    using Thing::Thing;

    void Emit(MemoryTracer* tracer) override
    {
        Thing::Emit(tracer);
        tracer->EmitTag(7, TagType::Enum(3));
        tracer->EmitTag(1.5f, TagType::Enum(4));
        tracer->EmitAllocation(2048, MemoryType::Texture);
        tracer->EmitAllocation(1, MemoryType::Enum(9));
        tracer->EmitType(MemoryType::Enum(9));
    }
};

class MemoryTracerTest : public testing::Test {
protected:
    std::string Report(bool asXml)
    {
        // The old file is longer than the reports, so a writer that did not truncate it would
        // leave '#' at the end.
        m_tracer.Output(asXml, String::FromUtf8(m_folder.Write("report", std::string(1000, '#'))));
        return m_folder.Read("report");
    }

    unsigned int Calculate(MemoryType::Enum type)
    {
        // CalculateSizes fills one entry per memory type, so the array needs Count of them.
        unsigned int sizes[MemoryType::Count];
        m_tracer.CalculateSizes(*m_tracer.GetRoot(0), sizes);
        return sizes[type];
    }

    MemoryTracer m_tracer;
    test::TempFolder m_folder;
};

TEST_F(MemoryTracerTest, WritesBothFormsOverAnOlderFile)
{
    Thing leaf(u"Léaf", 10);
    Thing hidden(u"Hidden", 5);
    Thing untagged({}, 1, {&hidden});
    Detailed root(u"A", 100, {&leaf, &untagged});
    m_tracer.Trace(&root);

    // The parentheses after the name join the tags 7 and 1.500000 without a separator; the one
    // after a size holds the shared bytes. 2048 bytes are written as 2.00k, and memory of unknown
    // type appears as Node.
    EXPECT_EQ(Report(false), root.GetAddress() + " A(71.500000) - Texture: 2.00k(0)Node: 100(0)\n\t" +
                                 leaf.GetAddress() + " Léaf - Node: 10(0)\n");
    EXPECT_EQ(Report(true), "<A address=\"" + root.GetAddress() +
                                "\">\n"
                                "\t<Tag 3=\"7\"/>\n"
                                "\t<Tag 4=\"1.500000\"/>\n"
                                "\t<Memory Name=\"Texture\" Total=\"2048\" Shared=\"0\"/>\n"
                                "\t<Memory Name=\"Node\" Total=\"100\" Shared=\"0\"/>\n"
                                "\t<Léaf address=\"" +
                                leaf.GetAddress() +
                                "\">\n"
                                "\t\t<Memory Name=\"Node\" Total=\"10\" Shared=\"0\"/>\n"
                                "\t</Léaf>\n"
                                "</A>\n");
}

TEST_F(MemoryTracerTest, WithoutAFileTheReportIsTracedPieceByPiece)
{
    Detailed root(u"A", 1);
    m_tracer.Trace(&root);
    {
        // With tracing off, Output must not emit a single piece.
        const test::TraceCapture quiet(false);
        m_tracer.Output(false, {});
        EXPECT_EQ(quiet.Count(), 0);
    }

    test::TraceCapture traces;
    m_tracer.Output(false, {});
    EXPECT_EQ(traces.GetText(),
              root.GetAddress() + " A\n(\n7\n, \n1.500000\n)\n - \nTexture: 2.00k(0)\n, \nNode: 1(0)\n\n\n");

    traces.Clear();
    m_tracer.Output(false, u"/no/such/folder");
    EXPECT_EQ(traces.GetText(), "Unable to output file /no/such/folder\n");
}

TEST_F(MemoryTracerTest, ASharedObjectIsEmittedOnceAndSplitAmongItsParents)
{
    Thing shared(u"S", 101);
    Thing first(u"F", 0, {&shared});
    Thing second(u"G", 7, {&shared});
    Thing root(u"R", 0, {&first, &second, nullptr});
    first.type = MemoryType::Texture;
    m_tracer.Trace(&root);

    EXPECT_EQ(shared.emitCount, 1);
    // The shared object has no type of its own and counts as Texture, like the first parent that
    // reaches it. Its 101 bytes are split by integer division, 50 for each parent, so the total is
    // 100.
    EXPECT_EQ(Calculate(MemoryType::Texture), 100u);
    EXPECT_EQ(Calculate(MemoryType::Node), 7u);
    MemoryTracer::MemoryInfo info;
    m_tracer.GetSizes(*m_tracer.GetRoot(0)->children[1], info);
    EXPECT_EQ(info.totals[MemoryType::Texture], 50u);

    m_tracer.Trace(&root);
    // The second trace attaches the same allocation as another root, which gives it two parents.
    EXPECT_EQ(m_tracer.GetRoot(1)->parentCount, 2u);
    m_tracer.Reset();
    EXPECT_EQ(m_tracer.GetRootCount(), 0u);
    EXPECT_FALSE(m_tracer.IsObjectEmitted(&shared));
}

TEST_F(MemoryTracerTest, ASubstituteTakesTheBytesTagsAndChildrenOnEveryAttachment)
{
    Thing child(u"C", 0);
    Thing part(u"P", 10, {&child});
    Thing root(u"R", 1, {&part, &part});
    // The part's bytes and tag go to the root on both attachments: 1 + 10 + 10 = 21 and "PP". The
    // child is still listed once.
    part.substitute = root.substitute = &root;
    m_tracer.Trace(&root);
    EXPECT_EQ(Report(false), root.GetAddress() + " R(PP) - Node: 21(0)\n\t" + child.GetAddress() + " C - \n");
}

TEST_F(MemoryTracerTest, ACycleEndsAndIsFreed)
{
    Thing back(u"B", 2);
    Thing root(u"R", 8, {&back});
    back.parts = {&root};
    m_tracer.Trace(&root);
    EXPECT_EQ(Report(false), root.GetAddress() + " R - Node: 8(0)\n\t" + back.GetAddress() + " B - Node: 2(0)\n");
    // The root is attached twice.
    EXPECT_EQ(Calculate(MemoryType::Node), 5u);

    const Ref<MemoryTracer::Allocation> allocation = m_tracer.GetRoot(0);
    m_tracer.Reset();
    // The allocations refer to each other in a ring, which counting alone would never free. Reset
    // has to break it, leaving only the reference held here.
    EXPECT_TRUE(allocation->IsUnique());
}

TEST_F(MemoryTracerTest, MisuseIsIgnored)
{
    m_tracer.Trace(nullptr);
    // Emitting outside Trace is ignored and creates no root, so the report is an empty file.
    Detailed(u"A", 1).Emit(&m_tracer);
    m_tracer.EmitReferenceCount(2);
    EXPECT_EQ(m_tracer.DecideMemoryType(3), MemoryType::Node);
    EXPECT_EQ(m_tracer.GetRoot(0), nullptr);
    EXPECT_EQ(Report(true), "");
    EXPECT_EQ(MemoryTracer::GetTypeDesc(MemoryType::Enum(9)), u"Unknown");
}

TEST_F(MemoryTracerTest, FormatsSizes)
{
    EXPECT_EQ(MemoryTracer::FormatSize(1023), u"1023");
    EXPECT_EQ(MemoryTracer::FormatSize(1536), u"1.50k");
    // The unit is chosen before rounding: one byte short of a megabyte stays in k, and 1023.999 is
    // then printed as 1024.00.
    EXPECT_EQ(MemoryTracer::FormatSize(1048575), u"1024.00k");
    EXPECT_EQ(MemoryTracer::FormatSize(3 * 1048576), u"3.00mb");
}

} // namespace
} // namespace lumora::zandel
