#include "edit/TImGuiLayer.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdint>

namespace {
// Sees every event as it is queued, so neither ImGui nor the panels need
// the frame loop's own event handling to pass them on.
int WatchEvent(void*, SDL_Event* event)
{
    ImGui_ImplSDL2_ProcessEvent(event);
    return 0;
}

// Everything the OpenGL 2 back end touches and more: attributes, client
// arrays and the three matrix stacks, pushed before and popped after.
class TSavedGLState {
public:
    TSavedGLState()
    {
        glGetFloatv(GL_CURRENT_COLOR, colour_);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        for (const GLenum mode : Modes) {
            glMatrixMode(mode);
            glPushMatrix();
        }
    }
    ~TSavedGLState()
    {
        for (const GLenum mode : Modes) {
            glMatrixMode(mode);
            glPopMatrix();
        }
        glPopClientAttrib();
        glPopAttrib();  // the matrix mode too
        // Set again by hand: after drawing from arrays, Mesa's pop does not
        // always bring the current colour back.
        glColor4fv(colour_);
    }
    TSavedGLState(const TSavedGLState&) = delete;
    TSavedGLState& operator=(const TSavedGLState&) = delete;

private:
    static constexpr GLenum Modes[] = {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW};
    GLfloat colour_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
}  // namespace

TImGuiLayer::TImGuiLayer(SDL_Window* window) : window_(window)
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the layout is the editor's, not a file's
    ImGui::StyleColorsDark();
    // Mesa's software rasteriser pays per triangle: plain edges halve them.
    ImGui::GetStyle().AntiAliasedLines = false;
    ImGui::GetStyle().AntiAliasedLinesUseTex = false;
    ImGui::GetStyle().AntiAliasedFill = false;
    ImGui::GetStyle().WindowRounding = 0.0f;  // square corners: two triangles a box
    ImGui::GetStyle().ChildRounding = 0.0f;
    ImGui::GetStyle().FrameRounding = 0.0f;
    ImGui::GetStyle().ScrollbarRounding = 0.0f;
    ImGui::GetStyle().GrabRounding = 0.0f;
    if (window_) {
        ImGui_ImplSDL2_InitForOpenGL(window_, SDL_GL_GetCurrentContext());
        SDL_AddEventWatch(WatchEvent, this);
    }
    ImGui_ImplOpenGL2_Init();
    const TSavedGLState saved;
    ImGui_ImplOpenGL2_CreateDeviceObjects();
    // Glyphs are drawn pixel for pixel: nearest sampling is the same picture, cheaper.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(io.Fonts->TexID)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TImGuiLayer::~TImGuiLayer()
{
    if (window_) {
        SDL_DelEventWatch(WatchEvent, this);
    }
    ImGui_ImplOpenGL2_Shutdown();
    if (window_) {
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
}

void TImGuiLayer::BeginFrame(int width, int height, float deltaSeconds)
{
    ImGui_ImplOpenGL2_NewFrame();
    if (window_) {
        ImGui_ImplSDL2_NewFrame();
    }
    ImGuiIO& io = ImGui::GetIO();
    // The window's coordinates are the mouse's; without a window (pictures
    // drawn offline) the frame buffer's pixels serve.
    int windowWidth = 0;
    int windowHeight = 0;
    if (window_) {
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    }
    if (windowWidth <= 0 || windowHeight <= 0 || width <= 0 || height <= 0) {
        windowWidth = width;
        windowHeight = height;
    }
    displayWidth_ = static_cast<float>(windowWidth);
    displayHeight_ = static_cast<float>(windowHeight);
    scaleX_ = windowWidth > 0 ? static_cast<float>(width) / displayWidth_ : 1.0f;
    scaleY_ = windowHeight > 0 ? static_cast<float>(height) / displayHeight_ : 1.0f;
    io.DisplaySize = ImVec2(displayWidth_, displayHeight_);
    io.DisplayFramebufferScale = ImVec2(scaleX_, scaleY_);
    io.DeltaTime = deltaSeconds > 0.0f ? deltaSeconds : 1.0f / 60.0f;
    ImGui::NewFrame();
}

void TImGuiLayer::EndFrame()
{
    ImGui::Render();
    const TSavedGLState saved;
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

void TImGuiLayer::UntexturedBegin(const ImDrawList*, const ImDrawCmd*)
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

void TImGuiLayer::UntexturedEnd(const ImDrawList*, const ImDrawCmd*)
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
}

void TImGuiLayer::DiscardFrame()
{
    ImGui::EndFrame();
}
