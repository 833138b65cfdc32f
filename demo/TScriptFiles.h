#pragma once
// The dry pass: runs a script through the reader with a host that opens no
// window, plays nothing and builds no effect, and lists every file the demo
// would read (the script, the demotrack, the keyed tracks' files that exist,
// the loading picture, the music and each effect's pictures and models,
// named or fixed) with the script line that reads it. A release copies
// exactly these files. The reader's DATADIR changes the working folder as in
// a real run. Main thread only.
#include "demo/TDemoHost.h"

#include <functional>
#include <string>
#include <vector>

struct TScriptFile {
    std::string path;  // absolute, lexically normal
    int line = 0;      // the script line that reads it; 0 for the script itself
};

class TScriptFilesHost : public TDemoHost {
public:
    // line tells the script line being executed (or, in the load pass, the
    // effect's LOAD line).
    explicit TScriptFilesHost(std::function<int()> line);

    void Init(const TWindowRequest& request) override;
    [[nodiscard]] bool Initialised() const override { return initialised_; }
    void DrawLoading() override {}
    bool LoadMusic(const std::string& fileName) override;
    std::unique_ptr<TSEffect> CreateEffect(const std::string& name, const TSDemoCommand& tokens,
                                           const TEffectTable& effects) override;
    void StartUp(bool, float, float, float) override {}
    float Elapsed() override { return 0.0f; }
    [[nodiscard]] float FrameDelta() const override { return 0.0f; }
    float MusicPosition() override { return 0.0f; }
    void UpdateSpectrum() override {}
    void ClearFrame(const TColor4&) override {}
    void PollKeyboard() override {}
    [[nodiscard]] bool EscapeDown() const override { return true; }
    void DrawTimerOverlay(float, int32_t) override {}
    void Present() override {}
    [[nodiscard]] bool CloseRequested() const override { return true; }

    // A file the demo reads, relative to the working folder of the moment.
    void Note(const std::string& path);
    // Each file once, at the first line that reads it, in reading order.
    [[nodiscard]] const std::vector<TScriptFile>& Files() const { return files_; }

private:
    std::function<int()> line_;
    bool initialised_ = false;
    std::vector<TScriptFile> files_;
};

// The files the script reads, the script first. Throws EQuorvaneError with
// the script line when the script is wrong or a file it reads is missing
// (the first missing one in reading order). The working folder is where
// the script's DATADIR left it.
[[nodiscard]] std::vector<TScriptFile> ListScriptFiles(const std::string& scriptName);
