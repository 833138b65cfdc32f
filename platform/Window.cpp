/*
 * Creates and runs the demo's SDL window with a compatibility-profile GL context, and keeps the
 * picture letterboxed inside it. CreateDemoWindow fills WindowInfo, may enter full screen, makes
 * the context current, copies the info into the global CurrentWindow and sets up the viewport from
 * the real drawable size. Present clears the bars and then either swaps or handles one window
 * message. The viewport is the layout size in CurrentWindow fitted into the picture area, which is
 * the whole drawable unless SetPictureArea narrows it.
 */
#include "platform/Window.h"

#include "core/MessageBox.h"
#include "platform/Letterbox.h"
#include "platform/PlatformOptions.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

WindowInfo CurrentWindow;

namespace {
// Cleared when the full-screen switch fails; DestroyDemoWindow shows the cursor again only when
// this is set.
bool g_fullScreen = false;
TViewRect g_pictureArea{};  // no size: the whole drawable
// Set by a quit or close event; stays set until CancelCloseRequest.
bool g_closeRequested = false;
// Counts only real swaps; a Present that handled a message instead adds nothing.
uint64_t g_swapCount = 0;

// Declared ahead because HandleWindowMessage, defined first, calls it.
void FitWindowDrawable();

void ShowError(const char* text)
{
    ShowMessageBox("Error", text);
}

void SetContextAttributes(int depth)
{
    // A depth of 16 or less asks for 5-6-5 colour bits and anything else for 8 per channel, the
    // same split as the full-screen pixel format.
    const int channel = depth <= 16 ? 5 : 8;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, depth <= 16 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The compatibility profile keeps the fixed-function calls used here and in the billboards,
    // such as glBegin, gluPerspective and glTexGeni.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// Full screen at the desktop's own mode, for a display that cannot switch;
// the picture is letterboxed into it. The message and a window when even
// that is refused.
void EnterDesktopFullScreen(SDL_Window* window, int width, int height)
{
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        ShowError("Unable to switch to fullscreen!");
        g_fullScreen = false;
        return;
    }
    std::fprintf(stderr,
                 "quorvane: the display cannot switch to %dx%d; full screen at the desktop's size, "
                 "letterboxed\n",
                 width, height);
    // The cursor comes back in DestroyDemoWindow when that is given the full-screen flag.
    SDL_ShowCursor(SDL_DISABLE);
}

// Full screen at the requested mode where the display has it; the desktop's
// mode where it refuses.
void EnterFullScreen(SDL_Window* window, int width, int height, int depth)
{
    // With this option the display mode is never switched: desktop full screen at once, with no
    // notice printed.
    if (PlatformOptions().desktopFullScreen) {
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            ShowError("Unable to switch to fullscreen!");
            g_fullScreen = false;
            return;
        }
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_DisplayMode mode{};
    mode.w = width;
    mode.h = height;
    mode.format = depth <= 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    SDL_DisplayMode closest{};
    const int display = SDL_GetWindowDisplayIndex(window);
    // A negative display index, SDL's error value, falls back to the first display; a null result
    // means no mode is close enough.
    const bool haveMode = SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &mode, &closest) != nullptr;
    // Any refusal, from finding the mode to the switch itself, ends in desktop full screen.
    if (!haveMode || SDL_SetWindowDisplayMode(window, &closest) != 0 ||
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
        EnterDesktopFullScreen(window, width, height);
        return;
    }
    // The closest mode may have another size; FitWindowDrawable later reads the real drawable, and
    // the picture is letterboxed into it.
    if (closest.w != width || closest.h != height) {
        std::fprintf(stderr, "quorvane: the display has no %dx%d mode; full screen at %dx%d, letterboxed\n", width,
                     height, closest.w, closest.h);
    }
    SDL_ShowCursor(SDL_DISABLE);
}

// The messages a frame gives its swap for, one per frame: quit and close
// requests, size changes and keys. SDL queues every mouse motion, focus and
// expose event on top of these; were they counted, moving the mouse over
// the window would stall the picture, so they are read and dropped.
bool CostsASwap(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
    case SDL_KEYDOWN:
    case SDL_KEYUP: return true;
    case SDL_WINDOWEVENT:
        // SIZE_CHANGED follows every RESIZED: one size change, one message.
        return event.window.event == SDL_WINDOWEVENT_CLOSE || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
    default: return false;
    }
}

