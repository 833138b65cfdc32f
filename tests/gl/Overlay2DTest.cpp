/*
 * Checks the 2D drawing helpers on a clean 800×600 headless context. Each test draws with
 * FillRect, DrawTexture, DrawQuad or the timer text, then reads pixels back and queries the GL
 * state the helper leaves. FillRect must restore what it changes, while DrawTexture, DrawQuad and
 * EndOrtho each leave a state of their own that is checked here. Font lookup and the timer's text
 * are also tested without drawing.
 */
#include "gl/BitmapFont.h"
#include "gl/DrawShortcuts.h"
#include "gl/EGL2Materials.h"
#include "gl/Overlay2D.h"
#include "gl/TimerOverlay.h"
#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace {
struct Overlay2D : testing::Test {
    void SetUp() override { UseCleanHeadlessGL(800, 600); }
};

TEST_F(Overlay2D, FillRectCoversItsPixelsAndRestoresEveryAttribute)
{
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    // The rectangle spans x 100 to 300 and y 475 to 515; the probes sit one pixel inside opposite
    // corners and one pixel past the right and top edges.
    FillRect({1.0f, 0.0f, 0.0f, 1.0f}, 100, 475, 200, 40);
    EXPECT_EQ(ReadPixel(101, 476)[0], 255);
    EXPECT_EQ(ReadPixel(299, 514)[0], 255);
    EXPECT_EQ(ReadPixel(301, 476)[0], 0);
    EXPECT_EQ(ReadPixel(101, 516)[0], 0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.2f);
}

TEST_F(Overlay2D, FillRectBlendsByAlpha)
{
    FillRect({1.0f, 1.0f, 1.0f, 0.5f}, 0, 0, 10, 10);
    // Half white over black gives 255 × 0.5 = 127.5, so 127 and 128 both pass.
    EXPECT_NEAR(ReadPixel(5, 5)[0], 128, 1);
}

