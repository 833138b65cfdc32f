/*
 * Implements the demo host on the platform layer. Init creates the window, clears and shows it,
 * then sets up the keyboard and the loading texture. StartUp creates the font and starts the timer
 * that Elapsed and FrameDelta read. The per-frame calls pass straight through to GL and the
 * platform functions.
 */
#include "demo/TPlatformHost.h"

#include "demo/EffectCatalogue.h"
#include "assets/EGL2Materials.h"
#include "platform/BitmapFont.h"
#include "platform/Overlay2D.h"
#include "platform/TimerOverlay.h"
#include "platform/Errors.h"
#include "platform/TEINKeyboardDevice.h"
#include "platform/Window.h"

#include <GL/gl.h>

void TPlatformHost::Init(const TWindowRequest& request)
{
    LoadGL();
    WindowInfo info;
    // GL calls follow window creation, which gives them a context. A failed window aborts the demo
    // with EDemoAbort.
    if (!CreateDemoWindow(info, request.width, request.height, request.depth, request.title, request.fullScreen)) {
        throw EDemoAbort("the window could not be created");
    }
    initialised_ = true;
    // One cleared frame is shown right away, so the window is not left showing stale contents
    // while the loading texture loads.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ::Present(CurrentWindow);
    CreateKeyboard(CurrentWindow.window, request.exclusive);
    LoadingTexture = LoadTexture(request.loadingScreen);
}

void TPlatformHost::DrawLoading()
{
    // Draws the same loading frame 51 times, each cleared to opaque black first and drawn as a 2D
    // overlay.
    for (int i = 0; i < 51; ++i) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        BeginOverlay();
        DrawTexture(LoadingTexture, 144.0f, 44.0f, 512.0f, 512.0f);
        EndOverlay();
        ::Present(CurrentWindow);
    }
}

bool TPlatformHost::LoadMusic(const std::string&)
{
    return false;
}

std::unique_ptr<TSEffect> TPlatformHost::CreateEffect(const std::string& name, const TSDemoCommand& tokens,
                                                      const TEffectTable& effects)
{
    return CreateCatalogueEffect(name, tokens, effects);
}

void TPlatformHost::StartUp(bool, float, float)
{
    // The arguments are ignored. The clock starts here, so Elapsed counts from the end of start-up
    // rather than from Init.
    CreateBitmapFont("Verdana", 14, true);
    timer_.Start();
}

float TPlatformHost::Elapsed()
{
    return timer_.Elapsed();
}

float TPlatformHost::FrameDelta() const
{
    return timer_.delta;
}

float TPlatformHost::MusicPosition()
{
    return 0.0f;
}

void TPlatformHost::UpdateSpectrum()
{
}

void TPlatformHost::ClearFrame(const TColor4& colour)
{
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void TPlatformHost::PollKeyboard()
{
    ::PollKeyboard();
}

bool TPlatformHost::EscapeDown() const
{
    return IsKeyDown(KeyEscape);
}

void TPlatformHost::DrawTimerOverlay(float demoTime, int32_t row)
{
    DrawTimerOverlayText(demoTime, row);
}

void TPlatformHost::Present()
{
    ::Present(CurrentWindow);
}

bool TPlatformHost::CloseRequested() const
{
    return ::CloseRequested();
}
