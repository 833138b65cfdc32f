// The shader effect drawn in the headless context and read back: shaders
// whose formulas give known pixels at known times, the uniforms they read,
// the rectangle and the blends, feedback and chained passes against the same
// arithmetic done here, and the files it refuses.
#include "audio/Music.h"
#include "core/Errors.h"
#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "effects/EffectFixtures.h"
#include "effects/TShaderEffect.h"
#include "platform/Window.h"
#include "support/HeadlessGL.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

namespace {
// Paths are relative to the working directory, which SetUp makes the temp directory.
void WriteText(const std::string& name, const std::string& text)
{
    std::ofstream(name, std::ios::binary) << text;
}

// Wraps a body in the mainImage entry point that shader files supply.
std::string MainImage(const std::string& body)
{
    return "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n{\n" + body + "\n}\n";
}

// The byte a colour channel of value v is stored as.
int Byte(float v)
{
    // Clamps to 0..1, scales by 255 and rounds: 0.2 gives 51 and 0.6 gives 153.
    return static_cast<int>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Every test gets a fresh effect numbered 3, a temp working directory and captured messages; the
// number 3 appears in the error texts checked below.
struct ShaderEffect : testing::Test {
    TTempDir dir;
    std::unique_ptr<TWorkingDir> inDir;
    TMessageCapture boxes;
    std::unique_ptr<TShaderEffect> effect = std::make_unique<TShaderEffect>();

    void SetUp() override
    {
        UseCleanHeadlessGL(800, 600);
        inDir = std::make_unique<TWorkingDir>(dir.Path());
        // Demo time 10 with bar time 2 puts the entry's start at demo time 8, which DrawAt keeps.
        DemoTime = 10.0f;
        BarTime = 2.0f;
        FrameTime = 0.04f;
        DemoRow = 80.0f;
        effect->Index = 3;
    }
    void TearDown() override
    {
        // The effect is destroyed before the spectrum and texture registry are cleared and before
        // the working directory is left.
        effect.reset();
        std::fill(std::begin(Spectrum), std::end(Spectrum), 0.0f);
        ClearTextureRegistryForTests();
        inDir.reset();
    }

    void Load(const std::string& body)
    {
        WriteText("test.frag", MainImage(body));
        effect->A = "test.frag";
        effect->Load();
    }

    // One frame at the entry's time `seconds` (the entry started at demo time 8).
    std::array<uint8_t, 4> DrawAt(float seconds, int x, int y, const TInputArray& inputs = {})
    {
        // Both times move together so DemoTime - BarTime stays 8, the same entry.
        BarTime = seconds;
        DemoTime = 8.0f + seconds;
        effect->Render(inputs);
        return ReadPixel(x, y);
    }
};

void ExpectColour(const std::array<uint8_t, 4>& pixel, int r, int g, int b)
{
    EXPECT_NEAR(pixel[0], r, 1);
    EXPECT_NEAR(pixel[1], g, 1);
    EXPECT_NEAR(pixel[2], b, 1);
}

TEST_F(ShaderEffect, CatalogueBuildsItByItsScriptName)
{
    const TSDemoCommand tokens{"LOAD", "quorvane::shader", "1"};
    const TEffectTable none;
    EXPECT_NE(dynamic_cast<TShaderEffect*>(CreateCatalogueEffect("quorvane::shader", tokens, none).get()), nullptr);
}

TEST_F(ShaderEffect, FormulaGivesItsPixelsAtKnownTimes)
{
    // At t = 1.5, red is fract(0.375), which gives 96; green is 100.5 / 800, which gives 32; blue
    // is 450.5 / 600, which gives 191.
    Load("fragColor = vec4(fract(iTime * 0.25), fragCoord.x / iResolution.x, fragCoord.y / iResolution.y, 1.0);");
    for (const float t : {0.5f, 1.5f, 3.0f}) {
        SCOPED_TRACE(t);
        // Pixel centres: x + 0.5 over 800, y + 0.5 over 600.
        ExpectColour(DrawAt(t, 100, 450), Byte(std::fmod(t * 0.25f, 1.0f)), Byte(100.5f / 800.0f),
                     Byte(450.5f / 600.0f));
    }
}

TEST_F(ShaderEffect, EngineUniformsReachTheShader)
{
    Load("fragColor = vec4(qInput[19], qTrigger[1] < 0.0 ? 1.0 : qTrigger[2], fract(qRow) + qDemoTime * 0.01, 1.0);");
    effect->Triggers[2].edges = 1;
    effect->Triggers[2].lastEdgeSeconds = 1.25f;
    // At entry time 1.5 the demo time is 9.5, so blue is fract(80.25) + 0.095 = 0.345.
    DemoRow = 80.25f;
    TInputArray inputs{};
    inputs[19] = 0.6f;
    // Entry time 1.5: channel 2 rose 0.25 s ago, channel 1 never.
    ExpectColour(DrawAt(1.5f, 400, 300, inputs), Byte(0.6f), 255, Byte(0.25f + 0.095f));
    // Once channel 1 has edges its trigger is no longer negative, so green switches to channel 2's
    // 0.25.
    effect->Triggers[1].edges = 2;
    effect->Triggers[1].lastEdgeSeconds = 1.0f;
    ExpectColour(DrawAt(1.5f, 400, 300, inputs), Byte(0.6f), Byte(0.25f), Byte(0.25f + 0.095f));
}

TEST_F(ShaderEffect, DrawsOnlyItsRectangleInRealPixels)
{
    // The layout is 800 x 600 shown in a 400 x 300 window: everything halves.
    UseCleanHeadlessGL(400, 300);
    // The rectangle x 100 to 400, y 200 to 300 in layout pixels halves to 50..200 by 100..150.
    // Green 150 and blue 50 show that iResolution is that rectangle in window pixels, 150 x 50.
    CurrentWindow.width = 800;
    CurrentWindow.height = 600;
    glViewport(0, 0, 400, 300);
    effect->X = 100;
    effect->Y = 200;
    effect->W = 300;
    effect->H = 100;
    Load("fragColor = vec4(1.0, iResolution.x / 255.0, iResolution.y / 255.0, 1.0);");
    // 50..200 by 100..150 in the window.
    for (const auto& [x, y] : {std::pair{50, 100}, {199, 149}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        ExpectColour(DrawAt(1.0f, x, y), 255, 150, 50);
    }
    // One pixel past each of the four edges stays cleared.
    for (const auto& [x, y] : {std::pair{49, 120}, {200, 120}, {100, 99}, {100, 150}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        ExpectColour(ReadPixel(x, y), 0, 0, 0);
    }
}

TEST_F(ShaderEffect, BlendAndFeedbackTakeOnlyTheirModes)
{
    for (const int32_t e : {0, 1, 2}) {
        // An empty text means the value is accepted: E takes 0 to 2, and F takes 1 but not 2.
        EXPECT_EQ(effect->IntFieldProblem('E', e), "") << e;
    }
    EXPECT_EQ(effect->IntFieldProblem('E', 3), "is not a blend: 0 replaces, 1 adds, 2 blends by the shader's alpha");
    EXPECT_NE(effect->IntFieldProblem('E', -1), "");
    EXPECT_EQ(effect->IntFieldProblem('F', 1), "");
    EXPECT_NE(effect->IntFieldProblem('F', 2), "");
}

TEST_F(ShaderEffect, RectangleBeyondNumbersIsKeptToThePicture)
{
    effect->X = 400;
    // A width of 1e38 from x 400 is cut at the picture's right edge; a NaN x draws nothing.
    effect->W = 1.0e38f;
    Load("fragColor = vec4(1.0);");
    ExpectColour(DrawAt(1.0f, 799, 300), 255, 255, 255);
    ExpectColour(ReadPixel(399, 300), 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    effect->X = std::nanf("");
    ExpectColour(DrawAt(1.1f, 500, 300), 0, 0, 0);
}

// blend goes into E, and red is the expected red byte.
struct TBlendCase {
    const char* name;
    int32_t blend;
    int red;
};

// Lets gtest print a case by its name.
void PrintTo(const TBlendCase& c, std::ostream* os)
{
    *os << c.name;
}

struct ShaderBlend : ShaderEffect, testing::WithParamInterface<TBlendCase> {};

TEST_P(ShaderBlend, MeetsThePictureSoFarAsEAsks)
{
    glClearColor(0.4f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    effect->E = GetParam().blend;
    Load("fragColor = vec4(0.2, 0.0, 0.0, 0.5);");
    EXPECT_NEAR(DrawAt(1.0f, 400, 300)[0], GetParam().red, 1);
}

// Over red 0.4, a shader red of 0.2 with alpha 0.5 gives 0.2 when replacing, 0.6 when adding, and
// 0.2 * 0.5 + 0.4 * 0.5 = 0.3 when blending by alpha.
INSTANTIATE_TEST_SUITE_P(Blends, ShaderBlend,
                         testing::Values(TBlendCase{"Replace", 0, Byte(0.2f)}, TBlendCase{"Add", 1, Byte(0.6f)},
                                         TBlendCase{"Alpha", 2, Byte(0.3f)}),
                         [](const testing::TestParamInfo<TBlendCase>& info) { return info.param.name; });

TEST_F(ShaderEffect, Channel0IsThePictureDrawnSoFar)
{
    glClearColor(0.8f, 0.4f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The left half is blue and the right half is (0.8, 0.4, 0.2); the effect covers x 200 to 600
    // and swaps the channels to bgra.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 400, 600);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    effect->X = 200;
    effect->W = 400;
    Load("fragColor = texture(iChannel0, fragCoord / iResolution.xy).bgra;");
    ExpectColour(DrawAt(1.0f, 300, 300), 255, 0, 0);  // was blue
    ExpectColour(ReadPixel(500, 300), Byte(0.2f), Byte(0.4f), Byte(0.8f));
    ExpectColour(ReadPixel(100, 300), 0, 0, 255);  // outside: as it was
}

TEST_F(ShaderEffect, PicturesAndMusicAreChannelsTwoThreeAndOne)
{
    RegisterFlatTexture("b.tga", {255, 0, 0});
    effect->B = "b.tga";
    Spectrum[3] = 0.75f;
    Load(
        "fragColor = vec4(texture(iChannel2, vec2(0.5)).r + texture(iChannel3, vec2(0.5)).g,\n"
        "    texture(iChannel1, vec2(6.5 / 512.0, 0.25)).r, texture(iChannel1, vec2(0.5, 0.75)).r,\n"
        "    iChannelResolution[2].x / 255.0 + iChannelResolution[3].x);");
    // Without music the wave is silence: 0.5. C is not given: black, 1 x 1.
    const std::array<uint8_t, 4> pixel = DrawAt(1.0f, 400, 300);
    // Red is picture B's full red plus 0 from the absent C, green is the spectrum value 0.75, and
    // blue is the silent wave.
    ExpectColour(pixel, 255, Byte(0.75f), Byte(0.5f));
}

TEST_F(ShaderEffect, FrameCountStartsAgainWithTheEntry)
{
    Load("fragColor = vec4(float(iFrame) / 255.0, 0.0, 0.0, 1.0);");
    // iFrame is 0 on the entry's first frame and rises by one with each render; the new start at
    // 19.9 below sets it back to 0.
    EXPECT_EQ(DrawAt(0.1f, 1, 1)[0], 0);
    EXPECT_EQ(DrawAt(0.2f, 1, 1)[0], 1);
    EXPECT_EQ(DrawAt(0.3f, 1, 1)[0], 2);
    DemoTime = 20.0f;  // another entry naming the effect, started at 19.9
    BarTime = 0.1f;
    effect->Render({});
    EXPECT_EQ(ReadPixel(1, 1)[0], 0);
}

// Feedback: each frame keeps half of its previous output and adds a ramp
// across x; the same recurrence in floats gives the pixels.
TEST_F(ShaderEffect, FeedbackMatchesTheRecurrenceAndStartsClearWithTheEntry)
{
    effect->F = 1;
    Load(
        "vec2 uv = fragCoord / iResolution.xy;\n"
        "fragColor = vec4(0.5 * texture(iChannel0, uv).rgb + vec3(0.25 * uv.x, 0.1, 0.0), 1.0);");
    const int x = 600;
    // At x 600 the ramp is 0.25 * 600.5 / 800, about 0.188. Over four frames red runs 0.188,
    // 0.281, 0.328, 0.352, and green runs 0.1, 0.15, 0.175, 0.1875.
    const float ramp = 0.25f * (static_cast<float>(x) + 0.5f) / 800.0f;
    float red = 0.0f;
    float green = 0.0f;
    for (int frame = 1; frame <= 4; ++frame) {
        red = 0.5f * red + ramp;
        green = 0.5f * green + 0.1f;
        SCOPED_TRACE(frame);
        ExpectColour(DrawAt(0.1f * static_cast<float>(frame), x, 300), Byte(red), Byte(green), 0);
    }
    // The time went back: a seek, or a loop that wraps.
    ExpectColour(DrawAt(0.05f, x, 300), Byte(ramp), Byte(0.1f), 0);
}

// Two passes: the first writes values beyond 8 bits' reach, the second reads
// them as iChannel0.
TEST_F(ShaderEffect, SecondPassReadsTheFirstAsChannel0)
{
    WriteText("second.frag", MainImage("vec4 first = texture(iChannel0, fragCoord / iResolution.xy);\n"
                                       "fragColor = vec4(first.r * 100.0, first.g * 0.5, 1.0 - first.b, 1.0);"));
    effect->Passes = {"second.frag"};
    Load("vec2 uv = fragCoord / iResolution.xy; fragColor = vec4(uv.x * 0.004, uv.y, 0.25, 1.0);");
    const int x = 500;
    const int y = 150;
    // At x 500 the first pass writes 0.625625 * 0.004, about 0.0025. Stored in 8 bits it would
    // round to byte 1, and times 100 would give about 0.39 instead of 0.25.
    const float u = (static_cast<float>(x) + 0.5f) / 800.0f;
    const float v = (static_cast<float>(y) + 0.5f) / 600.0f;
    ExpectColour(DrawAt(1.0f, x, y), Byte(u * 0.004f * 100.0f), Byte(v * 0.5f), Byte(0.75f));
}

TEST_F(ShaderEffect, CompileErrorNamesTheFilesOwnLine)
{
    WriteText("bad.frag",
              "// a plasma\nvoid mainImage(out vec4 fragColor, in vec2 fragCoord)\n{\n"
              "    fragColor = vec4(undeclared, 1.0);\n}\n");
    effect->A = "bad.frag";
    EXPECT_THROW(effect->Load(), EDemoAbort);
    ASSERT_EQ(boxes.messages.size(), 1u);
    const std::string& text = boxes.messages[0].text;
    EXPECT_NE(text.find("Shader bad.frag does not compile (quorvane::shader, effect 3):\nbad.frag:4: error: "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("undeclared"), std::string::npos) << text;
}

struct TBadFile {
    const char* name;
    std::string contents;  // nullptr-like: "-" writes no file
    const char* message;
};

void PrintTo(const TBadFile& c, std::ostream* os)
{
    *os << c.name;
}

struct ShaderBadFile : ShaderEffect, testing::WithParamInterface<TBadFile> {};

TEST_P(ShaderBadFile, StopsTheScriptWithTheReason)
{
    if (GetParam().contents != "-") {
        WriteText("x.frag", GetParam().contents);
    }
    effect->A = "x.frag";
    EXPECT_THROW(effect->Load(), EDemoAbort);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_NE(boxes.messages[0].text.find(GetParam().message), std::string::npos) << boxes.messages[0].text;
}

// Each case looks for part of the single message: a missing file, an empty file, no mainImage,
// bytes that are not text, a mainImage with the wrong parameters, and 3 MiB against a 256 KiB
// limit.
INSTANTIATE_TEST_SUITE_P(
    Files, ShaderBadFile,
    testing::Values(TBadFile{"Missing", "-", "Shader \"x.frag\" does not exist (quorvane::shader, effect 3)"},
                    TBadFile{"Empty", "", "Shader x.frag: the file is empty (quorvane::shader, effect 3)"},
                    TBadFile{"NoMainImage", "void main() {}\n", "Shader x.frag: no mainImage"},
                    TBadFile{"Binary",
                             std::string("\x7f"
                                         "ELF\x02\x01",
                                         6),
                             "Shader x.frag:1: byte 0x7F is not text"},
                    TBadFile{"WrongSignature", "void mainImage(float x) {}\n",
                             "x.frag: (in the engine's wrapping of mainImage) error"},
                    TBadFile{"Megabytes", std::string(3 * 1024 * 1024, 'a'), "bytes, more than the 256 KiB"}),
    [](const testing::TestParamInfo<TBadFile>& info) { return info.param.name; });

TEST_F(ShaderEffect, LeavesTheStateItFound)
{
    // State is set before the draw and checked after it: depth test still on, scissor off,
    // viewport width 700, no program bound, and blend source factor still GL_ONE.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glViewport(0, 0, 700, 500);
    effect->E = 1;
    Load("fragColor = vec4(0.5);");
    (void)DrawAt(1.0f, 1, 1);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 700);
    GLint program = -1;
    glGetIntegerv(0x8B8D /* GL_CURRENT_PROGRAM */, &program);
    EXPECT_EQ(program, 0);
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_ONE);
}
}  // namespace
