#pragma once
// The demo's host on this machine: an SDL window with an OpenGL context, the
// keyboard, the wall clock, the music and the effect catalogue. Owned by the
// entry point for the whole run; main thread only.
#include "demo/TDemoHost.h"
#include "platform/TETimer.h"

class TPlatformHost : public TDemoHost {
public:
    void Init(const TWindowRequest& request) override;
    [[nodiscard]] bool Initialised() const override { return initialised_; }
    void DrawLoading() override;
    bool LoadMusic(const std::string& fileName) override;
    std::unique_ptr<TSEffect> CreateEffect(const std::string& name, const TSDemoCommand& tokens,
                                           const TEffectTable& effects) override;
    void StartUp(bool music, float startTime, float speed) override;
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

    int32_t LoadingTexture = -1;

private:
    bool initialised_ = false;
    TETimer timer_;
};
