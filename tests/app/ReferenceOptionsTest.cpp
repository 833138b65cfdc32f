/*
 * Runs the built program in fresh temporary folders and checks what it prints. It covers the
 * reference output for one effect and for the catalogue, the usage error for an unknown effect
 * name with its suggested spelling, and script warnings with their file and line. It also covers
 * the one-line notice when no sound device opens. Each test reads the exit status together with
 * whole or partial text of standard output and standard error, so the wording of these messages is
 * part of what is tested.
 */
#include "support/AudioFixtures.h"
#include "support/RunProgram.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {
// Comparing rfind at position 0 with 0 checks that the output starts with "flash: ".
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
    // The leading newline makes each name start a line rather than appear inside other text.
    EXPECT_NE(result.out.find("\nplaincolor "), std::string::npos);
    EXPECT_NE(result.out.find("\nquorvane::corners "), std::string::npos);
}

// A name close to an effect gets that effect as a suggestion, even a namespaced one such as
// quorvane::synth. A name close to nothing gets no suggestion. Every case exits with 2, the status
// for usage errors.
TEST(ReferenceOptions, UnknownEffectIsAUsageErrorWithTheLikelyName)
{
    const struct {
        const char* asked;
        const char* err;
    } cases[] = {
        {"flsh", "quorvane: no effect named flsh; did you mean flash? quorvane --effects lists them\n"},
        {"synth", "quorvane: no effect named synth; did you mean quorvane::synth? quorvane --effects lists them\n"},
        {"starfield", "quorvane: no effect named starfield; quorvane --effects lists them\n"},
    };
    for (const auto& c : cases) {
        const TProgramResult result = RunQuorvane({"--effect", c.asked}, MakeTempDir("effect-unknown"));
        EXPECT_EQ(result.exitStatus, 2) << c.asked;
        EXPECT_EQ(result.err, c.err);
    }
}

TEST(ReferenceOptions, ScriptWarningsGoToStandardErrorWithTheirLine)
{
    const std::string dir = MakeTempDir("warnings");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 8);
    WriteTextFile(dir + "/mine.qvn", "INIT\nTRACKER demo.trk\nBPM 120\nENDTIME 10\nLENGHT 1\n");
    const TProgramResult result = RunQuorvane({"--headless", "mine.qvn"}, dir);
    // An unknown keyword only warns: the line is skipped and the run still exits with 0.
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "mine.qvn:5: warning: unknown keyword LENGHT, the line is ignored; did you mean LENGTH?\n");
}
// A machine without a sound device still plays the demo, in time, and says
// in one line why it is silent.
TEST(SoundNotices, NoSoundDeviceIsOneLine)
{
    const std::string dir = MakeTempDir("no-sound");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 8);
    ASSERT_TRUE(WriteTone(dir + "/tone.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0, 440.0, 0.5}));
    WriteTextFile(dir + "/velmorak.qvn", "INIT\nTRACKER demo.trk\nBPM 120\nENDTIME 10\nLOADMUSIC tone.wav\n");
    // The variable's previous value is saved, so it can be put back or unset after the run.
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    // A driver name that SDL does not have makes opening audio fail in the child program, which
    // inherits this environment.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const TProgramResult result = RunQuorvane({}, dir);
    // The environment is restored before any check, including the case where the variable was
    // unset before the test.
    previous ? setenv("SDL_AUDIODRIVER", saved.c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err.rfind("quorvane: no sound device (", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("): playing without sound\n"), std::string::npos) << result.err;
    // Exactly one newline, together with the checked prefix and suffix, means the notice is one
    // line and nothing else was written.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}
}  // namespace
