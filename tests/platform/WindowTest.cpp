/*
 * Tests the demo window on SDL's offscreen driver: the GL state CreateDemoWindow leaves, the
 * projection that ResizeViewport, SetFieldOfView and FitDrawable build, how Present treats pending
 * events, letterboxing on resize, and the full-screen keyboard grab. Every test shares the one
 * window from DemoWindow, so each restores the size and viewport it changes and drains the event
 * queue first. Key, quit and size-change events cost Present that frame's swap, one per call;
 * other events are dropped and the frame is shown. The quit test leaves a close request behind for
 * the rest of the run.
 */
#include "platform/TEINKeyboardDevice.h"
#include "platform/Window.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>

#include <cstdlib>
#include <string>

namespace {
// One demo window for the whole program, as in a real run.
WindowInfo& DemoWindow()
{
    // A function-local static, so the window is made on first use. SDL_VIDEODRIVER is set before
    // CreateDemoWindow runs, so the offscreen driver is in place when the window is made.
    static WindowInfo info = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowInfo created;
        // A failure is reported here, and each test then stops at its null-context assertion.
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
    // Sphere mapping is chosen as the mode, but texture generation itself stays off.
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
    // A height of 0 must not divide by zero: the aspect is taken as 800 / 1.
    ResizeViewport(800, 0);
    GLfloat m[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // 45 degrees: f = 1 / tan(22.5 deg); aspect 800 / 1.
    const float f = 2.4142137f;
    EXPECT_NEAR(m[5], f, 1e-4f);
    EXPECT_NEAR(m[0], f / 800.0f, 1e-6f);
    // With 90 degrees f = 1, and m[0] = 1 / (800 / 600) = 0.75. This projection uses the 800 x 600
    // layout, not the 800 x 0 just passed.
    SetFieldOfView(90.0f);
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[5], 1.0f, 1e-5f);
    EXPECT_NEAR(m[0], 0.75f, 1e-5f);
    // Far plane 100000, near 1.
    EXPECT_NEAR(m[10], -(100000.0f + 1.0f) / (100000.0f - 1.0f), 1e-5f);
    // Restores the viewport that later tests expect.
    ResizeViewport(800, 600);
}

TEST(WindowProjection, AnotherDrawableSizeLetterboxesTheLayout)
{
    ASSERT_NE(DemoWindow().context, nullptr);
    // A 1000 x 600 drawable fits the 4:3 layout as 800 x 600, with a 100-pixel bar on each side.
    FitDrawable(1000, 600);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::array<GLint, 4>{100, 0, 800, 600}));
    GLfloat m[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[5] / m[0], 800.0f / 600.0f, 1e-4f);  // the layout's aspect, not the drawable's
    FitDrawable(800, 600);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[2], 800);
}

// SDL hands some window events (those of a full-screen switch) to the poll
// after the one that pumped them: a few rounds empty the queue for sure.
void DrainEvents()
{
    SDL_Event dummy{};
    for (int round = 0; round < 3; ++round) {
        while (SDL_PollEvent(&dummy)) {
        }
    }
}

SDL_Event WindowEvent(SDL_WindowEventID id)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    event.window.data1 = 800;
    event.window.data2 = 600;
    return event;
}

SDL_Event EventOfType(Uint32 type)
{
    SDL_Event event{};
    event.type = type;
    return event;
}

struct PendingCase {
    const char* name;
    SDL_Event event;
    int copies;         // how many of it are queued
    bool costsTheSwap;  // one is handled and the frame is not shown
};

class WindowPresent : public testing::TestWithParam<PendingCase> {};

TEST_P(WindowPresent, SwapsUnlessAWindowMessageWasTaken)
{
    ASSERT_NE(DemoWindow().context, nullptr);
    // Only the events this case pushes may be queued when Present runs.
    DrainEvents();
    for (int i = 0; i < GetParam().copies; ++i) {
        SDL_Event event = GetParam().event;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    const uint64_t before = SwapCount();
    Present(DemoWindow());
    EXPECT_EQ(SwapCount() - before, GetParam().costsTheSwap ? 0u : 1u);
    // A message costs exactly one frame; the others are all gone.
    SDL_Event left{};
    // At most one event is peeked, so the result is 0 or 1. TwoKeyUps leaves its second key-up;
    // every other case leaves an empty queue.
    EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT),
              GetParam().costsTheSwap ? GetParam().copies - 1 : 0);
    DrainEvents();
    Present(DemoWindow());
    // Once the leftovers are drained the next Present swaps, so each case totals one or two swaps.
    EXPECT_EQ(SwapCount() - before, GetParam().costsTheSwap ? 1u : 2u);
}

