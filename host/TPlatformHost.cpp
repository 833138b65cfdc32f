#include "host/TPlatformHost.h"

#include "gl/EGL2Materials.h"
#include "demo/EffectCatalogue.h"
#include "gl/Billboards.h"
#include "gl/BitmapFont.h"
#include "platform/DisplayPacing.h"
#include "core/Errors.h"
#include "core/MessageBox.h"
#include "gl/Overlay2D.h"
#include "platform/PlatformOptions.h"
#include "gl/RampTextures.h"
#include "platform/TEINKeyboardDevice.h"
#include "gl/TimerOverlay.h"
#include "gl/TextureNames.h"
#include "platform/Window.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {
std::atomic<int> g_interruptSignal{0};

// Frames a second of a real-time run whose display does not say its rate.
constexpr int FallbackFrameRate = 60;

#ifdef NDEBUG
constexpr bool DebugBuild = false;
#else
constexpr bool DebugBuild = true;
#endif
}  // namespace

namespace {
double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

TPlatformHost::TPlatformHost(TRunOptions options) : options_(std::move(options))
{
    if (options_.fps <= 0) {
        options_.fps = 30;
    }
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
    const bool fullScreen = request.fullScreen && !options_.Offline();
    if (!options_.capturePath.empty()) {
        // Before rendering anything that ffmpeg would then refuse.
        if (const std::string problem = TFrameEncoder::SizeProblem(width, height); !problem.empty()) {
            RefuseOfflineRun("Cannot capture " + options_.capturePath + ": " + problem + ".");
        }
    }
    WindowInfo info;
    if (!CreateDemoWindow(info, request.width, request.height, request.depth, request.title, fullScreen,
                          options_.width, options_.height)) {
        throw EDemoAbort("the window could not be created");
    }
    // Names of textures made in an earlier context (an earlier run in this
    // process) mean nothing, or another picture, in this one.
    ForgetTextures();
    ForgetSpriteOutlines();
    ForgetRamps();
    (void)TakeNewTextureNames();
    if (options_.Offline()) {
        RefuseBeyondGLLimits();
    }
    initialised_ = true;
    if (!options_.Offline()) {
        // A frame nobody sees takes the rasteriser's time from the next one.
        SyncSwapsToDisplay();
        pacer_.emplace(1.0 / DisplayRefreshRate(CurrentWindow, FallbackFrameRate));
    }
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
    if (!options_.Offline()) {
        InitAudio();
    }
    AwaitMusic();
    musicFile_ = fileName;
    if (!std::filesystem::is_regular_file(fileName)) {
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
    expectedEnd_ = expectedEnd;
    musicEnd_ = TMusicEndClock(music ? MusicSeconds(music_) : 0.0f, speed);
    RefuseStartPastMusic(music);
    if (options_.Offline()) {
        StartEncoder();
    } else if (music) {
        PlayMusic(music_);
        SetMusicPosition(music_, startTime);
        ScaleMusicRate(music_, speed);
    }
    if (CheckingGL()) {
        // Errors of the load pass are not the first entry's.
        for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
            std::fprintf(stderr, "quorvane: GL error 0x%04x while loading\n", error);
        }
    }
    benchmark_.SetStartUp(MillisecondsSince(created_));
    timer_.Start();
}

void TPlatformHost::RefuseStartPastMusic(bool music) const
{
    const bool fromOption = options_.Offline() && options_.from;
    const float start = fromOption ? *options_.from : startTime_;
    const float length = MusicSeconds(music_);
    if (!music || start < length) {
        return;
    }
    // The music is the clock: it cannot start past its own end.
    char reason[200];
    std::snprintf(reason, sizeof reason, "%s %.3f s lies past the end of the music (%.3f s).",
                  fromOption ? "--from" : "STARTTIME", start, length);
    ShowFinalMessageBox("Music", reason);
    throw EDemoAbort(reason);
}

void TPlatformHost::RefuseBeyondGLLimits() const
{
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    if (DrawableWidth() <= viewport[0] && DrawableHeight() <= viewport[1]) {
        return;
    }
    RefuseOfflineRun("A " + std::to_string(DrawableWidth()) + "x" + std::to_string(DrawableHeight()) +
                     " picture is beyond what GL draws here (at most " + std::to_string(viewport[0]) + "x" +
                     std::to_string(viewport[1]) + ").");
}

double TPlatformHost::OfflineDemoTime(int64_t frame) const
{
    const double start = options_.from ? *options_.from : startTime_;
    return start + static_cast<double>(speed_) * static_cast<double>(frame) / options_.fps;
}

void TPlatformHost::RefuseOfflineRun(const std::string& reason) const
{
    ShowFinalMessageBox(options_.benchmark ? "Benchmark" : "Capture", reason);
    throw EDemoAbort(reason);
}

double TPlatformHost::OfflineEnd()
{
    if (options_.to) {
        stopAfter_ = *options_.to;
        return expectedEnd_ >= 0.0f ? std::min<double>(*options_.to, expectedEnd_) : *options_.to;
    }
    if (expectedEnd_ >= 0.0f) {
        return expectedEnd_;
    }
    // Past its music a demo with no end of its own shows nothing new.
    if (music_ != 0) {
        stopAfter_ = MusicSeconds(music_);
        return *stopAfter_;
    }
    RefuseOfflineRun("The demo has no end (no ENDTIME, no end of demotrack track 0, no music): "
                     "give --to SECONDS to say how much to render.");
}

void TPlatformHost::StartEncoder()
{
    const double start = options_.from ? *options_.from : startTime_;
    const double end = OfflineEnd();
    if (!(end >= start) || !(speed_ > 0.0f)) {
        char reason[160];
        std::snprintf(reason, sizeof reason, "Nothing to render: the run would start at %.3f s and end at %.3f s.",
                      start, end);
        RefuseOfflineRun(reason);
    }
    // A year of frames at 30 a second is a typo in --from or --to, not a
    // demo; the count must also fit its integer.
    constexpr double MaxFrames = 1.0e9;
    const double frames = std::floor((end - start) * options_.fps / speed_) + 1.0;
    if (!(frames <= MaxFrames)) {
        char reason[200];
        std::snprintf(reason, sizeof reason,
                      "The run from %.3g s to %.3g s would render %.3g frames, more than %.0f: give --from and --to.",
                      start, end, frames, MaxFrames);
        RefuseOfflineRun(reason);
    }
    const auto total = static_cast<int64_t>(frames);
    progress_ = std::make_unique<TProgressBar>(total);
    if (options_.capturePath.empty()) {
        return;
    }
    TEncoderSettings settings;
    settings.path = options_.capturePath;
    settings.width = DrawableWidth();
    settings.height = DrawableHeight();
    settings.fps = options_.fps;
    if (!options_.preset.empty()) {
        settings.preset = options_.preset;
    }
    if (music_ != 0) {
        settings.musicFile = musicFile_;
        settings.musicStartSeconds = start;
        settings.musicRate = speed_;
        settings.musicSampleRate = MusicSampleRate(music_);
    }
    std::string error;
    encoder_ = TFrameEncoder::Start(settings, error);
    if (!encoder_) {
        ShowFinalMessageBox("Capture", error);
        throw EDemoAbort(error);
    }
    // Two reads in flight and three frames queued: the rasteriser, the copy
    // and ffmpeg each work on a different frame.
    readback_ = std::make_unique<TAsyncReadback>(settings.width, settings.height, 2);
    const size_t frameBytes = static_cast<size_t>(settings.width) * static_cast<size_t>(settings.height) * 3;
    frameQueue_ = std::make_unique<TFrameQueue>(
        frameBytes, 3, [encoder = encoder_.get()](const uint8_t* rgb) { return encoder->WriteFrame(rgb); });
}

float TPlatformHost::Elapsed()
{
    if (options_.Offline()) {
        // The demo object adds the start time and applies the speed itself.
        const double start = options_.from ? *options_.from : startTime_;
        const double offset = speed_ != 0.0f ? (start - startTime_) / speed_ : 0.0;
        return static_cast<float>(offset + static_cast<double>(frame_) / options_.fps);
    }
    lastElapsed_ = timer_.Elapsed();
    return lastElapsed_;
}

float TPlatformHost::FrameDelta() const
{
    return options_.Offline() ? 1.0f / static_cast<float>(options_.fps) : timer_.delta;
}

float TPlatformHost::MusicPosition()
{
    if (options_.Offline()) {
        return static_cast<float>(OfflineDemoTime(frame_));
    }
    if (music_ == 0) {
        // The music promised at LOADMUSIC failed to decode: the timer drives.
        return lastElapsed_ * speed_ + startTime_;
    }
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return musicEnd_.Read(::MusicPosition(music_), now);
}

void TPlatformHost::UpdateSpectrum()
{
    if (options_.Offline()) {
        GetSpectrumAt(music_, OfflineDemoTime(frame_));
    } else if (musicEnd_.Ended()) {
        std::fill(std::begin(Spectrum), std::end(Spectrum), 0.0f);
    } else {
        GetSpectrum(music_);
    }
}

void TPlatformHost::ClearFrame(const TColor4& colour)
{
    if (options_.benchmark) {
        glFinish();
        frameStart_ = std::chrono::steady_clock::now();
        benchmark_.BeginFrame(OfflineDemoTime(frame_));
    }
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

void TPlatformHost::EntryStarting(size_t)
{
    if (options_.benchmark) {
        // The work queued before the entry is not its own.
        glFinish();
        entryStart_ = std::chrono::steady_clock::now();
    }
}

void TPlatformHost::EntryRan(size_t barIndex)
{
    if (options_.benchmark) {
        glFinish();
        benchmark_.AddEntry(barIndex, MillisecondsSince(entryStart_));
    }
    if (CheckingGL()) {
        // Names the entry after which GL first complains.
        for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
            if (reportedGLErrors_.insert(barIndex).second) {
                std::fprintf(stderr, "quorvane: GL error 0x%04x after timeline entry %zu\n", error, barIndex);
            }
        }
    }
}

bool TPlatformHost::CheckingGL() const
{
    // Asking GL for errors can stall a real-time frame on some drivers;
    // offline runs can afford it.
    return DebugBuild || options_.Offline();
}

void TPlatformHost::CaptureFrame()
{
    ClearLetterboxBars();
    if (readback_->Full()) {
        PassOldestFrame();
    }
    readback_->Start();
}

void TPlatformHost::PassOldestFrame()
{
    uint8_t* rgb = frameQueue_->Acquire();
    if (!readback_->TakeOldest(rgb)) {
        std::fprintf(stderr, "quorvane: a captured frame could not be read back\n");
        encoderFailed_ = true;
    }
    frameQueue_->Submit();
    encoderFailed_ = encoderFailed_ || frameQueue_->Failed();
}

void TPlatformHost::Present()
{
    if (encoder_) {
        CaptureFrame();
    }
    if (options_.benchmark) {
        glFinish();
        benchmark_.EndFrame(MillisecondsSince(frameStart_));
    }
    ::Present(CurrentWindow);
    if (options_.Offline()) {
        ++frame_;
        progress_->Update(frame_);
    } else if (pacer_) {
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        std::this_thread::sleep_for(std::chrono::duration<double>(pacer_->WaitAfter(now)));
    }
}

bool TPlatformHost::CloseRequested() const
{
    return ::CloseRequested();
}

bool TPlatformHost::Exhausted() const
{
    if (g_interruptSignal != 0) {
        return true;
    }
    if (!options_.Offline()) {
        return false;
    }
    if (encoderFailed_) {
        return true;
    }
    return stopAfter_ && OfflineDemoTime(frame_) > *stopAfter_ + 1e-9;
}

bool TPlatformHost::Rewind()
{
    if (g_interruptSignal != 0) {
        return false;
    }
    if (options_.Offline()) {
        // A benchmark of several passes renders the same frames again.
        if (!options_.benchmark || !options_.capturePath.empty() || encoderFailed_ ||
            passesRun_ >= options_.benchmarkPasses) {
            return false;
        }
        ++passesRun_;
        frame_ = 0;
        benchmark_.NextPass();
        return true;
    }
    if (!options_.loop) {
        return false;
    }
    if (music_ != 0) {
        SetMusicPosition(music_, startTime_);
    }
    musicEnd_.Reset();
    timer_.Start();
    return true;
}

bool TPlatformHost::Finish()
{
    if (progress_) {
        progress_->Finish(frame_);
    }
    if (readback_) {
        while (readback_->Pending() > 0) {
            PassOldestFrame();
        }
        encoderFailed_ = !frameQueue_->Drain() || encoderFailed_;
        frameQueue_.reset();
        readback_.reset();
    }
    bool ok = !encoderFailed_;
    if (encoder_) {
        ok = encoder_->Finish() && ok;
        encoder_.reset();
    }
    if (!ok) {
        std::fprintf(stderr, "quorvane: the encoder did not finish %s\n", options_.capturePath.c_str());
    }
    return ok;
}

std::string TPlatformHost::BenchmarkReport(const std::vector<std::string>& entryLabels) const
{
    return benchmark_.Report(entryLabels);
}

bool TPlatformHost::WriteBenchmarkPlot(const std::vector<std::string>& entryLabels) const
{
    if (options_.benchmarkPlot.empty()) {
        return true;
    }
    std::FILE* file = std::fopen(options_.benchmarkPlot.c_str(), "wb");
    const std::string svg = benchmark_.Plot(entryLabels);
    const bool written = file && std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
    const bool closed = file && std::fclose(file) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "quorvane: cannot write the plot %s\n", options_.benchmarkPlot.c_str());
    }
    return written && closed;
}
