#pragma once
// The demo's host on this machine: an SDL window with an OpenGL context, the
// keyboard, the music and the effect catalogue. Three parts, chosen once
// from the run options, do what differs between runs: the clock (the music
// in real time, or fixed steps offline), the frame sink (none, or a capture
// to pictures or a video) and the probe (none, or a benchmark measuring how
// long each timeline entry takes to draw). Owned by the entry point for the
// whole run; main thread only.
#include "audio/Music.h"
#include "demo/TDemoHost.h"
#include "host/TDemoClock.h"
#include "host/TFrameProbe.h"
#include "host/TFrameSink.h"

#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct TRunOptions {
    std::string capturePath;    // offline capture to this folder or video
    bool benchmark = false;     // offline, measuring each entry
    std::string benchmarkPlot;  // benchmark: SVG plot of the frame times here
    int benchmarkPasses = 1;    // benchmark: passes over the frames, fastest kept
    int benchmarkWindow = 0;    // benchmark: seconds of the window table; 0: none
    int fps = 30;               // frames per demo second, offline
    std::optional<float> from;  // demo seconds to start at, offline
    std::optional<float> to;    // last demo second to render, offline
    int width = 0;              // picture size replacing the script's, offline
    int height = 0;
    bool loop = false;  // real time: start again at the end
    // Full screen or a window whatever the script's FULLSCREEN says; unset:
    // as the script says. Real time only: offline runs have no screen.
    std::optional<bool> fullScreen;
    std::string preset;  // x264 preset of a video capture, empty: ours

    [[nodiscard]] bool Offline() const { return benchmark || !capturePath.empty(); }
};

// What a host is made of besides the window: chosen from the run options.
struct THostParts {
    std::unique_ptr<TDemoClock> clock;
    std::unique_ptr<TFrameSink> sink;
    std::unique_ptr<TFrameProbe> probe;  // after the clock, which a benchmark's probe reads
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
    float Elapsed() override { return clock_.Elapsed(); }
    [[nodiscard]] float FrameDelta() const override { return clock_.FrameDelta(); }
    float MusicPosition() override { return clock_.MusicPosition(); }
    void UpdateSpectrum() override { clock_.UpdateSpectrum(); }
    void ClearFrame(const TColor4& colour) override;
    void PollKeyboard() override;
    [[nodiscard]] bool EscapeDown() const override;
    void DrawTimerOverlay(float demoTime, int32_t row) override;
    void Present() override;
    [[nodiscard]] bool CloseRequested() const override;
    [[nodiscard]] bool Exhausted() const override;
    bool Rewind() override;
    void EntryStarting(size_t barIndex) override { probe_.EntryStarting(barIndex); }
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

protected:
    // A host in real time whose clock and probe belong to a derived host,
    // which made them before this one and keeps them longer; no frame sink.
    TPlatformHost(TDemoClock& clock, TFrameProbe& probe);

private:
    // GL errors are reported after loading and after each entry: in debug
    // builds and in offline runs.
    [[nodiscard]] bool CheckingGL() const;
    void ReportLoadingGLErrors();
    void ReportEntryGLErrors(size_t barIndex);
    void RefuseStartPastMusic(bool music) const;
    // Waits for the music decoding on the worker and opens its stream.
    void AwaitMusic();

    TRunOptions options_;
    THostParts parts_;  // the parts this host chose itself
    TDemoClock& clock_;
    TFrameSink& sink_;
    TFrameProbe& probe_;
    bool initialised_ = false;
    TMusicStream music_ = 0;
    std::string musicFile_;
    // The music being decoded on a worker while the effects load.
    std::future<TMusicDecodeResult> pendingMusic_;
    float startTime_ = 0.0f;
    float speed_ = 1.0f;
    std::set<size_t> reportedGLErrors_;
};
