/*
 * Checks that an assertion stays silent while it holds, and otherwise ends the process with its
 * place, condition and message.
 */
#include <lumora/foundation/diagnostics/Assert.h>

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(AssertTest, AKeptInvariantPassesQuietlyAndABrokenOneEndsTheProcessNamingIt)
{
    int evaluated = 0;
    // The increment reveals whether the condition was evaluated at all.
    ZANDEL_ASSERT(++evaluated == 1, "never broken");
    if (!ZANDEL_ASSERTIONS) {
        EXPECT_EQ(evaluated, 0) << "an assertion that is off evaluates nothing";
        GTEST_SKIP() << "assertions are off in this build";
    }
    EXPECT_EQ(evaluated, 1);
    EXPECT_DEATH(ZANDEL_ASSERT(evaluated == 2, "the count went wrong"),
                 "AssertTest.cpp:[0-9]+: assertion failed: evaluated == 2 \\(the count went wrong\\)");
}

} // namespace
} // namespace lumora