void HandleWindowMessage(const SDL_Event& event)
{
    // Closing only raises the flag; the frame loop reads it through CloseRequested and may cancel
    // it.
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        g_closeRequested = true;
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        FitWindowDrawable();
    }
}

// The window's drawable as it is now, which a full-screen switch or a
// resize may have made another size than asked for.
void FitWindowDrawable()
{
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(CurrentWindow.window, &w, &h);
    // When SDL reports no drawable size, the window size stands in.
    if (w <= 0 || h <= 0) {
        SDL_GetWindowSize(CurrentWindow.window, &w, &h);
    }
    FitDrawable(w, h);
}

void SetInitialState()
{
    // RestoreInitialGLState reapplies this same state later.
    glClearColor(0.2f, 0.2f, 0.4f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // Sphere mapping is only configured here; it takes effect where texture generation for S and T
    // is enabled.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
}
}  // namespace

void LoadGL() {}

bool CreateDemoWindow(WindowInfo& info, int width, int height, int depth, const std::string& title, bool fullScreen,
                      int windowWidth, int windowHeight)
{
    g_fullScreen = fullScreen;
    info = WindowInfo{};
    info.title = title;
    info.width = width;
    info.height = height;
    info.depth = depth;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ShowError("Failed to register the window class!");
        return false;
    }
    SetContextAttributes(depth);
    // The window takes windowWidth x windowHeight when given and the layout size otherwise, never
    // below 1. A 640x480 layout with window sizes 0 and 720 gives 640x720, and full screen then
    // asks for that size, not the layout's.
    const int w = windowWidth > 0 ? windowWidth : width > 0 ? width : 1;
    const int h = windowHeight > 0 ? windowHeight : height > 0 ? height : 1;
    info.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!info.window) {
        ShowError("Unable to create window!");
        return false;
    }
    // A failed switch leaves a plain window, and creation goes on.
    if (g_fullScreen) {
        EnterFullScreen(info.window, w, h, depth);
    }
    info.context = SDL_GL_CreateContext(info.window);
    if (!info.context) {
        // The window is torn down before the error shows, leaving info with null handles.
        DestroyDemoWindow(info, g_fullScreen);
        ShowError("Unable to create an OpenGL rendering context");
        return false;
    }
    if (SDL_GL_MakeCurrent(info.window, info.context) != 0) {
        DestroyDemoWindow(info, g_fullScreen);
        ShowError("Unable to activate OpenGL rendering context");
        return false;
    }
    SDL_ShowWindow(info.window);
    SDL_RaiseWindow(info.window);
    // This must come before FitWindowDrawable, which reads CurrentWindow.window and writes its
    // drawable size.
    CurrentWindow = info;
    FitWindowDrawable();
    SetInitialState();
    return true;
}

void Present(const WindowInfo& info)
{
    // The bars are cleared on every frame just before the swap, so anything drawn outside the
    // picture turns black.
    ClearLetterboxBars();
    glFlush();
    SDL_Event event;
    // Events are drained up to the first one that costs a swap. That one is handled and the frame
    // returns unswapped, leaving later events for the next Present; a frame that only sees mouse,
    // focus or expose events swaps.
    while (SDL_PollEvent(&event)) {
        if (CostsASwap(event)) {
            HandleWindowMessage(event);
            return;
        }
    }
    if (info.window) {
        SDL_GL_SwapWindow(info.window);
        ++g_swapCount;
    }
}

uint64_t SwapCount()
{
    return g_swapCount;
}

bool CloseRequested()
{
    return g_closeRequested;
}

void CancelCloseRequest()
{
    g_closeRequested = false;
}

