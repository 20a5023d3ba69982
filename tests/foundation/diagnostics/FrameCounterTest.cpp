/*
 * Drives a frame counter by hand and records each callback as its letter with '+' for complete or
 * '-' for flushed. A signal fires at the third check after it was added.
 */
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/diagnostics/FrameCounter.h>

#include <gtest/gtest.h>

namespace lumora::zandel {
namespace {

class FrameCounterTest : public testing::Test {
public:
    template <char Name>
    void Record(jni::Boxed<bool> isComplete)
    {
        m_calls += {Name, isComplete ? '+' : '-'};
    }

    void FlushAndAdd(jni::Boxed<bool>)
    {
        m_counter->SignalAllFrames(false);
        for (int i = 0; i < 9; ++i)
            Add<'n'>();
    }

protected:
    template <char Name>
    void Add()
    {
        m_counter->AddFrameCompleteSignal({this, &FrameCounterTest::Record<Name>});
    }

    std::string CheckFrames()
    {
        m_counter->CheckFrames();
        return std::exchange(m_calls, "");
    }

    // Declared before the counter and so destroyed after it: the counter's destructor may still
    // call Record, which appends here.
    std::string m_calls;
    Ref<FrameCounter> m_counter = new FrameCounter;
};

TEST_F(FrameCounterTest, SignalsFireInOrderAtTheirThirdCheckAlsoAcrossTheWrap)
{
    for (int frame = 0; frame < 10010; ++frame) {
        Add<'a'>();
        Add<'b'>();
        ASSERT_EQ(CheckFrames(), frame < 2 ? "" : "a+b+") << frame;
    }
}

TEST_F(FrameCounterTest, DestructionFlushesWithFalse)
{
    Add<'a'>();
    m_counter->SignalAllFrames(true);
    Add<'b'>();
    Add<'c'>();
    m_counter.Reset();
    EXPECT_EQ(m_calls, "a+b-c-");
}

TEST_F(FrameCounterTest, ACallbackMayFlushAndAddSignals)
{
    m_counter->AddFrameCompleteSignal({this, &FrameCounterTest::FlushAndAdd});
    Add<'a'>();
    CheckFrames();
    Add<'b'>();
    CheckFrames();
    // The third check calls FlushAndAdd first. Its flush reaches the waiting b, but not a, which
    // is already being fired and completes normally. The nine new signals count this check as
    // their first.
    EXPECT_EQ(CheckFrames(), "b-a+");
    EXPECT_EQ(CheckFrames(), "");
    EXPECT_EQ(CheckFrames(), "n+n+n+n+n+n+n+n+n+");
}

} // namespace
} // namespace lumora::zandel
