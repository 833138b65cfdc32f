/*
 * Tests the sync track model and its file format. TSyncTrack keeps keys sorted by row, one per
 * row, and ValueAt blends from a key to the next using the earlier key's interpolation.
 * TSyncTrackSet maps names to stable indices. TrackFileBytes and ReadTrackFile convert keys to and
 * from a byte image, and the reader's errors name the file and the byte offset of the problem.
 * TrackFileName turns track names into paths under a base, and TrackNameProblem rejects unusable
 * names.
 */
#include "core/Errors.h"
#include "demo/TSyncTrack.h"
#include "demo/TrackFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {
// Keys are added one at a time, so a later key on a row already in use replaces the earlier one;
// SameRowReplaced relies on this.
TSyncTrack TrackOf(const std::vector<TSyncKey>& keys)
{
    TSyncTrack track("t");
    for (const TSyncKey& key : keys) {
        track.SetKey(key);
    }
    return track;
}

constexpr auto Step = TKeyInterpolation::Step;
constexpr auto Linear = TKeyInterpolation::Linear;
constexpr auto Smooth = TKeyInterpolation::Smooth;
constexpr auto Ramp = TKeyInterpolation::Ramp;

struct ValueCase {
    const char* name;
    std::vector<TSyncKey> keys;
    double row;
    float expected;
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class SyncTrackValue : public testing::TestWithParam<ValueCase> {};

TEST_P(SyncTrackValue, AtTheFractionalRow)
{
    const ValueCase& c = GetParam();
    // The fraction is the row's position between the two keys. For Linear, row 5.5 is 1.5 / 4 =
    // 0.375 of the way, so 10 + 20 × 0.375 = 17.5. For Smooth, row 5 maps 0.25 to 0.25² × (3 − 2 ×
    // 0.25) = 0.15625, and Ramp maps it to 0.25² = 0.0625.
    EXPECT_FLOAT_EQ(TrackOf(c.keys).ValueAt(c.row), c.expected);
}

// Keys 10 at row 4 and 30 at row 8, with the first key's interpolation.
INSTANTIATE_TEST_SUITE_P(
    Keys, SyncTrackValue,
    testing::Values(ValueCase{"NoKeysIsZero", {}, 5.0, 0.0f},
                    ValueCase{"OneKeyHoldsEverywhere", {{4, 7.5f, Linear}}, -3.0, 7.5f},
                    ValueCase{"HoldsBeforeTheFirstKey", {{4, 10, Linear}, {8, 30, Linear}}, 1.5, 10.0f},
                    ValueCase{"HoldsAfterTheLastKey", {{4, 10, Linear}, {8, 30, Linear}}, 100.0, 30.0f},
                    ValueCase{"StepHoldsUpToTheNextKey", {{4, 10, Step}, {8, 30, Linear}}, 7.99, 10.0f},
                    ValueCase{"StepReachesTheNextKeyOnItsRow", {{4, 10, Step}, {8, 30, Linear}}, 8.0, 30.0f},
                    ValueCase{"LinearAFractionalRow", {{4, 10, Linear}, {8, 30, Linear}}, 5.5, 17.5f},
                    ValueCase{"SmoothQuarter", {{4, 10, Smooth}, {8, 30, Linear}}, 5.0, 10.0f + 20.0f * 0.15625f},
                    ValueCase{"SmoothHalfWay", {{4, 10, Smooth}, {8, 30, Linear}}, 6.0, 20.0f},
                    ValueCase{"RampQuarter", {{4, 10, Ramp}, {8, 30, Linear}}, 5.0, 10.0f + 20.0f * 0.0625f},
                    ValueCase{"RampThreeQuarters", {{4, 10, Ramp}, {8, 30, Linear}}, 7.0, 10.0f + 20.0f * 0.5625f},
                    ValueCase{"KeyAtRowZero", {{0, 0, Linear}, {16, 800, Linear}}, 8.0, 400.0f},
                    ValueCase{"ThirdKeyFollowsTheSecond", {{0, 0, Linear}, {4, 8, Step}, {8, 0, Linear}}, 6.0, 8.0f},
                    ValueCase{"SameRowReplaced", {{4, 10, Linear}, {8, 30, Linear}, {4, 20, Linear}}, 6.0, 25.0f}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST(SyncTrackKeys, SetReplacesDeleteRemovesAndRowsStaySorted)
{
    // Rows 8, 2, 5 and 5 go in; the second key on row 5 replaces the first, and the result is
    // sorted as 2, 5, 8.
    TSyncTrack track = TrackOf({{8, 1, Linear}, {2, 2, Step}, {5, 3, Ramp}, {5, 4, Smooth}});
    ASSERT_EQ(track.Keys().size(), 3u);
    EXPECT_EQ(track.Keys()[0], (TSyncKey{2, 2, Step}));
    EXPECT_EQ(track.Keys()[1], (TSyncKey{5, 4, Smooth}));
    EXPECT_EQ(track.Keys()[2], (TSyncKey{8, 1, Linear}));
    // DeleteKey reports whether a key was on that row, so deleting the same row twice gives true,
    // then false.
    EXPECT_TRUE(track.DeleteKey(5));
    EXPECT_FALSE(track.DeleteKey(5));
    EXPECT_EQ(track.Keys().size(), 2u);
    // SetKeys replaces all keys at once: the two keys on row 9 collapse to the later one, and row
    // 3 sorts before it.
    track.SetKeys({{9, 1, Step}, {3, 2, Step}, {9, 5, Ramp}});
    ASSERT_EQ(track.Keys().size(), 2u);
    EXPECT_EQ(track.Keys()[1], (TSyncKey{9, 5, Ramp}));
}

TEST(SyncTrackSet, NamesKeepTheirIndices)
{
    TSyncTrackSet set;
    EXPECT_EQ(set.Add("camera.x"), 0);
    EXPECT_EQ(set.Add("fade"), 1);
    // Adding a name already present returns its existing index rather than making a new track.
    EXPECT_EQ(set.Add("camera.x"), 0);
    set.Track(1).SetKey({0, 2.0f, Step});
    EXPECT_EQ(set.Add("w"), 2);
    EXPECT_EQ(set.Find("fade"), 1);
    // Find returns -1 for a name never added.
    EXPECT_EQ(set.Find("nothing"), -1);
    EXPECT_EQ(set.Track(set.Find("fade")).Keys().size(), 1u);
    EXPECT_EQ(set.Count(), 3);
}

std::vector<std::byte> Bytes(std::initializer_list<int> values)
{
    std::vector<std::byte> bytes;
    for (const int v : values) {
        bytes.push_back(static_cast<std::byte>(v));
    }
    return bytes;
}

TEST(TrackFile, BytesAreRocketsLayout)
{
    const TSyncKey keys[] = {{0, 0.0f, Linear}, {16, 800.0f, Step}};
    // 2 keys; row 0, 0.0f, linear; row 16, 800.0f (0x44480000), step.
    const std::vector<std::byte> expected =
        Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 16, 0, 0, 0, 0, 0, 0x48, 0x44, 0});
    // The file is a 4-byte key count, then 9 bytes per key: a 4-byte row, a 4-byte float value and
    // one interpolation byte, where step is 0 and linear is 1. Two keys make 4 + 2 × 9 = 22 bytes.
    EXPECT_EQ(TrackFileBytes(keys), expected);
    const std::vector<TSyncKey> read = ReadTrackFile(expected, "w.track");
    EXPECT_EQ(read, std::vector<TSyncKey>(std::begin(keys), std::end(keys)));
    // A count of zero with nothing after it reads as no keys rather than as an error.
    EXPECT_TRUE(ReadTrackFile(Bytes({0, 0, 0, 0}), "empty.track").empty());
}

struct BadFileCase {
    const char* name;
    std::vector<std::byte> bytes;
    const char* message;
};

void PrintTo(const BadFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackFileErrors : public testing::TestWithParam<BadFileCase> {};

TEST_P(TrackFileErrors, NameTheFileAndTheByte)
{
    // Every case must throw; reaching FAIL means the reader accepted the bytes.
    try {
        (void)ReadTrackFile(GetParam().bytes, "sync_w.track");
        FAIL() << "read";
    } catch (const EQuorvaneError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// With a 4-byte count and 9-byte keys, key 1 starts at byte 13, so RowsGoBack names byte 13. A
// file cut short names its length (15), and trailing bytes are named where the keys end (13). Rows
// must strictly increase, so a repeated row 5 is refused.
INSTANTIATE_TEST_SUITE_P(
    Hostile, TrackFileErrors,
    testing::Values(BadFileCase{"NoCount", Bytes({1, 0}),
                                "sync_w.track: byte 0: the file is 2 bytes, shorter than its 4-byte key count"},
                    BadFileCase{"NegativeCount", Bytes({0xff, 0xff, 0xff, 0xff}),
                                "sync_w.track: byte 0: the key count -1 is outside 0 to 1048576"},
                    BadFileCase{"HugeCount", Bytes({0, 0, 0, 0x7f}),
                                "sync_w.track: byte 0: the key count 2130706432 is outside 0 to 1048576"},
                    BadFileCase{"CutInsideTheSecondKey", Bytes({2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0}),
                                "sync_w.track: byte 15: the file ends inside key 1 of the 2 it counts"},
                    BadFileCase{"BytesAfterTheKeys", Bytes({1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 9}),
                                "sync_w.track: byte 13: 1 bytes follow the last of the 1 keys it counts"},
                    BadFileCase{"RowsGoBack", Bytes({2, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 0, 0, 0, 0, 1}),
                                "sync_w.track: byte 13: key 1 is at row 5, not after the row before it (5)"},
                    BadFileCase{"NotANumber", Bytes({1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0xc0, 0x7f, 1}),
                                "sync_w.track: byte 8: key 0 holds no number"},
                    BadFileCase{"UnknownInterpolation", Bytes({1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 4}),
                                "sync_w.track: byte 12: key 0 has interpolation 4, outside 0 to 3"}),
    [](const testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

struct NameCase {
    const char* name;
    const char* track;
    const char* file;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackFileNames : public testing::TestWithParam<NameCase> {};

TEST_P(TrackFileNames, EncodeOutsideTheSafeSet)
{
    // A name becomes base + '_' + name + '.track'. The plain characters in these cases, slashes
    // included, stay as they are. A blank, a colon and each high byte become '-' plus two
    // upper-case hex digits, and '-' itself becomes -2D, so a literal dash cannot be mistaken for
    // the start of an escape.
    EXPECT_EQ(TrackFileName("data/sync", GetParam().track), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Names, TrackFileNames,
                         testing::Values(NameCase{"Plain", "camera.x", "data/sync_camera.x.track"},
                                         NameCase{"SlashMakesAFolder", "scene1/fade_out",
                                                  "data/sync_scene1/fade_out.track"},
                                         NameCase{"BlankAndColon", "a b:c", "data/sync_a-20b-3Ac.track"},
                                         NameCase{"HighBytes", "\xc3\xa5", "data/sync_-C3-A5.track"},
                                         NameCase{"DashItself", "x-y", "data/sync_x-2Dy.track"}),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(TrackFileNames, RefuseFoldersOutsideTheBase)
{
    // An empty result means the name is acceptable, and any text describes the problem. An empty
    // name, a '..' segment, an empty segment and a trailing slash are each refused.
    EXPECT_EQ(TrackNameProblem("scene/fade"), "");
    EXPECT_NE(TrackNameProblem(""), "");
    EXPECT_NE(TrackNameProblem("a/../../b"), "");
    EXPECT_NE(TrackNameProblem("a//b"), "");
    EXPECT_NE(TrackNameProblem("a/"), "");
}
}  // namespace
