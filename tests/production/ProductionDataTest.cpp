// Runs the production's data generator and reads what it wrote back through
// the engine's own readers.
#include "assets/File3DS.h"
#include "assets/ImageDecoders.h"
#include "core/FileBytes.h"
#include "demo/TSDemo.h"
#include "edit/TEditSession.h"
#include "edit/TEditorOverlay.h"
#include "platform/PlatformOptions.h"
#include "platform/Window.h"
#include "production/GeneratedData.h"
#include "support/FakeHost.h"
#include "support/RunProgram.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Reads one file of the shared generated set by name.
std::vector<std::byte> Bytes(const std::string& name)
{
    return ReadFileBytesOrThrow((GeneratedDir() / name).string());
}

float Distance(const TPoint3DS& a, const TPoint3DS& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Only the first mesh is read, so this suits the single-mesh files.
std::vector<TPoint3DS> VerticesOf(const std::string& file)
{
    auto model = TFile3DS::Open((GeneratedDir() / file).string());
    return model->ObjectList().MeshByIndex(0)->vertices;
}
}  // namespace

// Generates a second set into a private folder and checks that it holds the same file names with
// byte-identical contents, so the generator's output depends on nothing but its build.
TEST(ProductionData, TwoRunsWriteTheSameBytes)
{
    const fs::path again = FreshDir("qv-makedata-again");
    RunGenerator(again);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(GeneratedDir())) {
        names.insert(entry.path().filename().string());
    }
    std::set<std::string> namesAgain;
    for (const auto& entry : fs::directory_iterator(again)) {
        namesAgain.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, namesAgain);
    for (const std::string& name : names) {
        EXPECT_TRUE(Bytes(name) == ReadFileBytesOrThrow((again / name).string())) << name;
    }
    fs::remove_all(again);
}

