/*
 * Tests the dot-pixel greetings scene. NextGridResolution maps a bar time and the previous grid
 * resolution to the next resolution and a zoom, and DotPixelFieldOfView turns that zoom into a
 * viewing angle. SeedSparks and MoveSparks set up and animate the sparks from the random sequence.
 * TDotPixel keeps the grid resolution in one value shared by every instance. Building a TDotPixel
 * resets it to 128, and rendering advances it; the sparks of a replayed entry repeat the first
 * run.
 */
#include "effects/DotPixelGrid.h"
#include "effects/TDotPixel.h"

#include "EffectFixtures.h"
#include "SceneModels.h"
#include "core/Random.h"
#include "demo/SharedValues.h"
#include "support/HeadlessGL.h"
#include "support/MessageCapture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The time, the resolution carried in, and the expected resolution and zoom.
struct GridCase {
    const char* name;
    float t;
    int32_t previous;
    int32_t resolution;
    float zoom;
};

struct GreetingsGrid : testing::TestWithParam<GridCase> {};

TEST_P(GreetingsGrid, FollowsTheBeatPattern)
{
    const GridCase& c = GetParam();
    const TGridStep step = NextGridResolution(c.t, c.previous);
    EXPECT_EQ(step.resolution, c.resolution);
    EXPECT_FLOAT_EQ(step.zoom, c.zoom);
}

