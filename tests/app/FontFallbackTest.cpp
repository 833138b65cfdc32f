// The timer text needs a font file; fontconfig finds it on a desktop, but a
// bare system or a party machine may have no fontconfig configuration.
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The first captured frame of a one-second demo that shows the timer.
TPicture TimerFrame(const std::string& name, TProgramResult& result)
{
    const std::string dir = MakeTempDir(name);
    WriteZeroDemotrack(dir + "/demo.trk", 8, 64);
    WriteTextFile(dir + "/velmorak.qvn",
                  "RESOLUTIONX 320\nRESOLUTIONY 240\nSHOWTIMER true\nINIT\n"
                  "TRACKER demo.trk\nBPM 120\nENDTIME 100\n");
    result = RunQuorvane({"--capture", "out", "--fps", "1", "--to", "0"}, dir);
    return ReadPicture(dir + "/out/frame-000000.png", 320, 240);
}

int LitPixels(const TPicture& picture)
{
    int lit = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        lit += picture.rgb[i] + picture.rgb[i + 1] + picture.rgb[i + 2] > 0 ? 1 : 0;
    }
    return lit;
}

TEST(FontFallback, WithoutFontconfigTheTimerTextIsDrawnAsUsual)
{
    TProgramResult usual;
    const TPicture expected = TimerFrame("font-usual", usual);
    ASSERT_EQ(usual.exitStatus, 0) << usual.err;
    ASSERT_GT(LitPixels(expected), 20) << "the timer drew no text to compare with";

    // Fontconfig then finds neither its configuration nor any font.
    const TScopedEnv noConfig("FONTCONFIG_SYSROOT", "/nonexistent");
    TProgramResult bare;
    const TPicture picture = TimerFrame("font-bare", bare);
    EXPECT_EQ(bare.exitStatus, 0) << bare.err;
    EXPECT_EQ(bare.err.find("no font"), std::string::npos) << bare.err;
    EXPECT_EQ(picture.rgb, expected.rgb);
}
}  // namespace
