#pragma once
// Dear ImGui over the demo's picture: its SDL2 input and OpenGL 2 drawing
// back ends, and a draw
// that leaves every piece of GL state as it found it, so the demo's next
// frame cannot tell the panels were there. One per process (ImGui's context
// is global); needs the current GL context; main thread only.

struct ImDrawList;
struct ImDrawCmd;
struct SDL_Window;

class TImGuiLayer {
public:
    // With a window, ImGui follows its input events; without one
    // (picture tests, benchmarks) they see no input at all.
    explicit TImGuiLayer(SDL_Window* window);
    ~TImGuiLayer();
    TImGuiLayer(const TImGuiLayer&) = delete;
    TImGuiLayer& operator=(const TImGuiLayer&) = delete;

    // Starts an ImGui frame over a frame buffer of width x height pixels.
    // With a window, ImGui lays out and takes the mouse in the window's own
    // coordinates, scaled to the frame buffer when that is larger.
    void BeginFrame(int width, int height, float deltaSeconds);
    // The frame's size in ImGui's coordinates, and frame-buffer pixels per unit.
    [[nodiscard]] float DisplayWidth() const { return displayWidth_; }
    [[nodiscard]] float DisplayHeight() const { return displayHeight_; }
    [[nodiscard]] float ScaleX() const { return scaleX_; }
    [[nodiscard]] float ScaleY() const { return scaleY_; }
    // Draws what the frame built; all GL state is put back afterwards.
    void EndFrame();
    // Ends the frame without drawing (the panels are hidden).
    void DiscardFrame();

    // Draw callbacks around a large plain fill (a panel's background): the
    // software rasteriser fills untextured pixels at about half the cost.
    static void UntexturedBegin(const ImDrawList* list, const ImDrawCmd* command);
    static void UntexturedEnd(const ImDrawList* list, const ImDrawCmd* command);

private:
    SDL_Window* window_ = nullptr;
    float displayWidth_ = 0.0f;
    float displayHeight_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
};