// Along the beat: before 24.6375 the previous value is kept; 128 becomes 64 at 24.7; 64 becomes 32
// at 25.6; 32 goes back to 64 at 26.0; and 64 becomes 128 at 27.28, where the zoom reaches 40.
INSTANTIATE_TEST_SUITE_P(Times, GreetingsGrid,
                         testing::Values(GridCase{"FreshProgramStartsFine", 0.0f, InitialGridResolution, 128, 0},
                                         GridCase{"BeforeTheFirstBeatKeepsWhatItHad", 24.6375f, 32, 32, 0},
                                         GridCase{"FirstBeatHalves", 24.7f, 128, 64, 0},
                                         GridCase{"CoarsestIsOneDotPerCell", 25.6f, 64, 32, 0},
                                         GridCase{"ThirdBeatGoesBack", 26.0f, 32, 64, 0},
                                         GridCase{"FinallyFineAndZooming", 27.28f, 64, 128, 40}),
                         [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// Stepping 0.05 up to 25.7 ends at 32. Time then restarts at 0 and the value stays 32 until 24.6,
// since nothing resets it. Stepping on through 27.0 reaches 128, which an early time of 1.0 keeps.
TEST(GreetingsGridRuns, ALaterRunStartsWithWhatTheLastOneLeft)
{
    int32_t n = InitialGridResolution;
    for (float t = 0.0f; t < 25.7f; t += 0.05f) {
        n = NextGridResolution(t, n).resolution;
    }
    EXPECT_EQ(n, 32);
    for (float t = 0.0f; t < 24.6f; t += 0.05f) {
        n = NextGridResolution(t, n).resolution;
        ASSERT_EQ(n, 32) << t;
    }
    for (float t = 24.6f; t < 27.0f; t += 0.05f) {
        n = NextGridResolution(t, n).resolution;
    }
    EXPECT_EQ(n, 128);
    EXPECT_EQ(NextGridResolution(1.0f, n).resolution, 128);
}

TEST(GreetingsView, WidensWithTheZoomButStopsShortOfAHalfTurn)
{
    // 42 degrees at zoom 0 and 82 at the zoom of 40. A later, larger zoom still stays under 180.
    EXPECT_EQ(DotPixelFieldOfView(0.0f), 42.0f);
    EXPECT_EQ(DotPixelFieldOfView(NextGridResolution(27.28f, 128).zoom), 82.0f);
    EXPECT_LT(DotPixelFieldOfView(NextGridResolution(31.0f, 128).zoom), 180.0f);
}

TEST(GreetingsSparks, SeedDrawsFiveNumbersEachInOrder)
{
    // The five numbers drawn after a reset are the ones SeedSparks uses, in order, for the first
    // spark: x from the first two, y from the third, z from the last two, each scaled by 40. The
    // test checks 200 sparks.
    ResetRandom();
    double r[5] = {};
    for (double& v : r) {
        v = Random();
    }
    ResetRandom();
    TVertexArray sparks;
    SeedSparks(sparks);
    ASSERT_EQ(sparks.size(), 200u);
    EXPECT_FLOAT_EQ(sparks[0].x, (static_cast<float>(r[0]) - static_cast<float>(r[1])) * 40.0f);
    EXPECT_FLOAT_EQ(sparks[0].y, -40.0f * static_cast<float>(r[2]));
    EXPECT_FLOAT_EQ(sparks[0].z, (static_cast<float>(r[3]) - static_cast<float>(r[4])) * 40.0f);
}

TEST(GreetingsSparks, RiseAndRestartBelowTheFlowerOncePastFifty)
{
    // The spark starting at 49.9 restarts at -50 times the sequence's first number and keeps its
    // x.
    TVertexArray sparks{{0, 10, 0}, {1, 49.9f, 1}};
    TRandomSequence numbers;
    MoveSparks(sparks, 0.0f, 0.5f, numbers);
    EXPECT_EQ(sparks[0].y, 10.0f);                                                // |sin(0 + 0)| = 0
    EXPECT_EQ(sparks[1].y, -50.0f * static_cast<float>(TRandomSequence::At(0)));  // the sequence's first number
    EXPECT_EQ(sparks[1].x, 1.0f);
}

struct GreetingsScene : testing::Test {
    // dir is built before the constructor body, so the flower model with 18 parts and the grey
    // textures land in the scene's own directory. A FrameTime of 0.04 s matches the 25 frames a
    // second the tests render.
    GreetingsScene() : dir("greetings")
    {
        UseHeadlessGL(320, 240);
        WriteModel("flower2.3ds", FlowerParts(18));
        RegisterGreyTextures({"shader-red.jpg", "shader-black.jpg", "shader-green.jpg", "blueflare.jpg", "greet.jpg"});
        BarTime = 0.0f;
        FrameTime = 0.04f;
    }
    TScopedWorkDir dir;
    TMessageCapture boxes;  // the ring pictures are files these tests do not write
};

// Shown again from the start of an entry (a later entry, a loop), the sparks
// rise as they did the first time, from their seeds and their first numbers.
TEST_F(GreetingsScene, SparksShownAgainFromTheStartRiseAsTheFirstTime)
{
    // The first run covers 15 frames. The second runs to 1.2 s, then starts over from BarTime 0.04
    // and plays another 15 frames, and its sparks must then equal the first run's exactly.
    BarTime = 0.0f;
    ResetRandom();  // both seeded alike
    TDotPixel first;
    RenderBarFrames(first, 0.6f, 25);
    BarTime = 0.0f;
    ResetRandom();
    TDotPixel again;
    const TVertexArray seeded = again.Sparks();
    RenderBarFrames(again, 1.2f, 25);
    RenderBarFrames(again, 0.6f, 25);
    ASSERT_EQ(again.Sparks().size(), first.Sparks().size());
    for (size_t i = 0; i < first.Sparks().size(); ++i) {
        EXPECT_EQ(again.Sparks()[i].y, first.Sparks()[i].y) << "spark " << i;
        EXPECT_EQ(again.Sparks()[i].x, first.Sparks()[i].x) << "spark " << i;
    }
    EXPECT_NE(first.Sparks().front().y, seeded.front().y);  // they did rise
}

TEST_F(GreetingsScene, GridIsSharedByInstancesAndOutlivesTheRun)
{
    // The first render at 25.6 moves the shared value from 128 to 32, and the second instance at
    // 1.0 keeps it. A newly built instance sets it back to 128. Later renders at 25.6 and 26.5
    // leave it at 128.
    TDotPixel first;
    TDotPixel second;
    EXPECT_EQ(TDotPixel::GridResolution(), 128);
    BarTime = 25.6f;
    first.Render({});
    EXPECT_EQ(TDotPixel::GridResolution(), 32);
    BarTime = 1.0f;
    second.Render({});
    EXPECT_EQ(TDotPixel::GridResolution(), 32);
    {
        const TDotPixel rebuilt;  // a demo loaded again starts the pattern afresh
        EXPECT_EQ(TDotPixel::GridResolution(), 128);
    }
    BarTime = 25.6f;
    second.Render({});
    BarTime = 26.5f;
    second.Render({});
    EXPECT_EQ(TDotPixel::GridResolution(), 128);
}

}  // namespace
