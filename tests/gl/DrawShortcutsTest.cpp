#include "gl/DrawShortcuts.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>

namespace {
// Read member by member without naming them, so that a switch added later is
// checked as well.
using TSwitches = std::array<bool, sizeof(TDrawShortcuts)>;

TEST(DrawShortcuts, StartAllOn)
{
    for (const bool on : std::bit_cast<TSwitches>(TDrawShortcuts{})) {
        EXPECT_TRUE(on);
    }
}

TEST(DrawShortcuts, NoneLeavesNoSwitchOn)
{
    for (const bool on : std::bit_cast<TSwitches>(TDrawShortcuts::None())) {
        EXPECT_FALSE(on);
    }
}
}  // namespace
