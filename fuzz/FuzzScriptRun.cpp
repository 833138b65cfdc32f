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
#include "support/Demotracks.h"

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Pieces of shader text: the fuzz bytes join some of them into the file that
// shader effects (A and PASS) load, valid and broken alike. No piece loops
// without end: a frame must end for the run to go on.
constexpr const char* ShaderPieces[] = {
    "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n{\n",
    "    fragColor = vec4(fragCoord / iResolution.xy, sin(iTime), 1.0);\n",
    "    fragColor = texture(iChannel0, fragCoord / iResolution.xy) * qInput[3];\n",
    "    fragColor += texture(iChannel1, vec2(qRow, 0.0)) + vec4(qTrigger[7]) + texture(iChannel2, vec2(0.5));\n",
    "    for (int i = 0; i < min(iFrame, 8); ++i) { fragColor *= 0.9; }\n",
    "    fragColor /= vec4(iTimeDelta * 0.0) + iChannelResolution[3].x + qDemoTime;\n",
    "}\n",
    "#version 100\n",
    "    undeclared = 1;\n",
    "\x01",
    "{",
    "mainImage",
    "uniform float iTime;\n",
    "#line 99999999999\n",
    "#error stop\n",
    "\xff\xfe",
    "void main() {}\n",
};
// The file names of the generated shaders, and a fixed valid one.
constexpr const char* ShaderWords[] = {"fuzz-a.frag", "fuzz-b.frag", "fuzz-ok.frag", "fuzz-none.frag"};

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

std::string ScriptLine(TChoices& choices, const std::string& shaderFolder)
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
        if (text) {
            const size_t pick = choices.Pick(std::size(Words) + std::size(ShaderWords));
            line += pick < std::size(Words) ? Words[pick] : shaderFolder + "/" + ShaderWords[pick - std::size(Words)];
        } else {
            line += EdgeValues[choices.Pick(std::size(EdgeValues))];
        }
    }
    return line;
}

std::string ShaderText(TChoices& choices)
{
    std::string text;
    const size_t count = choices.Pick(10);
    for (size_t i = 0; i < count; ++i) {
        text += ShaderPieces[choices.Pick(std::size(ShaderPieces))];
    }
    return text;
}

void WriteShader(const std::string& folder, const char* name, const std::string& text)
{
    std::ofstream(folder + "/" + name, std::ios::binary) << text;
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
    std::string shaders;     // the folder of the generated shader files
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
        std::vector<TDemotrackEvent> events;
        for (int32_t cell = 0; cell < 8 * 64; cell += 3) {
            events.push_back({cell / 64, cell % 64, static_cast<uint8_t>(1 + cell % 5)});
        }
        WriteDemotrackFile(w.demotrack, 8, 64, events);
        w.shaders = (std::filesystem::temp_directory_path() / ("qv-fuzz-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(w.shaders);
        WriteShader(w.shaders, "fuzz-ok.frag",
                    std::string(ShaderPieces[0]) + ShaderPieces[1] + ShaderPieces[2] + ShaderPieces[3] +
                        ShaderPieces[4] + ShaderPieces[5] + ShaderPieces[6]);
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
    // The shader files come from the same bytes read from the end, so that
    // the script lines of the seeds keep their meaning.
    const std::vector<uint8_t> backwards(std::make_reverse_iterator(data + size), std::make_reverse_iterator(data));
    TChoices shaderChoices(backwards.data(), backwards.size());
    WriteShader(world.shaders, "fuzz-a.frag", ShaderText(shaderChoices));
    WriteShader(world.shaders, "fuzz-b.frag", ShaderText(shaderChoices));
    TChoices choices(data, size);
    std::string script = "INIT\nTRACKER " + world.demotrack + "\nBPM 120\n";
    for (int line = 0; line < 48 && choices.More(); ++line) {
        script += ScriptLine(choices, world.shaders) + "\n";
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
