// The parameter table against what the effects really read: for each effect
// a small scene is drawn, then drawn again with one parameter changed. A
// parameter the table lists must change the picture; one it does not list
// must leave the picture exactly as it was.
#include "assets/TextureFixtures.h"
#include "audio/Music.h"
#include "core/Random.h"
#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "effects/EffectFixtures.h"
#include "effects/SceneModels.h"
#include "gl/EGL2Materials.h"
#include "platform/Window.h"
#include "support/HeadlessGL.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>

namespace {
using namespace fixtures;
constexpr int Width = 200;
constexpr int Height = 150;

using TSetUp = std::function<void(TSEffect&)>;

struct TReadCase {
    const char* name;                                    // catalogue name
    TSetUp baseline;                                     // a configuration that shows something
    std::vector<std::pair<const char*, TSetUp>> probes;  // field -> a change of it
};

void PrintTo(const TReadCase& c, std::ostream* os)
{
    *os << c.name;
}

void WriteFile(const std::string& name, const TBytes& bytes)
{
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every field set to a value no effect uses by default.
std::vector<std::pair<const char*, TSetUp>> SentinelChanges()
{
    return {
        {"X", [](TSEffect& e) { e.X += 37; }},
        {"Y", [](TSEffect& e) { e.Y += 29; }},
        {"Z", [](TSEffect& e) { e.Z += 23; }},
        {"H", [](TSEffect& e) { e.H -= 41; }},
        {"W", [](TSEffect& e) { e.W -= 43; }},
        {"D", [](TSEffect& e) { e.D += 17; }},
        {"VX", [](TSEffect& e) { e.VX += 31; }},
        {"VY", [](TSEffect& e) { e.VY += 33; }},
        {"VZ", [](TSEffect& e) { e.VZ += 35; }},
        {"S", [](TSEffect& e) { e.S += 7.0f; }},
        {"SS", [](TSEffect& e) { e.SS += 0.3f; }},
        {"A", [](TSEffect& e) { e.A = "other.jpg"; }},
        {"B", [](TSEffect& e) { e.B = "alpha.jpg"; }},
        {"C", [](TSEffect& e) { e.C = "other.jpg"; }},
        {"E", [](TSEffect& e) { e.E = (e.E + 97) % 256; }},
        {"F", [](TSEffect& e) { e.F = (e.F + 89) % 256; }},
        {"G", [](TSEffect& e) { e.G = (e.G + 83) % 256; }},
    };
}

struct EffectParameterReads : testing::TestWithParam<TReadCase> {
    TTempDir dir;
    std::unique_ptr<TWorkingDir> inDir;
    TMessageCapture boxes;

    void SetUp() override
    {
        inDir = std::make_unique<TWorkingDir>(dir.Path());
        WriteFile("picture.jpg", EncodeJPG(8, 8, 3, TwoBands(8, 8, {250, 120, 30}, {40, 200, 90})));
        WriteFile("other.jpg", EncodeJPG(8, 8, 3, TwoBands(8, 8, {20, 60, 240}, {240, 240, 40})));
        WriteFile("alpha.jpg", EncodeJPG(8, 8, 1, std::vector<uint8_t>(64, 60)));
        WriteModel("box.3ds", {Box("box", {-20, -20, -20}, {20, 20, 20})});
    }
    void TearDown() override
    {
        std::fill(std::begin(Spectrum), std::end(Spectrum), 0.0f);
        ClearTextureRegistryForTests();
        inDir.reset();
    }

    // The scenes lay themselves out for 800 x 600: shown scaled, as --size
    // would show them.
    virtual void UseLayout() {}

    // The picture of the effect after its baseline and one change, made
    // before it loads as the script does, or after as a keyed track does.
    std::vector<uint8_t> Picture(const TReadCase& c, const TSetUp& change, bool afterLoad = false)
    {
        UseCleanHeadlessGL(Width, Height);
        glMatrixMode(GL_PROJECTION);
        glFrustum(-0.5, 0.5, -0.375, 0.375, 1.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        UseLayout();
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ResetRandom();
        TSDemoCommand tokens = {"LOAD", c.name, "1"};
        TEffectTable none;
        std::unique_ptr<TSEffect> effect = CreateCatalogueEffect(c.name, tokens, none);
        c.baseline(*effect);
        if (change && !afterLoad) {
            change(*effect);
        }
        effect->Load();
        if (change && afterLoad) {
            change(*effect);
        }
        BarTime = 1.0f;
        FrameTime = 3.0f;
        TInputArray inputs;
        inputs.fill(0.5f);
        effect->SetInputs(inputs);
        effect->Render(inputs);
        std::vector<uint8_t> pixels(static_cast<size_t>(Width * Height * 4));
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

TEST_P(EffectParameterReads, TableListsExactlyTheFieldsThatChangeThePicture)
{
    const TReadCase& c = GetParam();
    const TEffectDescription* description = FindEffectDescription(c.name);
    ASSERT_NE(description, nullptr);
    const std::vector<uint8_t> base = Picture(c, {});
    for (const auto& [field, change] : SentinelChanges()) {
        SCOPED_TRACE(field);
        TSetUp probe = change;
        for (const auto& [probeField, own] : c.probes) {
            if (std::string(probeField) == field) {
                probe = own;
            }
        }
        const bool listed = FindParameter(*description, field) != nullptr;
        EXPECT_EQ(Picture(c, probe) != base, listed) << c.name << (listed ? " lists " : " does not list ") << field;
    }
}

// What a keyed track does: a field that can follow one, changed after the
// effect loaded, changes the next picture.
void ExpectTrackedFieldsReadEveryFrame(EffectParameterReads& fixture, const TReadCase& c)
{
    const TEffectDescription* description = FindEffectDescription(c.name);
    ASSERT_NE(description, nullptr);
    (void)fixture.Picture(c, {});  // the GL state a scene leaves, as the next frame finds it
    const std::vector<uint8_t> base = fixture.Picture(c, {});
    for (const auto& [field, change] : SentinelChanges()) {
        const TParameterInfo* parameter = FindParameter(*description, field);
        if (!parameter || !CanFollowTrack(*parameter)) {
            continue;
        }
        SCOPED_TRACE(field);
        EXPECT_NE(fixture.Picture(c, change, true), base) << c.name << " reads " << field << " only when it loads";
    }
}

TEST_P(EffectParameterReads, FieldsThatFollowTracksAreReadEveryFrame)
{
    ExpectTrackedFieldsReadEveryFrame(*this, GetParam());
}

constexpr const char* ProbeShader =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n"
    "{\n"
    "    vec2 uv = fragCoord / iResolution.xy;\n"
    "    fragColor = vec4(texture(iChannel0, uv).rgb * 0.5 + texture(iChannel2, uv).rgb * 0.3 +\n"
    "                     texture(iChannel3, uv).rgb * 0.2 + vec3(uv.x * 0.1), 0.5);\n"
    "}\n";

void Rectangle(TSEffect& e)
{
    e.X = 10;
    e.Y = 20;
    e.W = 120;
    e.H = 90;
    e.E = 200;
    e.F = 100;
    e.G = 50;
}

void Panel(TSEffect& e)
{
    Rectangle(e);
    e.A = "picture.jpg";
    e.SS = 0.5f;
}

void Object(TSEffect& e)
{
    e.A = "box.3ds";
    e.E = 200;
    e.F = 100;
    e.G = 50;
}

void Particles(TSEffect& e)
{
    e.A = "picture.jpg";
    e.E = 40;
    e.F = 30;
    e.G = 800;
    e.VX = e.VY = e.VZ = 20;
    e.S = 5;
}

// A shader of every channel, half transparent, so the blend, the feedback
// and both pictures show.
void Shader(TSEffect& e)
{
    WriteFile("probe.frag", TBytes(reinterpret_cast<const std::byte*>(ProbeShader),
                                   reinterpret_cast<const std::byte*>(ProbeShader) + std::strlen(ProbeShader)));
    e.A = "probe.frag";
    e.X = 10;
    e.Y = 20;
    e.W = 150;
    e.H = 100;
}

void OtherShader(TSEffect& e)
{
    constexpr const char* text = "void mainImage(out vec4 c, in vec2 p) { c = vec4(1.0, 0.0, 0.5, 1.0); }\n";
    WriteFile("other.frag", TBytes(reinterpret_cast<const std::byte*>(text),
                                   reinterpret_cast<const std::byte*>(text) + std::strlen(text)));
    e.A = "other.frag";
}

const TReadCase Cases[] = {
    {"template", [](TSEffect&) {}, {}},
    {"plaincolor", Rectangle, {}},
    {"flash", Rectangle, {}},
    {"invertflash", Rectangle, {}},
    {"plaintexture", Panel, {{"B", [](TSEffect& e) { e.B = "alpha.jpg"; }}}},
    {"plaintextureadd", Panel, {}},
    {"lines", Rectangle, {}},
    {"object", Object, {{"S", [](TSEffect& e) { e.S = 2.0f; }}, {"B", [](TSEffect& e) { e.B = "picture.jpg"; }}}},
    {"particles",
     Particles,
     {{"B", [](TSEffect& e) { e.B = "respawn"; }}, {"A", [](TSEffect& e) { e.A = "other.jpg"; }}}},
    {"quorvane::shader", Shader, {{"A", OtherShader}}},
};

INSTANTIATE_TEST_SUITE_P(GenericEffects, EffectParameterReads, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TReadCase>& info) {
                             std::string name = info.param.name;
                             return name.substr(name.rfind(':') + 1);
                         });

// Every other effect of the catalogue, the production's scenes and any
// effect added since, with its defaults, built from the files its
// description lists and nothing else: a missing file would show a message.
// quorvane::prtt and quorvane::rtt show their E only through the effects
// around them, and quorvane::pixelize needs a source; their own tests cover
// them.
struct SceneParameterReads : EffectParameterReads {
    void UseLayout() override
    {
        CurrentWindow.width = 800;
        CurrentWindow.height = 600;
        FitDrawable(Width, Height);
    }
    void TearDown() override
    {
        CurrentWindow.drawableWidth = 0;
        CurrentWindow.drawableHeight = 0;
        EffectParameterReads::TearDown();
    }
    void SetUp() override
    {
        EffectParameterReads::SetUp();
        for (size_t i = 0; i < std::size(Spectrum); ++i) {
            Spectrum[i] = 0.3f + 0.2f * static_cast<float>(i % 7);  // music for the visualizers
        }
        const TEffectDescription& scene = *FindEffectDescription(GetParam().name);
        for (const char* file : scene.files) {
            const std::string name = file;
            if (name.ends_with(".3ds")) {
                std::vector<TMesh3DS> parts;
                // Sixteen boxes of growing size about the origin, so every
                // camera sees some of them.
                for (int i = 0; i < 16; ++i) {
                    const float half = 5.0f * static_cast<float>((i + 1) * (i + 1));
                    const float x = static_cast<float>(i % 4 - 2) * half;
                    parts.push_back(Box("part" + std::to_string(i), {x - half / 4, -half / 4, -half / 4},
                                        {x + half / 4, half / 4, half / 4}));
                }
                WriteModel(name, parts);
            } else {
                WriteFile(name, EncodeJPG(8, 8, 3, TwoBands(8, 8, {230, 230, 230}, {90, 60, 30})));
            }
        }
    }
};

TEST_P(SceneParameterReads, ListedFilesAreEnoughAndTableListsTheFieldsThatChangeThePicture)
{
    const TReadCase& c = GetParam();
    const TEffectDescription* description = FindEffectDescription(c.name);
    // Scenes leave GL state behind (fog, culling) that the next frame starts
    // from, as in the demo: one frame first, so every picture starts alike.
    (void)Picture(c, {});
    const std::vector<uint8_t> base = Picture(c, {});
    EXPECT_TRUE(boxes.messages.empty()) << boxes.messages.front().text;
    // The scene draws a picture of some detail, so an unread field has
    // something it could have changed.
    std::set<uint32_t> colours;
    for (size_t at = 0; at + 3 < base.size(); at += 4) {
        colours.insert(uint32_t{base[at]} << 16 | uint32_t{base[at + 1]} << 8 | base[at + 2]);
    }
    EXPECT_GE(colours.size(), 2u) << c.name << " draws " << colours.size() << " colours";
    for (const auto& [field, change] : SentinelChanges()) {
        SCOPED_TRACE(field);
        const bool listed = FindParameter(*description, field) != nullptr;
        EXPECT_EQ(Picture(c, change) != base, listed) << c.name << (listed ? " lists " : " does not list ") << field;
    }
}

TEST_P(SceneParameterReads, FieldsThatFollowTracksAreReadEveryFrame)
{
    ExpectTrackedFieldsReadEveryFrame(*this, GetParam());
}

bool HasGenericCase(const std::string& name)
{
    return std::any_of(std::begin(Cases), std::end(Cases), [&name](const TReadCase& c) { return name == c.name; });
}

std::vector<TReadCase> SceneCases()
{
    std::vector<TReadCase> cases;
    for (const TEffectDescription* effect : EffectDescriptions()) {
        const std::string name = effect->name;
        if (!HasGenericCase(name) && name != "quorvane::prtt" && name != "quorvane::rtt" &&
            name != "quorvane::pixelize") {
            // The synthesizer's start view is filled by one face of the
            // fixture's boxes; a cut at the entry's start moves it away.
            const TSetUp baseline = name == "quorvane::synth" ? TSetUp([](TSEffect& e) { e.Triggers[1].edges = 1; })
                                                              : TSetUp([](TSEffect&) {});
            cases.push_back({effect->name, baseline, {}});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneParameterReads, testing::ValuesIn(SceneCases()),
                         [](const testing::TestParamInfo<TReadCase>& info) {
                             std::string name = info.param.name;
                             return name.substr(name.rfind(':') + 1);
                         });
}  // namespace
