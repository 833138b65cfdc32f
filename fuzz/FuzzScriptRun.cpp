// Whole scripts run in a real offscreen GL context: the fuzz bytes pick script
// lines from every command with values from the edges (0, -1, the int32
// limits, huge, NaN, 1e38, ...) and effects from the whole catalogue; then the
// load pass and a few frames at edge times. Anything but an orderly error
// (EQuorvaneError) escaping, or a signal, is a finding.
//
// The window and the font are made once; each input gets a fresh demo object
// and, afterwards, the registry and the GL textures it made are dropped so a
// long run does not grow. Models and textures are found when QV_FUZZ_DATA
// names a folder with the production's data (tools/run-fuzz sets it).
#include "FuzzSupport.h"
#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "demo/TSDemo.h"
#include "demo/TScriptReader.h"
#include "gl/BitmapFont.h"
#include "gl/EGL2Materials.h"
#include "gl/Overlay2D.h"
#include "gl/TimerOverlay.h"
#include "platform/Window.h"

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr const char* EdgeValues[] = {
    "0",           "-1",   "1",     "2",      "3",      "7",      "255",        "256",
    "4096",        "4097", "16384", "65535",  "100000", "100001", "2147483647", "-2147483648",
    "99999999999", "1e38", "-1e38", "3.4e38", "1e-38",  "0.5",    "-0.0",       "NaN",
    "nan",         "inf",  "1e39",  "",       "120",    "50",     "1000",       "-100000",
};

// Text arguments: file names the effects may ask for, and nonsense.
constexpr const char* Words[] = {"",  "none.jpg", "forceback", "respawn",   "x.3ds",     "/",
                                 ".", "a b",      "$m",        "flare.jpg", "flower.3ds"};

constexpr float FrameTimes[] = {0.0f, 0.1f, 0.5f, 1.0f, 4.0f, 30.0f, 1.0e6f, -1.0f, 1.0e38f, 0.25f};

// The fuzz bytes as a stream of choices; past the end every choice is 0.
class TChoices {
public:
    TChoices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool More() const { return pos_ < size_; }
    size_t Pick(size_t count) { return (pos_ < size_ ? data_[pos_++] : 0) % count; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

std::string ScriptLine(TChoices& choices)
{
    const std::span<const TScriptKeyword> keywords = TScriptReader::Keywords();
    const TScriptKeyword& word = keywords[choices.Pick(keywords.size())];
    std::string line = word.keyword;
    if (word.arguments == TScriptArguments::Effect) {
        const auto catalogue = EffectCatalogue();
        line += std::string(" ") + catalogue[choices.Pick(catalogue.size())].name;
        line += " " + std::to_string(choices.Pick(6));  // effect number
        line += " " + std::to_string(choices.Pick(6));  // a pixelize source
        return line;
    }
    const bool text = word.arguments == TScriptArguments::Name;
    const size_t count = choices.Pick(6);
    for (size_t i = 0; i < count; ++i) {
        line += " ";
        line += text ? Words[choices.Pick(std::size(Words))] : EdgeValues[choices.Pick(std::size(EdgeValues))];
    }
    return line;
}

// The host: one offscreen window for the whole run, the real catalogue, a
// clock the fuzz bytes set, no music (its decoder has a target of its own).
class TFuzzHost : public TDemoHost {
public:
    void Init(const TWindowRequest&) override { initialised_ = true; }
    [[nodiscard]] bool Initialised() const override { return initialised_; }
    void DrawLoading() override {}
    bool LoadMusic(const std::string&) override { return false; }
    std::unique_ptr<TSEffect> CreateEffect(const std::string& name, const TSDemoCommand& tokens,
                                           const TEffectTable& effects) override
    {
        return CreateCatalogueEffect(name, tokens, effects);
    }
    void StartUp(bool, float, float, float) override {}
    float Elapsed() override { return time; }
    [[nodiscard]] float FrameDelta() const override { return 1.0f / 30.0f; }
    float MusicPosition() override { return time; }
    void UpdateSpectrum() override {}
    void ClearFrame(const TColor4& colour) override
    {
        glClearColor(colour.r, colour.g, colour.b, colour.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void PollKeyboard() override {}
    [[nodiscard]] bool EscapeDown() const override { return false; }
    void DrawTimerOverlay(float demoTime, int32_t row) override { DrawTimerOverlayText(demoTime, row); }
    void Present() override { glFlush(); }
    [[nodiscard]] bool CloseRequested() const override { return false; }

    float time = 0.0f;

private:
    bool initialised_ = false;
};

struct TFuzzWorld {
    std::string home;        // where libFuzzer reads its corpus from
    std::string dataFolder;  // where each input runs
    std::string demotrack;   // absolute path of an 8-track, 64-row demotrack
    GLuint firstFreeTexture = 0;
};

const TFuzzWorld& World()
{
    static const TFuzzWorld world = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SilenceMessageBoxes();
        TFuzzWorld w;
        w.home = std::filesystem::current_path().string();
        const char* data = std::getenv("QV_FUZZ_DATA");
        w.dataFolder = data ? data : w.home;
        if (chdir(w.dataFolder.c_str()) != 0) {
            std::abort();  // a wrong folder would make a quiet, useless run
        }
        w.demotrack =
            (std::filesystem::temp_directory_path() / ("qv-fuzz-" + std::to_string(getpid()) + ".trk")).string();
        std::ofstream out(w.demotrack, std::ios::binary);
        const int32_t header[2] = {8, 64};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        std::string rows(8 * 64, '\0');
        for (size_t i = 0; i < rows.size(); i += 3) {
            rows[i] = static_cast<char>(1 + i % 5);
        }
        out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
        out.close();
        WindowInfo info;
        if (!CreateDemoWindow(info, 64, 48, 32, "fuzz", false)) {
            std::abort();
        }
        CreateBitmapFont("Verdana", 14, true);
        glGenTextures(1, &w.firstFreeTexture);
        glDeleteTextures(1, &w.firstFreeTexture);
        return w;
    }();
    return world;
}

// Textures are never deleted by the demo (it ends with the process); here
// every input's textures go, with the registry that named them.
void DropTextures(GLuint firstFree)
{
    ClearTextureRegistryForTests();
    GLuint next = 0;
    glGenTextures(1, &next);
    for (GLuint name = firstFree; name <= next; ++name) {
        glDeleteTextures(1, &name);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TFuzzWorld& world = World();
    if (chdir(world.dataFolder.c_str()) != 0) {
        return 0;
    }
    TChoices choices(data, size);
    std::string script = "INIT\nTRACKER " + world.demotrack + "\nBPM 120\n";
    for (int line = 0; line < 48 && choices.More(); ++line) {
        script += ScriptLine(choices) + "\n";
    }
    RestoreInitialGLState();
    RunAllowingReaderErrors([&] {
        TFuzzHost host;
        TSDemo demo(host);
        demo.EchoWarnings = false;
        demo.ExecuteScriptText(script);
        demo.FinishStartUp();
        for (int frame = 0; frame < 3 && !QuitRequested; ++frame) {
            host.time = FrameTimes[choices.Pick(std::size(FrameTimes))];
            demo.Frame();
        }
    });
    DropTextures(world.firstFreeTexture);
    // libFuzzer's relative corpus paths are read from where it started.
    if (chdir(world.home.c_str()) != 0) {
        return 0;
    }
    return 0;
}
