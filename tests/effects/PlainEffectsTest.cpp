/*
 * Renders each plain effect in a fresh 800 x 600 headless context and reads pixels back. The cases
 * are a full-screen fill, a rectangle that drifts with bar time, a flash whose opacity is input 0
 * and an inverting flash. An additive texture panel is also checked: it reports a script error and
 * requests quit when its file name is missing.
 */
#include "demo/ScriptError.h"
#include "demo/SharedValues.h"
#include "effects/PlainEffects.h"
#include "gl/EGL2Materials.h"
#include "gl/EGL2Textures.h"
#include "support/HeadlessGL.h"
#include "support/MessageCapture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {
struct PlainEffects : testing::Test {
    void SetUp() override
    {
        UseCleanHeadlessGL(800, 600);
        BarTime = 0.0f;
        // Bar time moves the rectangle, and the error test expects quit to be requested, so both
        // start from a known value.
        QuitRequested = false;
    }
    // All inputs are zero except slot 0.
    static TInputArray Input0(float value)
    {
        TInputArray inputs{};
        inputs[0] = value;
        return inputs;
    }
};

TEST_F(PlainEffects, PlainColourFillsTheScreen)
{
    TPlainColor effect;
    effect.F = 0;
    effect.G = 0;
    effect.Render(Input0(0.0f));
    for (const auto& [x, y] : {std::pair{0, 0}, {400, 300}, {799, 599}}) {
        const auto p = ReadPixel(x, y);
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[1], 0);
    }
}

TEST_F(PlainEffects, RectangleDriftsFromItsBarStart)
{
    TPlainColor effect;
    effect.X = 100;
    effect.W = 50;
    effect.H = 50;
    effect.VX = 10;
    // Drift is VX times bar time: 10 * 2 = 20, so the 50-wide rectangle spans x 120 to 170,
    // checked on both sides of each edge.
    BarTime = 2.0f;
    effect.Render(Input0(0.0f));
    EXPECT_EQ(ReadPixel(119, 10)[0], 0);
    EXPECT_EQ(ReadPixel(121, 10)[0], 255);
    EXPECT_EQ(ReadPixel(169, 10)[0], 255);
    EXPECT_EQ(ReadPixel(171, 10)[0], 0);
}

TEST_F(PlainEffects, FlashOpacityIsInputZero)
{
    TFlash effect;
    effect.Render(Input0(0.5f));
    EXPECT_NEAR(ReadPixel(400, 300)[0], 128, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    effect.Render(Input0(0.0f));
    EXPECT_EQ(ReadPixel(400, 300)[0], 0);
}

TEST_F(PlainEffects, InvertFlashInvertsWhatWasDrawn)
{
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    TInverseFlash effect;
    // Input 0 leaves the red screen as it was; input 1 turns (255, 0, 0) into (0, 255, 255).
    effect.Render(Input0(0.0f));
    EXPECT_EQ(ReadPixel(400, 300)[0], 255);
    effect.Render(Input0(1.0f));
    const auto p = ReadPixel(400, 300);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 255);
}

TEST_F(PlainEffects, TexturePanelWithoutFileNameEndsTheDemo)
{
    TMessageCapture boxes;
    TPlainTextureAdd effect;
    effect.Index = 4;
    effect.Load();
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, std::string(ScriptErrorBanner) +
                                          "Effect PlainTexture requires texture filename in parameter A, "
                                          "Effect number 4");
    EXPECT_TRUE(QuitRequested);
    EXPECT_TRUE(DemoEndedWithError());
}

TEST_F(PlainEffects, AdditivePanelShowsOnlyOnceItsOpacityIsSet)
{
    const std::vector<uint8_t> grey(4 * 4 * 3, 100);
    RegisterTexture("grey.panel", static_cast<int32_t>(CreateTexture(4, 4, GL_RGB, grey.data())));
    TPlainTextureAdd effect;
    effect.A = "grey.panel";
    effect.Load();
    effect.Render(Input0(0.0f));
    EXPECT_EQ(ReadPixel(400, 300)[0], 0);
    // Before SS is set nothing shows. After it is set and two renders run, the expected 200 is
    // twice the panel's grey of 100.
    effect.SS = 1.0f;
    effect.Render(Input0(0.0f));
    effect.Render(Input0(0.0f));
    EXPECT_NEAR(ReadPixel(400, 300)[0], 200, 1);
}

}  // namespace