// Each case is a file name and the mesh count it must hold.
class ProductionModel : public testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(ProductionModel, HasTheScenesMeshes)
{
    const auto& [file, meshes] = GetParam();
    auto model = TFile3DS::Open((GeneratedDir() / file).string());
    // Asserted rather than expected, so the loop below never asks for a mesh index past the count.
    ASSERT_EQ(model->ObjectList().MeshCount(), meshes);
    for (int i = 0; i < meshes; ++i) {
        const TMesh3DS* mesh = model->ObjectList().MeshByIndex(i);
        ASSERT_NE(mesh, nullptr);
        EXPECT_FALSE(mesh->faces.empty()) << "mesh " << i;
        // Every vertex needs its own texture coordinate.
        EXPECT_EQ(mesh->textureVertices.size(), mesh->vertices.size()) << "mesh " << i;
        for (const TFace3DS& f : mesh->faces) {
            // The largest of a face's three indices must lie inside the vertex list.
            ASSERT_LT(std::max({f.v1, f.v2, f.v3}), mesh->vertices.size()) << "mesh " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ProductionModel,
                         testing::Values(std::make_tuple("sphere.3ds", 1), std::make_tuple("cyl2.3ds", 1),
                                         std::make_tuple("torus.3ds", 1), std::make_tuple("firkanta.3ds", 1),
                                         std::make_tuple("arm.3ds", 1), std::make_tuple("flower.3ds", 3),
                                         std::make_tuple("flower2.3ds", 3), std::make_tuple("introroom.3ds", 10),
                                         std::make_tuple("rom5.3ds", 16), std::make_tuple("synth2.3ds", 15),
                                         std::make_tuple("synthskjermer.3ds", 2)),
                         [](const auto& info) {
                             // The test name is the file's stem: "flower2.3ds" gives "flower2".
                             std::string name = std::get<0>(info.param);
                             return name.substr(0, name.find('.'));
                         });

// The rubber body springs every pair closer than 5 units; a pair at one
// place would make a spring of rest length 0.
TEST(ProductionData, TorusSuitsTheRubberBody)
{
    // The vertex count is bounded because the check below compares every pair: 600 vertices
    // already mean 359,400 distances.
    const std::vector<TPoint3DS> v = VerticesOf("torus.3ds");
    EXPECT_GE(v.size(), 200u);
    EXPECT_LE(v.size(), 600u);
    for (size_t i = 0; i < v.size(); ++i) {
        // Starts far above any real distance so the first neighbour always replaces it.
        float nearest = 1e9f;
        for (size_t j = 0; j < v.size(); ++j) {
            if (j != i) {
                nearest = std::min(nearest, Distance(v[i], v[j]));
            }
        }
        ASSERT_GT(nearest, 0.0f) << "vertex " << i;
        // Every vertex has a nearest neighbour strictly between 0 and 5: none coincide and none is
        // left without a spring.
        ASSERT_LT(nearest, 5.0f) << "vertex " << i;
    }
}

// The arm bends with weights of one over the distance from the origin.
// The rubber scene draws the block four times larger while its camera
// circles (32 +- 35, 8 +- 20, +-25) for a whole four-pattern entry: the eye
// must never come inside the block or within 2 units of it.
TEST(ProductionData, RubberCameraStaysOutsideTheBlock)
{
    // Starts inverted so the first vertex sets both corners; each coordinate is scaled by 4 as the
    // scene draws it.
    TPoint3DS low{1e9f, 1e9f, 1e9f};
    TPoint3DS high{-1e9f, -1e9f, -1e9f};
    for (const TPoint3DS& p : VerticesOf("firkanta.3ds")) {
        low = {std::min(low.x, 4.0f * p.x), std::min(low.y, 4.0f * p.y), std::min(low.z, 4.0f * p.z)};
        high = {std::max(high.x, 4.0f * p.x), std::max(high.y, 4.0f * p.y), std::max(high.z, 4.0f * p.z)};
    }
    constexpr float margin = 2.0f;
    // Samples t from 0 to 27 in steps of 0.01, 2701 eye positions; the eye spans x from -3 to 67,
    // y from -12 to 28 and z from -25 to 25.
    for (int step = 0; step <= 2700; ++step) {
        const float t = 0.01f * static_cast<float>(step);
        const TPoint3DS eye{35.0f * std::sin(0.5f * t) + 32.0f, 20.0f * std::sin(0.7f * t) + 8.0f,
                            25.0f * std::cos(0.65f * t)};
        // The box is grown by the margin on all six sides before the test.
        const bool inside = eye.x > low.x - margin && eye.x < high.x + margin && eye.y > low.y - margin &&
                            eye.y < high.y + margin && eye.z > low.z - margin && eye.z < high.z + margin;
        ASSERT_FALSE(inside) << "t = " << t;
    }
}

TEST(ProductionData, ArmKeepsAwayFromTheOrigin)
{
    for (const TPoint3DS& p : VerticesOf("arm.3ds")) {
        // With weights of one over the distance, 1.5 units keeps each weight at most about 0.67.
        ASSERT_GE(Distance(p, {}), 1.5f);
    }
}

class ProductionPicture : public testing::TestWithParam<std::string> {};

TEST_P(ProductionPicture, Decodes)
{
    const std::string name = GetParam();
    const std::vector<std::byte> bytes = Bytes(name);
    // The last three characters pick the decoder, so "corner.jpga.jpg" is read as JPEG; anything
    // that is not bmp or tga goes to the JPEG decoder.
    const std::string kind = name.substr(name.size() - 3);
    const TDecodeResult result = kind == "bmp"   ? DecodeBMP(bytes, name)
                                 : kind == "tga" ? DecodeTGA(bytes, name)
                                                 : DecodeJPG(bytes, name);
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    // Every picture must be at least 16 pixels wide.
    EXPECT_GE(result.image->width, 16);
    if (kind == "bmp") {
        EXPECT_EQ(result.image->width, 512);
        EXPECT_EQ(result.image->height, 512);
    }
    if (kind == "tga") {
        EXPECT_TRUE(result.image->hasAlpha);
        // Byte 2 of a TGA header is its image type field.
        EXPECT_EQ(static_cast<int>(bytes[2]), 10);  // run-length encoded
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ProductionPicture,
                         testing::Values("shader.jpg", "shader-red.jpg", "shader-black.jpg", "shader-blackbb.jpg",
                                         "shader-green.jpg", "shader-yellow.jpg", "flare.jpg", "blueflare.jpg",
                                         "star.jpg", "noise.jpg", "artifact.jpg", "ring-c.jpg", "ring-a.jpg",
                                         "black.jpg", "corner.jpga.jpg", "load.jpgg.jpg", "load.jpga.jpg", "slam.jpg",
                                         "slamslam.jpg", "gloors.jpg", "code.jpg", "music.jpg", "gfx.jpg", "greet.jpg",
                                         "loading.bmp", "logo.tga"),
                         [](const auto& info) {
                             // Test names allow only letters, digits and underscores:
                             // "shader-red.jpg" becomes "shader_red_jpg".
                             std::string name;
                             for (const char c : info.param) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
                             }
                             return name;
                         });

TEST(ProductionData, ColourAndAlphaPicturesPair)
{
    // Each colour picture is decoded together with the picture that supplies its alpha.
    for (const auto& [colour, alpha] :
         {std::pair{"ring-c.jpg", "ring-a.jpg"}, std::pair{"black.jpg", "corner.jpga.jpg"},
          std::pair{"load.jpgg.jpg", "load.jpga.jpg"}}) {
        EXPECT_TRUE(DecodeJPGAlpha(Bytes(colour), colour, Bytes(alpha), alpha).Ok()) << colour;
    }
}

TEST(ProductionData, DemotrackSpansTheDemo)
{
    // Layout: a 32-bit track count, a 32-bit row count, both in host byte order, then one byte per
    // row, track after track.
    const std::vector<std::byte> bytes = Bytes("velmorak.trk");
    ASSERT_GE(bytes.size(), 8u);
    int32_t tracks = 0;
    int32_t rows = 0;
    std::memcpy(&tracks, bytes.data(), 4);
    std::memcpy(&rows, bytes.data() + 4, 4);
    ASSERT_GE(tracks, 8);
    // The size must match exactly, so no bytes are missing or trailing.
    ASSERT_EQ(bytes.size(), 8u + static_cast<size_t>(tracks) * static_cast<size_t>(rows));
    // Byte of a track and row: 8 + track * rows + row.
    const auto at = [&](int track, int row) {
        return static_cast<int>(
            bytes[8 + static_cast<size_t>(track) * static_cast<size_t>(rows) + static_cast<size_t>(row)]);
    };
    // 146 beats a minute, 4 rows a beat: about four and a half minutes.
    const double seconds = rows * 60.0 / (146.0 * 4.0);
    EXPECT_GT(seconds, 250.0);
    EXPECT_LT(seconds, 290.0);
    // Track 0 must be set on both the first and the last row.
    EXPECT_NE(at(0, 0), 0);
    EXPECT_NE(at(0, rows - 1), 0);
    int cuts = 0;
    for (int row = 1; row < rows; ++row) {
        // A cut on track 1 never lasts two rows in a row; its nonzero rows are counted as cuts.
        ASSERT_TRUE(at(1, row) == 0 || at(1, row - 1) == 0) << "camera cut held at row " << row;
        cuts += at(1, row) != 0 ? 1 : 0;
        // Tracks 2 and 3 hold only zero or a single value each, 1 and 2 respectively.
        ASSERT_TRUE(at(2, row) == 0 || at(2, row) == 1) << row;
        ASSERT_TRUE(at(3, row) == 0 || at(3, row) == 2) << row;
    }
    EXPECT_GT(cuts, 50);
}

TEST(ProductionData, MusicOpensAsStereoVorbis)
{
    SF_INFO info{};
    // With a null handle, sf_strerror reports why the last open failed.
    SNDFILE* sound = sf_open((GeneratedDir() / "velmorak.ogg").c_str(), SFM_READ, &info);
    ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
    sf_close(sound);
    // Both the Ogg container and the Vorbis codec are required.
    EXPECT_EQ(info.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    // The duration must fall in the same window as the demotrack's rows.
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    EXPECT_GT(seconds, 250.0);
    EXPECT_LT(seconds, 290.0);
}

namespace {
// The production's own script over the generated data: every effect loads,
// and one frame a second from start to end renders without a message.
TEST(ProductionScript, PlaysFromStartToEnd)
{
    // A private working folder gets a link named data to the shared set and a copy of the script,
    // and the program is run there.
    const fs::path dir = fs::path(MakeTempDir("production-script"));
    fs::create_directory_symlink(GeneratedDir(), dir / "data");
    fs::copy_file(fs::path(QV_SOURCE_DIR) / "production" / "velmorak.qvn", dir / "velmorak.qvn");
    const TProgramResult result = RunQuorvane({"--capture", "frames", "--fps", "1", "--size", "160x120"}, dir.string());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // Any of these texts on the error stream fails the run.
    EXPECT_EQ(result.err.find("Quorvane:"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Error"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("GL error"), std::string::npos) << result.err;
    size_t frames = 0;
    // At one frame a second, each file stands for one second of the demo.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir / "frames")) {
        ++frames;
    }
    EXPECT_GE(frames, 269u);
}

// The script's S is a hundredth of a unit: the closing logo's shake on the
// kick must come to whole pixels, not a sixteenth of one.
TEST(ProductionScript, LogoShakesByPixelsOnTheKick)
{
    const fs::path dir = fs::path(MakeTempDir("production-logo"));
    fs::create_directory_symlink(GeneratedDir(), dir / "data");
    fs::copy_file(fs::path(QV_SOURCE_DIR) / "production" / "velmorak.qvn", dir / "velmorak.qvn");
    const fs::path previous = fs::current_path();
    // The demo opens its script relative to the working folder, so the folder is switched for
    // construction and restored at once.
    fs::current_path(dir);
    TFakeHost host;
    TSDemo demo("velmorak.qvn", host);
    fs::current_path(previous);
    int logos = 0;
    for (size_t i = 0; i < demo.EffectNames.size(); ++i) {
        // Exactly one plaintexture effect shows the logo, and its S must be between 4 and 12.
        if (demo.EffectNames[i] == "plaintexture" && demo.Effects[i]->A == "logo.tga") {
            ++logos;
            EXPECT_GE(demo.Effects[i]->S, 4.0f);
            EXPECT_LE(demo.Effects[i]->S, 12.0f);
        }
    }
    EXPECT_EQ(logos, 1);
}
}  // namespace

// The editor's panels over the sample production as edit mode shows them:
// they draw over its picture, and hidden (Tab) they leave its own picture.
TEST(ProductionScript, EditorPanelsDrawOverItAndHideToItsOwnPicture)
{
    const fs::path dir = fs::path(MakeTempDir("production-editor"));
    fs::create_directory_symlink(GeneratedDir(), dir / "data");
    fs::copy_file(fs::path(QV_SOURCE_DIR) / "production" / "velmorak.qvn", dir / "velmorak.qvn");
    PlatformOptions().headless = true;
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    std::vector<uint8_t> demo;
    std::vector<uint8_t> shown;
    // Reads the current framebuffer as RGBA; a pack alignment of 1 keeps rows tightly packed.
    const auto picture = [] {
        std::vector<uint8_t> rgba(static_cast<size_t>(CurrentWindow.width) * CurrentWindow.height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, CurrentWindow.width, CurrentWindow.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    {
        TEditSession session("velmorak.qvn");
        const TEditorOverlay panels(session, "velmorak.qvn");
        session.showStatus = false;
        // This picture is taken before the panels are drawn.
        session.afterDemoFrame = [&] { demo = picture(); };
        session.AddOverlay([&] { shown = picture(); });  // after the panels
        session.Start();
        ASSERT_NE(session.Demo(), nullptr) << session.Error();
        session.Frame();
        ASSERT_EQ(demo.size(), shown.size());
        size_t changed = 0;
        // Compares each pixel's red, green and blue, stepping four bytes a pixel and ignoring
        // alpha.
        for (size_t i = 0; i < demo.size(); i += 4) {
            changed += demo[i] != shown[i] || demo[i + 1] != shown[i + 1] || demo[i + 2] != shown[i + 2] ? 1 : 0;
        }
        // demo.size() / 4 is the pixel count, so more than a quarter of pixels must change: at
        // 640x480, over 76,800.
        EXPECT_GT(changed, demo.size() / 4 / 4) << "the panels cover a good part of the picture";
        // A Tab press is queued for the next frame, which hides the panels, so both pictures must
        // then be equal.
        SDL_Event tab{};
        tab.type = SDL_KEYDOWN;
        tab.key.keysym.scancode = SDL_SCANCODE_TAB;
        tab.key.keysym.sym = SDLK_TAB;
        SDL_PushEvent(&tab);
        session.Frame();
        EXPECT_EQ(demo, shown);
    }
    // Restores the working folder only after the session has been destroyed.
    fs::current_path(previous);
}
