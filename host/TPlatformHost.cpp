#include "host/TPlatformHost.h"

#include "core/Errors.h"
#include "core/MessageBox.h"
#include "demo/EffectCatalogue.h"
#include "gl/Billboards.h"
#include "gl/BitmapFont.h"
#include "gl/EGL2Materials.h"
#include "gl/Overlay2D.h"
#include "gl/RampTextures.h"
#include "gl/TextureNames.h"
#include "gl/TimerOverlay.h"
#include "host/TBenchmarkProbe.h"
#include "host/TEncoderSink.h"
#include "host/TOfflineClock.h"
#include "host/TRealTimeClock.h"
#include "platform/PlatformOptions.h"
#include "platform/TEINKeyboardDevice.h"
#include "platform/Window.h"

#include <GL/gl.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

namespace {
std::atomic<int> g_interruptSignal{0};

#ifdef NDEBUG
constexpr bool DebugBuild = false;
#else
constexpr bool DebugBuild = true;
#endif

TRunOptions WithDefaults(TRunOptions options)
{
    if (options.fps <= 0) {
        options.fps = 30;
    }
    return options;
}

// The one place that looks at what kind of run this is.
THostParts ChooseParts(const TRunOptions& options)
{
    THostParts parts;
    const std::string caption = options.benchmark ? "Benchmark" : "Capture";
    if (!options.Offline()) {
        parts.clock = std::make_unique<TRealTimeClock>(options.loop);
        parts.sink = std::make_unique<TFrameSink>();
        parts.probe = std::make_unique<TFrameProbe>();
        return parts;
    }
    // A benchmark of several passes renders the same frames again; a capture
    // writes them once.
    const int passes = options.benchmark && options.capturePath.empty() ? options.benchmarkPasses : 1;
    auto clock = std::make_unique<TOfflineClock>(TOfflineRange{options.fps, options.from, options.to, passes, caption});
    if (options.capturePath.empty()) {
        parts.sink = std::make_unique<TFrameSink>();
    } else {
        parts.sink =
            std::make_unique<TEncoderSink>(TCaptureTarget{options.capturePath, options.fps, options.preset, caption});
    }
    if (options.benchmark) {
        parts.probe = std::make_unique<TBenchmarkProbe>(*clock, options.benchmarkPlot, options.benchmarkWindow);
    } else {
        parts.probe = std::make_unique<TFrameProbe>();
    }
    parts.clock = std::move(clock);
    return parts;
}
}  // namespace

TPlatformHost::TPlatformHost(TRunOptions options)
    : options_(WithDefaults(std::move(options))),
      parts_(ChooseParts(options_)),
      clock_(*parts_.clock),
      sink_(*parts_.sink),
      probe_(*parts_.probe)
{
}

TPlatformHost::TPlatformHost(TDemoClock& clock, TFrameProbe& probe)
    : parts_{nullptr, std::make_unique<TFrameSink>(), nullptr}, clock_(clock), sink_(*parts_.sink), probe_(probe)
{
}

void TPlatformHost::Interrupt(int signal)
{
    g_interruptSignal = signal;
}

int TPlatformHost::InterruptSignal()
{
    return g_interruptSignal;
}

void TPlatformHost::Init(const TWindowRequest& request)
{
    LoadGL();
    // The layout stays the script's; --size only changes the picture it is
    // scaled into.
    const int width = options_.width > 0 ? options_.width : request.width;
    const int height = options_.height > 0 ? options_.height : request.height;
    const bool fullScreen = options_.fullScreen.value_or(request.fullScreen) && !clock_.Offline();
    sink_.CheckSize(width, height);
    WindowInfo info;
    if (!CreateDemoWindow(info, request.width, request.height, request.depth, request.title, fullScreen, options_.width,
                          options_.height)) {
        throw EDemoAbort("the window could not be created");
    }
    // Names of textures made in an earlier context (an earlier run in this
    // process) mean nothing, or another picture, in this one.
    ForgetTextures();
    ForgetSpriteOutlines();
    ForgetRamps();
    (void)TakeNewTextureNames();
    clock_.WindowOpened();
    initialised_ = true;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ::Present(CurrentWindow);
    CreateKeyboard(CurrentWindow.window, request.exclusive);
    LoadingTexture = LoadTexture(request.loadingScreen);
}

void TPlatformHost::DrawLoading()
{
    // A window shows the picture through 51 presents; without one nobody
    // sees it, and one present is all it takes.
    const int presents = PlatformOptions().headless ? 1 : 51;
    for (int i = 0; i < presents; ++i) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        BeginOverlay();
        DrawTexture(LoadingTexture, 144.0f, 44.0f, 512.0f, 512.0f);
        EndOverlay();
        ::Present(CurrentWindow);
    }
}

