#pragma once
// The demo's single window and its OpenGL context, on SDL2. Created once by
// the script's INIT; lives until the program ends. Main thread only; every
// function but CreateDemoWindow needs the context current.
#include "platform/Letterbox.h"

#include <cstdint>
#include <string>

struct SDL_Window;

struct WindowInfo {
    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    std::string title;
    int width = 0;   // requested width in pixels: the layout's width
    int height = 0;  // requested height in pixels: the layout's height
    // The real frame buffer, which the layout is scaled into (letterboxed
    // when the aspect differs); 0 means the same as width and height.
    int drawableWidth = 0;
    int drawableHeight = 0;
    int depth = 0;  // requested colour depth in bits per pixel
};

// A copy of the last created window record. Its width and height are the
// requested size: the 2D pixel space and the aspect of SetFieldOfView.
extern WindowInfo CurrentWindow;

// Far clipping distance of every perspective projection.
inline constexpr float FarPlane = 100000.0f;

// Nothing to open on this platform: GL and GLU are linked. Kept so INIT reads
// as it always has.
void LoadGL();

// Creates the window, the context and the initial GL state. On failure shows
// the step's message (caption "Error") and returns false.
// width x height is the layout; the window itself is windowWidth x
// windowHeight when those are given (an offline picture size), and the
// picture is scaled to whatever drawable the window ends up with.
[[nodiscard]] bool CreateDemoWindow(WindowInfo& info, int width, int height, int depth, const std::string& title,
                                    bool fullScreen, int windowWidth = 0, int windowHeight = 0);

// Ends a frame: flushes, handles at most one pending window message (quit,
// close, size change, key) and swaps only when it handled none. Mouse,
// focus, expose and other events are dropped on the way and cost no swap.
void Present(const WindowInfo& info);

// Buffer swaps Present has made since the program started.
[[nodiscard]] uint64_t SwapCount();

// True once the user asked to close the window.
[[nodiscard]] bool CloseRequested();
// Forgets the request (the user chose to keep the window after all).
void CancelCloseRequest();

// Changes the window's title (CurrentWindow keeps the one INIT gave it).
void SetWindowTitle(const std::string& title);

void ResizeViewport(int width, int height);
// The drawable became drawableWidth x drawableHeight (a new window, a resize,
// a full screen at another mode): the viewport becomes the layout's
// letterboxed rectangle in it, the projection the layout's aspect.
void FitDrawable(int drawableWidth, int drawableHeight);
// The viewport of the whole picture, for code that narrowed it.
void UseLayoutViewport();
// Confines the picture to a part of the drawable (edit mode's panels take
// the rest): the layout is letterboxed into that area instead of the whole
// drawable, and the bars that clears are the area's. An area without size
// gives the picture the whole drawable again. Takes effect at the next
// UseLayoutViewport.
void SetPictureArea(const TViewRect& area);
// Where the layout is drawn in the drawable now.
[[nodiscard]] TViewRect PictureRect();
// Paints the bars beside a letterboxed picture black; nothing when the
// picture fills the drawable. Called before a frame is shown or captured.
void ClearLetterboxBars();
[[nodiscard]] int DrawableWidth();
[[nodiscard]] int DrawableHeight();
// The GL state CreateDemoWindow leaves, with the viewport and projection of
// CurrentWindow: edit mode starts a rebuilt demo from it.
void RestoreInitialGLState();
void SetFieldOfView(float degrees);
void DestroyDemoWindow(WindowInfo& info, bool fullScreen);
