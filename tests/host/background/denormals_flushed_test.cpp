#include <gtest/gtest.h>

#include <cfloat>

#include "host/background/segmentation/denormals_flushed.h"

using velmarine::host::segmentation::DenormalsFlushed;

namespace {

// A subnormal operand and a product that underflows into the subnormal range.
// volatile: computed at run time under the thread's mode, not folded.
bool subnormalsSurvive()
{
    volatile float tiny = FLT_MIN / 64;
    volatile float small = FLT_MIN;
    volatile float half = 0.5f;
    const float operand = tiny * 1.0f;
    const float result = small * half;
    EXPECT_EQ(operand == 0.0f, result == 0.0f) << "operands and results flushed together";
    return operand != 0.0f;
}

}  // namespace

TEST(DenormalsFlushed, FlushesInsideItsScopeAndRestoresTheCallersMode)
{
#if !defined(__SSE__)
    GTEST_SKIP() << "the mode is only changed on x86";
#endif
    ASSERT_TRUE(subnormalsSurvive()) << "the test thread starts in the default mode";
    {
        const DenormalsFlushed outer;
        EXPECT_FALSE(subnormalsSurvive());
        {
            // Nested, as when a forward runs inside another flushed scope:
            // leaving the inner one must not end the outer one.
            const DenormalsFlushed inner;
            EXPECT_FALSE(subnormalsSurvive());
        }
        EXPECT_FALSE(subnormalsSurvive());
    }
    EXPECT_TRUE(subnormalsSurvive());
}
