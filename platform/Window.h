#pragma once
// The demo's single window and its OpenGL context, on SDL2. Created once by
// the script's INIT; lives until the program ends. Main thread only; every
// function but CreateDemoWindow needs the context current.
#include <cstdint>
#include <string>

struct SDL_Window;

struct WindowInfo {
    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    std::string title;
    int width = 0;   // requested width in pixels
    int height = 0;  // requested height in pixels
    int depth = 0;   // requested colour depth in bits per pixel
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
[[nodiscard]] bool CreateDemoWindow(WindowInfo& info, int width, int height, int depth,
                                    const std::string& title, bool fullScreen);

// Ends a frame: flushes, handles at most one pending window message (quit,
// close, size change, key) and swaps only when it handled none. Mouse,
// focus, expose and other events are dropped on the way and cost no swap.
void Present(const WindowInfo& info);

// Buffer swaps Present has made since the program started.
[[nodiscard]] uint64_t SwapCount();

// True once the user asked to close the window.
[[nodiscard]] bool CloseRequested();

// Changes the window's title (CurrentWindow keeps the one INIT gave it).
void SetWindowTitle(const std::string& title);

void ResizeViewport(int width, int height);
// The GL state CreateDemoWindow leaves, with the viewport and projection of
// CurrentWindow: edit mode starts a rebuilt demo from it.
void RestoreInitialGLState();
void SetFieldOfView(float degrees);
void DestroyDemoWindow(WindowInfo& info, bool fullScreen);