// A fill with no alpha (a flash at rest) leaves the frame as drawing it
// would, and the same projection behind it; with the stencil test on it is
// drawn, as it may write the stencil.
TEST_F(Overlay2D, EmptyFillLeavesWhatDrawingItWould)
{
    const auto fillAfterPicture = [](float alpha, bool skip) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        FillRect({0.2f, 0.6f, 0.9f, 0.7f}, 10, 10, 20, 20);
        // The projection is set to identity before the fill, so a FillRect that put back a
        // different matrix would show in the returned pair.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        DrawShortcuts().skipEmptyFills = skip;
        FillRect({1.0f, 1.0f, 1.0f, alpha}, 0, 0, 40, 40);
        DrawShortcuts().skipEmptyFills = true;
        std::vector<uint8_t> pixels(40 * 40 * 4);
        glReadPixels(0, 0, 40, 40, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::array<GLfloat, 16> projection{};
        glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
        return std::pair{pixels, projection};
    };
    for (const float alpha : {0.0f, -0.5f}) {
        // Zero and negative alpha both count as empty: skipping must give the same pixels and
        // projection as drawing.
        EXPECT_EQ(fillAfterPicture(alpha, true), fillAfterPicture(alpha, false)) << alpha;
    }
    // A small alpha still changes pixels, so the matches above are not between two untouched
    // frames.
    EXPECT_NE(fillAfterPicture(0.0f, true).first, fillAfterPicture(0.01f, true).first);

    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    // Every covered pixel passes the stencil and is replaced with 1, so a skipped fill would leave
    // 0 at (20, 20).
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    FillRect({1.0f, 1.0f, 1.0f, 0.0f}, 0, 0, 40, 40);
    glDisable(GL_STENCIL_TEST);
    GLubyte stencil = 0;
    glReadPixels(20, 20, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    EXPECT_EQ(stencil, 1);
}

TEST_F(Overlay2D, DrawTextureLeavesTexturingOnAndBlendingOff)
{
    const uint8_t white[4 * 4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Without mipmap levels, the default minification filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    BeginOverlay();
    DrawTexture(static_cast<int32_t>(texture), 144, 44, 512, 512);
    EndOverlay();
    // The 512 square from (144, 44) covers x 144 to 656, so (400, 300) is inside it and (100, 300)
    // is outside.
    EXPECT_EQ(ReadPixel(400, 300)[1], 255);
    EXPECT_EQ(ReadPixel(100, 300)[1], 0);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    glDeleteTextures(1, &texture);
}

TEST_F(Overlay2D, DrawQuadUsesCallersStateAndLeavesLightingAndDepthOff)
{
    ResetMaterialState();
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    glEnable(GL_LIGHTING);
    DrawQuad(10, 20, 30, 40);  // height 30, width 40
    // The quad covers x 10 to 50 and y 20 to 50, in the caller's green: (55, 45) lies past its
    // width and (45, 55) past its height.
    EXPECT_EQ(ReadPixel(45, 45)[1], 255);
    EXPECT_EQ(ReadPixel(55, 45)[1], 0);
    EXPECT_EQ(ReadPixel(45, 55)[1], 0);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(Overlay2D, EndOrthoRestoresFourThirdsPerspective)
{
    BeginOrtho();
    EndOrtho();
    GLfloat m[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // For a symmetric perspective, m[0] / m[5] is height over width, so 0.75 means a 4:3 view.
    EXPECT_NEAR(m[0] / m[5], 0.75f, 1e-5f);
}

TEST(TimerOverlayText, RoundsTenthsHalfToEvenAndSplitsTheRow)
{
    // 0.25 and 0.75 give 2.5 and 7.5 tenths, which round to the even 2 and 8; 12.34 gives 123.4,
    // which becomes 123.
    EXPECT_EQ(TimerSecondsText(0.25f), "SECONDSx10: 2");
    EXPECT_EQ(TimerSecondsText(0.75f), "SECONDSx10: 8");
    EXPECT_EQ(TimerSecondsText(12.34f), "SECONDSx10: 123");
    // 109 = 1·64 + 2·16 + 3·4 + 1, which matches the four fields printed.
    EXPECT_EQ(TimerStampText(109), "TIMESTAMP: 1 :: 2 :: 3 :: 1");
    EXPECT_EQ(TimerStampText(0), "TIMESTAMP: 0 :: 0 :: 0 :: 0");
}

TEST_F(Overlay2D, TimerOverlayPutsWhiteTextInsideItsBox)
{
    ASSERT_NE(CreateBitmapFont("Verdana", 14, true), 0u);
    DrawTimerOverlayText(12.5f, 109);
    int white = 0;
    int whiteOutside = 0;
    // The box is the one FillRect is tested with, 100 to 300 by 475 to 515, and the scan reaches
    // at least 20 pixels past each edge.
    for (int y = 440; y < 560; ++y) {
        for (int x = 80; x < 360; ++x) {
            const auto p = ReadPixel(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                const bool inside = x >= 100 && x < 300 && y >= 475 && y < 515;
                ++(inside ? white : whiteOutside);
            }
        }
    }
    EXPECT_GT(white, 100);
    EXPECT_EQ(whiteOutside, 0);
}

TEST_F(Overlay2D, FontBuildsWithoutGLErrorsAndBlankGlyphsOnlyAdvance)
{
    // Errors left by earlier calls are drained so that the check below sees only the font's own.
    while (glGetError() != GL_NO_ERROR) {
    }
    const GLuint base = CreateBitmapFont("Verdana", 14, true);
    ASSERT_NE(base, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 800, 0, 600, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    // (glyph, moves the raster position)
    for (const auto& [code, moves] : {std::pair{1, false}, std::pair{int{' '}, true}}) {
        glRasterPos2i(100, 100);
        glCallList(base + static_cast<GLuint>(code));
        GLfloat position[4] = {};
        glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
        EXPECT_EQ(position[0] > 100.5f, moves) << code;
    }
    for (int y = 95; y < 110; ++y) {
        for (int x = 95; x < 110; ++x) {
            EXPECT_EQ(ReadPixel(x, y)[0], 0) << x << "," << y;
        }
    }
}

TEST(BitmapFontFile, FallsBackToAnInstalledBoldFace)
{
    const std::string file = FontFileFor("Verdana", true);
    EXPECT_FALSE(file.empty());
    const std::string fallback = FontFileFor("No Such Face Anywhere", true);
    EXPECT_NE(fallback.find("DejaVuSans-Bold"), std::string::npos) << fallback;
}
}  // namespace