// Mouse motion, buttons, focus, exposure and user events are dropped without costing the swap,
// even 200 motions. Key presses, key releases and a size change cost it.
INSTANTIATE_TEST_SUITE_P(Events, WindowPresent,
                         testing::Values(PendingCase{"NoEvent", EventOfType(SDL_FIRSTEVENT), 0, false},
                                         PendingCase{"KeyDown", EventOfType(SDL_KEYDOWN), 1, true},
                                         PendingCase{"TwoKeyUps", EventOfType(SDL_KEYUP), 2, true},
                                         PendingCase{"SizeChange", WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), 1, true},
                                         PendingCase{"ManyMouseMotions", EventOfType(SDL_MOUSEMOTION), 200, false},
                                         PendingCase{"MouseButton", EventOfType(SDL_MOUSEBUTTONDOWN), 1, false},
                                         PendingCase{"FocusGained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), 3,
                                                     false},
                                         PendingCase{"Exposed", WindowEvent(SDL_WINDOWEVENT_EXPOSED), 3, false},
                                         PendingCase{"UserEvent", EventOfType(SDL_USEREVENT), 1, false}),
                         [](const testing::TestParamInfo<PendingCase>& info) { return std::string(info.param.name); });

std::array<GLint, 4> Viewport()
{
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return viewport;
}

// A window the user stretches shows the same picture, letterboxed.
TEST(WindowResize, SizeChangeLetterboxesTheLayout)
{
    ASSERT_NE(DemoWindow().context, nullptr);
    DrainEvents();
    // The window is resized and a size-change event is pushed, so this Present handles it.
    SDL_SetWindowSize(DemoWindow().window, 1000, 600);
    SDL_Event changed = WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    SDL_PushEvent(&changed);
    Present(DemoWindow());
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(DemoWindow().window, &w, &h);
    // Some drivers keep the drawable size; the window is put back before skipping.
    if (w != 1000) {
        SDL_SetWindowSize(DemoWindow().window, 800, 600);
        GTEST_SKIP() << "this video driver keeps the drawable at " << w << "x" << h;
    }
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{100, 0, 800, 600}));
    EXPECT_EQ(CurrentWindow.width, 800);  // the layout stays the script's
    SDL_SetWindowSize(DemoWindow().window, 800, 600);
    // Back at 800 x 600, the same event restores the full viewport.
    SDL_PushEvent(&changed);
    Present(DemoWindow());
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 800, 600}));
    DrainEvents();
}

// Motion queued in front of a key: the motion is dropped, the key still
// costs this frame its swap.
TEST(WindowPresentOrder, MessageBehindMotionIsStillTaken)
{
    ASSERT_NE(DemoWindow().context, nullptr);
    DrainEvents();
    SDL_Event motion = EventOfType(SDL_MOUSEMOTION);
    SDL_Event key = EventOfType(SDL_KEYDOWN);
    SDL_PushEvent(&motion);
    SDL_PushEvent(&key);
    const uint64_t before = SwapCount();
    Present(DemoWindow());
    EXPECT_EQ(SwapCount(), before);
    SDL_Event left{};
    EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
}

// Leaves the close request set for the rest of the process.
TEST(WindowPresentQuit, QuitIsACloseRequestAndCostsTheSwap)
{
    ASSERT_NE(DemoWindow().context, nullptr);
    DrainEvents();
    // This holds only if no earlier test quit; this test sets the request for good.
    EXPECT_FALSE(CloseRequested());
    SDL_Event quit = EventOfType(SDL_QUIT);
    SDL_PushEvent(&quit);
    const uint64_t before = SwapCount();
    Present(DemoWindow());
    EXPECT_TRUE(CloseRequested());
    EXPECT_EQ(SwapCount(), before);
}

bool KeyboardGrabbed(SDL_Window* window)
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_KEYBOARD_GRABBED) != 0;
}

// In a window the desktop keeps Alt+Tab and the system keys.
TEST(ExclusiveKeyboard, GrabsOnlyInFullScreen)
{
    ASSERT_NE(DemoWindow().context, nullptr);
    SDL_Window* window = DemoWindow().window;
    {
        // In a window, even an exclusive keyboard grabs nothing. The block ends the device before
        // full screen.
        const TEINKeyboardDevice keyboard(window, true);
        EXPECT_FALSE(KeyboardGrabbed(window));
    }
    // SDL_SetWindowFullscreen returns 0 on success; on a driver without full screen, the rest is
    // skipped.
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        GTEST_SKIP() << "no full screen on this video driver: " << SDL_GetError();
    }
    {
        // A shared device (false) does not grab, even in full screen; the exclusive one does while
        // it lives.
        const TEINKeyboardDevice shared(window, false);
        EXPECT_FALSE(KeyboardGrabbed(window));
        const TEINKeyboardDevice keyboard(window, true);
        EXPECT_TRUE(KeyboardGrabbed(window));
    }
    // Undoes everything for later tests: grab off, windowed, 800 x 600, the resulting events
    // drained and the viewport reset.
    SDL_SetWindowKeyboardGrab(window, SDL_FALSE);
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, 800, 600);
    DrainEvents();
    ResizeViewport(800, 600);
}
}  // namespace
