/*
 * Checks which -preset value the encoder's argument list carries: DefaultPreset when none is
 * chosen, the chosen name when one is set, and no -preset at all once the path is "frames", the
 * picture case.
 */
#include "capture/FrameEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// The value that follows flag in the arguments, or "" when it is absent.
std::string ValueOf(const std::vector<std::string>& args, const std::string& flag)
{
    const auto at = std::find(args.begin(), args.end(), flag);
    // Returns "" both when the flag is absent and when it is the last argument, so an empty result
    // below means there is no -preset value at all.
    return at != args.end() && at + 1 != args.end() ? *(at + 1) : "";
}

TEST(FrameEncoderArguments, VideoTakesTheChosenPresetAndPicturesNone)
{
    TEncoderSettings settings;
    settings.width = 64;
    settings.height = 48;
    settings.path = "out.mp4";
    EXPECT_EQ(ValueOf(TFrameEncoder::Arguments(settings), "-preset"), DefaultPreset);
    settings.preset = "ultrafast";
    EXPECT_EQ(ValueOf(TFrameEncoder::Arguments(settings), "-preset"), "ultrafast");
    // Only the path changes, and preset is still "ultrafast", yet -preset disappears, so the path
    // alone decides whether a preset is passed.
    settings.path = "frames";
    EXPECT_EQ(ValueOf(TFrameEncoder::Arguments(settings), "-preset"), "");
}
}  // namespace
