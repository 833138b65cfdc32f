#pragma once
// A stand-in host for the demo object: no window, no sound. Time is whatever
// the test sets; every effect name of the catalogue builds a recording effect.
#include "demo/TDemoHost.h"

#include <string>
#include <vector>

// An effect that remembers what the frame loop gave it.
class TRecordingEffect : public TSEffect {
public:
    void Render(const TInputArray& inputs) override;
    [[nodiscard]] int MaxExtraPasses() const override { return extraPasses; }

    std::vector<TInputArray> rendered;            // inputs of each Render call
    std::vector<float> barTimes;                  // BarTime at each Render call
    std::vector<std::string>* drawLog = nullptr;  // shared order log
    std::string label;
    int triggersTaken[TriggerCount] = {};
    int extraPasses = 0;
};

class TFakeHost : public TDemoHost {
public:
    void Init(const TWindowRequest& request) override;
    [[nodiscard]] bool Initialised() const override { return initialised; }
    void DrawLoading() override { ++loadingDraws; }
    bool LoadMusic(const std::string& fileName) override;
    std::unique_ptr<TSEffect> CreateEffect(const std::string& name, const TSDemoCommand& tokens,
                                           const TEffectTable& effects) override;
    void StartUp(bool music, float startTime, float speed, float expectedEnd) override;
    float Elapsed() override
    {
        const float now = elapsed;
        elapsed += step;
        return now;
    }
    [[nodiscard]] float FrameDelta() const override { return frameDelta; }
    float MusicPosition() override { return musicPosition; }
    void UpdateSpectrum() override {}
    void ClearFrame(const TColor4&) override { ++frames; }
    void PollKeyboard() override {}
    [[nodiscard]] bool EscapeDown() const override { return escape; }
    void DrawTimerOverlay(float, int32_t row) override { overlayRows.push_back(row); }
    void Present() override {}
    [[nodiscard]] bool CloseRequested() const override { return closeRequested; }
    bool Rewind() override
    {
        if (rewindsLeft == 0) {
            return false;
        }
        --rewindsLeft;
        elapsed = 0.0f;
        return true;
    }

    bool initialised = false;
    TWindowRequest window;
    int loadingDraws = 0;
    bool musicOpens = true;
    std::vector<std::string> musicFiles;
    bool startedMusic = false;
    float startedAt = 0.0f;
    float startedSpeed = 0.0f;
    float expectedEnd = 0.0f;
    float elapsed = 0.0f;
    float step = 0.0f;    // added to elapsed after each reading
    int rewindsLeft = 0;  // passes the host will still start again
    float frameDelta = 0.01f;
    float musicPosition = 0.0f;
    bool escape = false;
    bool closeRequested = false;
    int frames = 0;
    std::vector<int32_t> overlayRows;
    std::vector<std::string> drawLog;
    int extraPasses = 0;  // PASS lines each effect made here takes
};
