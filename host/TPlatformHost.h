#pragma once
// The demo's host on this machine: an SDL window with an OpenGL context, the
// keyboard, the clock, the music and the effect catalogue. It plays in real
// time, or offline at fixed time steps: capturing every frame to pictures or
// a video, or measuring how long each timeline entry takes to draw. Owned by
// the entry point for the whole run; main thread only.
#include "capture/TBenchmarkLog.h"
#include "demo/TDemoHost.h"
#include "capture/FrameEncoder.h"
#include "capture/TAsyncReadback.h"
#include "capture/TFrameQueue.h"
#include "audio/Music.h"
#include "audio/MusicEndClock.h"
#include "capture/ProgressBar.h"
#include "platform/TETimer.h"
#include "platform/TFramePacer.h"

#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct TRunOptions {
    std::string capturePath;     // offline capture to this folder or video
    bool benchmark = false;      // offline, measuring each entry
    std::string benchmarkPlot;   // benchmark: SVG plot of the frame times here
    int benchmarkPasses = 1;     // benchmark: passes over the frames, fastest kept
    int fps = 30;                // frames per demo second, offline
    std::optional<float> from;   // demo seconds to start at, offline
    std::optional<float> to;     // last demo second to render, offline
    int width = 0;               // picture size replacing the script's, offline
    int height = 0;
    bool loop = false;           // real time: start again at the end
    std::string preset;          // x264 preset of a video capture, empty: ours

    [[nodiscard]] bool Offline() const { return benchmark || !capturePath.empty(); }
};

class TPlatformHost : public TDemoHost {
public:
    explicit TPlatformHost(TRunOptions options = {});

    void Init(const TWindowRequest& request) override;
    [[nodiscard]] bool Initialised() const override { return initialised_; }
    void DrawLoading() override;
    bool LoadMusic(const std::string& fileName) override;
    std::unique_ptr<TSEffect> CreateEffect(const std::string& name, const TSDemoCommand& tokens,
                                           const TEffectTable& effects) override;
    void StartUp(bool music, float startTime, float speed, float expectedEnd) override;
    float Elapsed() override;
    [[nodiscard]] float FrameDelta() const override;
    float MusicPosition() override;
    void UpdateSpectrum() override;
    void ClearFrame(const TColor4& colour) override;
    void PollKeyboard() override;
    [[nodiscard]] bool EscapeDown() const override;
    void DrawTimerOverlay(float demoTime, int32_t row) override;
    void Present() override;
    [[nodiscard]] bool CloseRequested() const override;
    [[nodiscard]] bool Exhausted() const override;
    bool Rewind() override;
    void EntryStarting(size_t barIndex) override;
    void EntryRan(size_t barIndex) override;

    // Ends an offline run: finishes the video or pictures. False when the
    // encoder failed (the reason is on standard error).
    bool Finish();
    // The per-entry times of a benchmark run, as a table.
    [[nodiscard]] std::string BenchmarkReport(const std::vector<std::string>& entryLabels) const;
    // Writes the plot of a benchmark run to the path of the options; false
    // with the reason on standard error when it cannot.
    bool WriteBenchmarkPlot(const std::vector<std::string>& entryLabels) const;

    // Set from a signal handler: the run stops after the frame, offline or
    // in real time. InterruptSignal is that signal, 0 when none came.
    static void Interrupt(int signal);
    [[nodiscard]] static int InterruptSignal();

    int32_t LoadingTexture = -1;

private:
    // Demo seconds of offline frame k.
    [[nodiscard]] double OfflineDemoTime(int64_t frame) const;
    // GL errors are reported after loading and after each entry: in debug
    // builds and in offline runs.
    [[nodiscard]] bool CheckingGL() const;
    // Demo seconds an offline run renders up to; refuses a run with no end.
    [[nodiscard]] double OfflineEnd();
    [[noreturn]] void RefuseOfflineRun(const std::string& reason) const;
    void RefuseStartPastMusic(bool music) const;
    void RefuseBeyondGLLimits() const;
    // Waits for the music decoding on the worker and opens its stream.
    void AwaitMusic();
    void StartEncoder();
    void CaptureFrame();
    // Hands the oldest frame read back to the encoder's queue.
    void PassOldestFrame();

    TRunOptions options_;
    bool initialised_ = false;
    TETimer timer_;
    TMusicStream music_ = 0;
    std::string musicFile_;
    // The music being decoded on a worker while the effects load.
    std::future<TMusicDecodeResult> pendingMusic_;
    float lastElapsed_ = 0.0f;
    float startTime_ = 0.0f;
    float speed_ = 1.0f;
    float expectedEnd_ = -1.0f;
    TMusicEndClock musicEnd_{0.0f, 1.0f};
    std::optional<double> stopAfter_;  // offline: last demo second, when the host ends the run
    int64_t frame_ = 0;
    int passesRun_ = 1;  // benchmark passes begun
    std::optional<TFramePacer> pacer_;  // real time: frames no faster than shown
    std::unique_ptr<TFrameEncoder> encoder_;
    // Frames go back buffer -> pixel buffers -> queue -> encoder's pipe;
    // declared after the encoder, so they go first.
    std::unique_ptr<TAsyncReadback> readback_;
    std::unique_ptr<TFrameQueue> frameQueue_;
    std::unique_ptr<TProgressBar> progress_;
    bool encoderFailed_ = false;

    // Benchmark: when the frame and the running entry started, and what was
    // measured.
    std::chrono::steady_clock::time_point created_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point frameStart_;
    std::chrono::steady_clock::time_point entryStart_;
    TBenchmarkLog benchmark_;
    std::set<size_t> reportedGLErrors_;
};
