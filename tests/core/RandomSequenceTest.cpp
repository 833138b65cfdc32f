#include "core/Random.h"
#include "core/TRandomSequence.h"

#include <gtest/gtest.h>

namespace {

// The same numbers as the shared generator from its start, drawn on its own
// and leaving the shared one where it was.
TEST(RandomSequence, RepeatsTheSharedSequenceWithoutMovingIt)
{
    ResetRandom();
    TRandomSequence own;
    const double first = own.Next();
    (void)own.Next();
    EXPECT_EQ(Random(), first);  // the shared generator is still at its start
    ResetRandom();
    TRandomSequence fresh;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(fresh.Next(), Random()) << "draw " << i;
    }
}

TEST(RandomSequence, NumberNIsTheNthDraw)
{
    TRandomSequence drawn;
    for (uint64_t n = 0; n < 5000; ++n) {
        ASSERT_EQ(TRandomSequence::At(n), drawn.Next()) << "n = " << n;
    }
}

}  // namespace