bool TPlatformHost::LoadMusic(const std::string& fileName)
{
    clock_.OpenAudio();
    AwaitMusic();
    musicFile_ = fileName;
    // A name the system cannot look up (too long, a folder without access)
    // is for OpenMusic to report, not an exception.
    std::error_code lookup;
    if (!std::filesystem::is_regular_file(fileName, lookup)) {
        music_ = OpenMusic(fileName);  // says at once what is wrong
        // A file that cannot be played leaves the timer as the clock.
        return music_ != 0;
    }
    // Decoding takes as long as loading the effects: both at once.
    pendingMusic_ = std::async(std::launch::async, DecodeMusicFile, fileName);
    return true;
}

void TPlatformHost::AwaitMusic()
{
    if (pendingMusic_.valid()) {
        // A file that cannot be played leaves the timer as the clock.
        music_ = AddDecodedMusic(pendingMusic_.get(), musicFile_);
    }
}

std::unique_ptr<TSEffect> TPlatformHost::CreateEffect(const std::string& name, const TSDemoCommand& tokens,
                                                      const TEffectTable& effects)
{
    return CreateCatalogueEffect(name, tokens, effects);
}

void TPlatformHost::StartUp(bool musicLoaded, float startTime, float speed, float expectedEnd)
{
    AwaitMusic();
    // Music that failed to decode on the worker leaves the timer as clock.
    const bool music = musicLoaded && music_ != 0;
    CreateBitmapFont("Verdana", 14, true);
    startTime_ = startTime;
    speed_ = speed;
    RefuseStartPastMusic(music);
    clock_.Start(TClockStart{music_, music, startTime, speed, expectedEnd});
    const double firstFrame = clock_.From().value_or(startTime);
    sink_.Start(TSinkStart{DrawableWidth(), DrawableHeight(), music_, musicFile_, firstFrame, speed});
    ReportLoadingGLErrors();
    probe_.StartedUp();
}

void TPlatformHost::RefuseStartPastMusic(bool music) const
{
    const std::optional<float> from = clock_.From();
    const float start = from.value_or(startTime_);
    const float length = MusicSeconds(music_);
    if (!music || start < length) {
        return;
    }
    // The music is the clock: it cannot start past its own end.
    char reason[200];
    std::snprintf(reason, sizeof reason, "%s %.3f s lies past the end of the music (%.3f s).",
                  from ? "--from" : "STARTTIME", start, length);
    ShowFinalMessageBox("Music", reason);
    throw EDemoAbort(reason);
}

void TPlatformHost::ClearFrame(const TColor4& colour)
{
    probe_.FrameBegins();
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void TPlatformHost::PollKeyboard()
{
    ::PollKeyboard();
    probe_.KeyboardPolled();
}

bool TPlatformHost::EscapeDown() const
{
    return IsKeyDown(KeyEscape);
}

void TPlatformHost::DrawTimerOverlay(float demoTime, int32_t row)
{
    DrawTimerOverlayText(demoTime, row);
}

void TPlatformHost::EntryRan(size_t barIndex)
{
    probe_.EntryRan(barIndex);
    ReportEntryGLErrors(barIndex);
}

bool TPlatformHost::CheckingGL() const
{
    // Asking GL for errors can stall a real-time frame on some drivers;
    // offline runs can afford it.
    return DebugBuild || clock_.Offline();
}

void TPlatformHost::ReportLoadingGLErrors()
{
    if (!CheckingGL()) {
        return;
    }
    // Errors of the load pass are not the first entry's.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        std::fprintf(stderr, "quorvane: GL error 0x%04x while loading\n", error);
    }
}

void TPlatformHost::ReportEntryGLErrors(size_t barIndex)
{
    if (!CheckingGL()) {
        return;
    }
    // Names the entry after which GL first complains.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (reportedGLErrors_.insert(barIndex).second) {
            std::fprintf(stderr, "quorvane: GL error 0x%04x after timeline entry %zu\n", error, barIndex);
        }
    }
}

void TPlatformHost::Present()
{
    sink_.TakeFrame();
    probe_.FrameEnds();
    ::Present(CurrentWindow);
    clock_.FramePresented();
}

bool TPlatformHost::CloseRequested() const
{
    return ::CloseRequested();
}

bool TPlatformHost::Exhausted() const
{
    return g_interruptSignal != 0 || sink_.Failed() || clock_.Exhausted();
}

bool TPlatformHost::Rewind()
{
    if (g_interruptSignal != 0 || sink_.Failed() || !clock_.Rewind()) {
        return false;
    }
    probe_.NextPass();
    return true;
}

bool TPlatformHost::Finish()
{
    clock_.Finish();
    return sink_.Finish();
}

std::string TPlatformHost::BenchmarkReport(const std::vector<std::string>& entryLabels) const
{
    return probe_.Report(entryLabels);
}

bool TPlatformHost::WriteBenchmarkPlot(const std::vector<std::string>& entryLabels) const
{
    return probe_.WritePlot(entryLabels);
}
