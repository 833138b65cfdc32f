#include "platform/Window.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// One demo window for the whole program, as in a real run.
WindowInfo& DemoWindow()
{
    static WindowInfo info = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowInfo created;
        EXPECT_TRUE(CreateDemoWindow(created, 800, 600, 32, "window test", false));
        return created;
    }();
    return info;
}

TEST(WindowInitialState, MatchesWhatEffectsExpect)
{
    ASSERT_NE(DemoWindow().context, nullptr);
    EXPECT_EQ(CurrentWindow.width, 800);
    EXPECT_EQ(CurrentWindow.height, 600);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.2f);
    EXPECT_FLOAT_EQ(clear[1], 0.2f);
    EXPECT_FLOAT_EQ(clear[2], 0.4f);
    EXPECT_FLOAT_EQ(clear[3], 0.0f);
    GLint value = 0;
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
    EXPECT_EQ(value, GL_NICEST);
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &value);
    EXPECT_EQ(value, GL_SPHERE_MAP);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    EXPECT_GE(bits, 24);
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    EXPECT_GE(bits, 1);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
}

TEST(WindowProjection, PerspectiveWithFarPlaneAndZeroHeightSafe)
{
    ASSERT_NE(DemoWindow().context, nullptr);
    ResizeViewport(800, 0);
    GLfloat m[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // 45 degrees: f = 1 / tan(22.5 deg); aspect 800 / 1.
    const float f = 2.4142137f;
    EXPECT_NEAR(m[5], f, 1e-4f);
    EXPECT_NEAR(m[0], f / 800.0f, 1e-6f);
    SetFieldOfView(90.0f);
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[5], 1.0f, 1e-5f);
    EXPECT_NEAR(m[0], 0.75f, 1e-5f);
    // Far plane 100000, near 1.
    EXPECT_NEAR(m[10], -(100000.0f + 1.0f) / (100000.0f - 1.0f), 1e-5f);
    ResizeViewport(800, 600);
}

TEST(WindowPresent, SwapsOnlyWhenNoEventWasPending)
{
    ASSERT_NE(DemoWindow().context, nullptr);
    SDL_Event dummy{};
    while (SDL_PollEvent(&dummy)) {
    }
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
    Present(DemoWindow());                   // takes the event: no swap
    EXPECT_EQ(SDL_PollEvent(&dummy), 0);     // exactly one event was handled
    EXPECT_FALSE(CloseRequested());
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    Present(DemoWindow());
    EXPECT_TRUE(CloseRequested());
}
}  // namespace
