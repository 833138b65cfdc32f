#include "support/RunProgram.h"

#include <gtest/gtest.h>

namespace {
TEST(ReferenceOptions, EffectPrintsOneEffectsParameters)
{
    const TProgramResult result = RunQuorvane({"--effect", "flash"}, MakeTempDir("effect-flash"));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out.rfind("flash: ", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("  E   red\n"), std::string::npos);
    EXPECT_NE(result.out.find("Inputs: input 0 is the opacity"), std::string::npos);
}

TEST(ReferenceOptions, EffectsListsTheCatalogue)
{
    const TProgramResult result = RunQuorvane({"--effects"}, MakeTempDir("effects"));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find("\nplaincolor "), std::string::npos);
    EXPECT_NE(result.out.find("\nquorvane::corners "), std::string::npos);
}

TEST(ReferenceOptions, UnknownEffectIsAUsageError)
{
    const TProgramResult result = RunQuorvane({"--effect", "flsh"}, MakeTempDir("effect-unknown"));
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, "quorvane: no effect named flsh; quorvane --effects lists them\n");
}

TEST(ReferenceOptions, ScriptWarningsGoToStandardErrorWithTheirLine)
{
    const std::string dir = MakeTempDir("warnings");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 8);
    WriteTextFile(dir + "/mine.qvn", "INIT\nTRACKER demo.trk\nBPM 120\nENDTIME 10\nLENGHT 1\n");
    const TProgramResult result = RunQuorvane({"--headless", "mine.qvn"}, dir);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "mine.qvn:5: warning: unknown keyword LENGHT, the line is ignored; did you mean LENGTH?\n");
}
}  // namespace