// Unlike UseLayoutViewport, this covers the full size given from the origin and ignores the
// picture area.
void ResizeViewport(int width, int height)
{
    // A zero height becomes 1 so the aspect division stays finite.
    if (height == 0) {
        height = 1;
    }
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 1.0, FarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Reapplies the letterboxed viewport and a 45-degree projection, which also resets the model-view
// matrix.
void FitDrawable(int drawableWidth, int drawableHeight)
{
    CurrentWindow.drawableWidth = drawableWidth;
    CurrentWindow.drawableHeight = drawableHeight;
    UseLayoutViewport();
    SetFieldOfView(45.0f);
}

int DrawableWidth()
{
    // Until a drawable size is recorded, the layout width stands in.
    return CurrentWindow.drawableWidth > 0 ? CurrentWindow.drawableWidth : CurrentWindow.width;
}

int DrawableHeight()
{
    return CurrentWindow.drawableHeight > 0 ? CurrentWindow.drawableHeight : CurrentWindow.height;
}

namespace {
// The part of the drawable the picture may use, inside the drawable.
TViewRect PictureArea()
{
    const TViewRect whole{0, 0, DrawableWidth(), DrawableHeight()};
    // An area without size means the whole drawable. Otherwise it is clipped to the drawable, so x
    // 700 with width 200 in an 800-wide drawable keeps width 100. An area clipped to nothing falls
    // back to the whole drawable.
    if (g_pictureArea.width <= 0 || g_pictureArea.height <= 0) {
        return whole;
    }
    TViewRect area = g_pictureArea;
    area.x = std::clamp(area.x, 0, whole.width);
    area.y = std::clamp(area.y, 0, whole.height);
    area.width = std::min(area.width, whole.width - area.x);
    area.height = std::min(area.height, whole.height - area.y);
    return area.width > 0 && area.height > 0 ? area : whole;
}

void ClearRect(int x, int y, int width, int height)
{
    // Empty bars, as when the picture meets an edge exactly, are skipped.
    if (width > 0 && height > 0) {
        glScissor(x, y, width, height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}
}  // namespace

void SetPictureArea(const TViewRect& area)
{
    g_pictureArea = area;
}

TViewRect PictureRect()
{
    const TViewRect area = PictureArea();
    // The layout is fitted into the area and moved by the area's origin; 640x480 in a 1920x1080
    // area gives a 1440x1080 picture at x 240.
    TViewRect rect = LetterboxRect(CurrentWindow.width, CurrentWindow.height, area.width, area.height);
    rect.x += area.x;
    rect.y += area.y;
    return rect;
}

void UseLayoutViewport()
{
    const TViewRect rect = PictureRect();
    glViewport(rect.x, rect.y, rect.width, rect.height);
}

void ClearLetterboxBars()
{
    const TViewRect area = PictureArea();
    const TViewRect rect = PictureRect();
    // Nothing to clear when the picture fills the area.
    if (rect == area) {
        return;
    }
    // The clear colour and the scissor enable are saved here and restored at the end.
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // The two bars: left and right of a narrower picture, below and above a
    // flatter one; what lies outside the area is someone else's.
    const int right = rect.x + rect.width;
    const int top = rect.y + rect.height;
    // A picture starting right of the area's edge has bars at the sides, and otherwise bars below
    // and above, which may be empty. In the 1440x1080 example the bars are 240 wide, at x 0 and x
    // 1680.
    if (rect.x > area.x) {
        ClearRect(area.x, area.y, rect.x - area.x, area.height);
        ClearRect(right, area.y, area.x + area.width - right, area.height);
    } else {
        ClearRect(area.x, area.y, area.width, rect.y - area.y);
        ClearRect(area.x, top, area.width, area.y + area.height - top);
    }
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (!scissor) {
        glDisable(GL_SCISSOR_TEST);
    }
}

void RestoreInitialGLState()
{
    // Same order as creation: viewport and projection as in FitDrawable, then the fixed state.
    UseLayoutViewport();
    SetFieldOfView(45.0f);
    SetInitialState();
}

void SetFieldOfView(float degrees)
{
    // The aspect comes from the layout size, not the viewport; the letterbox keeps the layout's
    // aspect, so the two agree up to rounding.
    const int height = CurrentWindow.height == 0 ? 1 : CurrentWindow.height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(degrees, static_cast<double>(CurrentWindow.width) / static_cast<double>(height), 1.0, FarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void DestroyDemoWindow(WindowInfo& info, bool fullScreen)
{
    if (fullScreen) {
        SDL_ShowCursor(SDL_ENABLE);
    }
    if (info.context) {
        // The context is released before deletion, and the handles are nulled so a second call
        // does nothing.
        SDL_GL_MakeCurrent(info.window, nullptr);
        SDL_GL_DeleteContext(info.context);
        info.context = nullptr;
    }
    if (info.window) {
        SDL_DestroyWindow(info.window);
        info.window = nullptr;
    }
}

void SetWindowTitle(const std::string& title)
{
    // Without a window the call does nothing.
    if (CurrentWindow.window) {
        SDL_SetWindowTitle(CurrentWindow.window, title.c_str());
    }
}
