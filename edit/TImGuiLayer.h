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

    // Starts an ImGui frame for a picture of width x height pixels.
    void BeginFrame(int width, int height, float deltaSeconds);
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
};
