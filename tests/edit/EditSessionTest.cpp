// Edit mode driven in this process as the program drives it: the session
// opens its window on SDL's offscreen driver, and key presses arrive as SDL
// events pushed onto the queue, as a keyboard would deliver them.
#include "assets/TextureFixtures.h"
#include "demo/TSDemo.h"
#include "edit/TEditSession.h"
#include "gl/EGL2Materials.h"
#include "platform/PlatformOptions.h"
#include "platform/Window.h"
#include "support/AudioFixtures.h"
#include "support/Demotracks.h"
#include "support/KeyEvents.h"
#include "support/ModelFixtures.h"
#include "support/RunProgram.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {
using namespace std::chrono_literals;

// The scripts ask for this resolution, and the pixel reads use it too: the whole-picture buffer is
// 160 × 120 × 3 bytes, and the centre pixel is at (80, 60).
constexpr int Width = 160;
constexpr int Height = 120;

// 8 tracks of 2000 rows, a value-1 event on track 0 at every beat.
void WriteBeatDemotrack(const std::string& path, uint8_t value = 1)
{
    // The value parameter lets reload tests rewrite the file with the same layout and a different
    // byte, which they read back at track 0, row 4.
    WriteDemotrackFile(path, 8, 2000, EventsEvery(0, 2000, 4, value));
}

// A solid 8 x 8 uncompressed TGA.
void WriteTga(const std::string& path, uint8_t r, uint8_t g, uint8_t b)
{
    // The header is 18 zero bytes with four fields set: image type 2 (uncompressed true-colour),
    // the low bytes of width and height (8 each), and 24 bits per pixel.
    std::vector<char> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = 8;
    bytes[14] = 8;
    bytes[16] = 24;
    // There are 64 pixels for the 8 × 8 picture, each stored blue, green, red as TGA orders them,
    // so the file is 18 + 192 = 210 bytes.
    for (int i = 0; i < 64; ++i) {
        bytes.push_back(static_cast<char>(b));
        bytes.push_back(static_cast<char>(g));
        bytes.push_back(static_cast<char>(r));
    }
    // The temporary stream is closed at the end of the statement, so the whole file is on disk
    // before the caller goes on.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Script(const std::string& scene)
{
    return "RESOLUTIONX " + std::to_string(Width) + "\nRESOLUTIONY " + std::to_string(Height) +
           "\nCOLORDEPTH 32\nINIT\nTRACKER demo.trk\nBPM 120\n" + scene;
}

// Saves as an editor does: a temporary file renamed over, or in place.
void Save(const std::string& path, const std::string& text, bool byRename)
{
    // The two ways reach the watched path differently: a rename replaces the file in one step, and
    // an in-place save rewrites the existing file.
    if (byRename) {
        WriteTextFile(path + ".tmp", text);
        std::filesystem::rename(path + ".tmp", path);
    } else {
        WriteTextFile(path, text);
    }
}

class EditMode : public testing::Test {
protected:
    void SetUp() override
    {
        // This is set before any session opens its window, so every session in these tests runs
        // without a display.
        PlatformOptions().headless = true;
        // Each test gets its own folder named after it and works from there, so the scripts'
        // relative names and the offline run all resolve to that folder.
        dir_ = MakeTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::current_path(dir_);
        // Every script names demo.trk, so the demotrack must exist before any session starts.
        WriteBeatDemotrack(dir_ + "/demo.trk");
    }

    // Frames until the condition holds; false after a generous while.
    bool FramesUntil(TEditSession& session, const std::function<bool()>& condition)
    {
        // The wait is measured in real time. The 5 ms sleep lets wall-clock time pass between
        // frames, so a playing transport moves on while the test waits.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            session.Frame();
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    std::string dir_;
};

// This test also needs the speed steps: two presses of = and one of - in a single frame give 1.25,
// so each step is 0.25.
TEST_F(EditMode, KeysPauseSeekAndChangeSpeed)
{
    WriteTextFile(dir_ + "/velmorak.qvn", Script("LOAD lines 0\nBAR all\nLENGTH 30\nEFFECT 0\n"));
    TEditSession session("velmorak.qvn");
    session.Start();
    ASSERT_NE(session.Demo(), nullptr) << session.Error();
    TTransport& transport = session.Transport();

    // Space pauses, and the second frame after it checks that the paused time stays frozen.
    Press(SDL_SCANCODE_SPACE, SDLK_SPACE);
    session.Frame();
    ASSERT_TRUE(transport.Paused());
    const double frozen = transport.Time();
    session.Frame();
    EXPECT_EQ(transport.Time(), frozen);

    struct Step {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 modifiers;
        double expected;
    };
    // Each expected time is an absolute one that follows from the previous key, so one wrong step
    // throws off every later step. In these values Left and Right move 0.5 s and PageUp and
    // PageDown move 10 s. Down goes 2.0 → 8.0, Up goes 18.0 → 16.0, Shift+Right goes 0.5 → 2.0 and
    // Shift+Left goes 16.0 → 14.0.
    const Step steps[] = {
        {SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, 0.0},          {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 0.5},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LSHIFT, 2.0},      {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, 8.0},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, 18.0}, {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 16.0},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LSHIFT, 14.0},       {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 13.5},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, 3.5},
    };
    for (const Step& step : steps) {
        Press(step.scancode, step.sym, step.modifiers);
        session.Frame();
        EXPECT_DOUBLE_EQ(transport.Time(), step.expected) << "after key " << SDL_GetScancodeName(step.scancode);
        // The demo's own clock must follow each seek as a float, not just the transport's double.
        EXPECT_FLOAT_EQ(session.Demo()->DemoTime, static_cast<float>(step.expected));
    }

    // Traced from 1.0: +0.25, +0.25, −0.25 gives 1.25, checked after one frame.
    Press(SDL_SCANCODE_EQUALS, SDLK_EQUALS);
    Press(SDL_SCANCODE_EQUALS, SDLK_EQUALS);
    Press(SDL_SCANCODE_MINUS, SDLK_MINUS);
    session.Frame();
    EXPECT_EQ(transport.Speed(), 1.25);

    Press(SDL_SCANCODE_SPACE, SDLK_SPACE);
    // Space resumes from 3.5. Passing 3.6 shows that time runs again at the new speed.
    ASSERT_TRUE(FramesUntil(session, [&] { return transport.Time() > 3.6; }));
    EXPECT_FALSE(transport.Paused());

    // With no editor overlay in this session, a single Escape and frame end it.
    Press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    session.Frame();
    EXPECT_TRUE(session.Ended());
}

// The starter demo's shape: the music exactly as long as the demotrack,
// whose end lies one row past it. The playhead runs on over the silence to
// that end, pauses there, and Space plays again from the start.
TEST_F(EditMode, MusicAsLongAsTheDemotrackRunsOnToTheEndThenSpaceRestarts)
{
    // One second of 440 Hz tone as 16-bit PCM. At 120 BPM and four rows a beat, the 8-row
    // demotrack also lasts 1.0 s.
    ASSERT_TRUE(WriteTone(dir_ + "/music.wav", TToneSpec{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0, 440.0}));
    WriteDemotrackFile(dir_ + "/demo.trk", 8, 8, {});
    WriteTextFile(dir_ + "/velmorak.qvn", Script("LOADMUSIC music.wav\nLOAD lines 0\nBAR all\nLENGTH 8\nEFFECT 0\n"));
    TEditSession session("velmorak.qvn");
    session.Start();
    ASSERT_NE(session.Demo(), nullptr) << session.Error();
    TTransport& transport = session.Transport();
    // Four steps of 0.25 take the speed from 1.0 to 2.0.
    Press(SDL_SCANCODE_EQUALS, SDLK_EQUALS);  // double speed: half the wait
    Press(SDL_SCANCODE_EQUALS, SDLK_EQUALS);
    Press(SDL_SCANCODE_EQUALS, SDLK_EQUALS);
    Press(SDL_SCANCODE_EQUALS, SDLK_EQUALS);
    // The transport pauses itself at the end. If it never does, the status text is printed to show
    // where it stuck.
    ASSERT_TRUE(FramesUntil(session, [&] { return transport.Paused(); })) << transport.StatusText();
    // The playhead stops exactly on the demo's end, not somewhere past it.
    EXPECT_DOUBLE_EQ(transport.Time(), session.Demo()->ExpectedEnd());
    EXPECT_NE(transport.StatusText().find("paused"), std::string::npos);

    // Space at the end starts again from the beginning, so after one frame the time is below 0.5.
    Press(SDL_SCANCODE_SPACE, SDLK_SPACE);
    session.Frame();
    EXPECT_FALSE(transport.Paused());
    EXPECT_LT(transport.Time(), 0.5);
}

TEST_F(EditMode, ALoopPlaysItsSectionAgainAndAgain)
{
    WriteTextFile(dir_ + "/velmorak.qvn", Script("LOAD lines 0\nBAR all\nLENGTH 30\nEFFECT 0\n"));
    TEditSession session("velmorak.qvn");
    session.Start();
    TTransport& transport = session.Transport();
    // Loop from 0.5 s to 1.0 s at double speed.
    for (const auto& [scancode, sym] : {std::pair{SDL_SCANCODE_SPACE, SDLK_SPACE},
                                        {SDL_SCANCODE_HOME, SDLK_HOME},
                                        {SDL_SCANCODE_RIGHT, SDLK_RIGHT},
                                        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET},
                                        {SDL_SCANCODE_RIGHT, SDLK_RIGHT},
                                        {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET},
                                        {SDL_SCANCODE_LEFT, SDLK_LEFT}}) {
        // In order: Space pauses, Home goes to 0, Right goes to 0.5 where [ marks the loop start,
        // Right goes to 1.0 where ] marks the loop end, and Left returns to 0.5.
        Press(scancode, sym);
    }
    // Four steps of 0.25 make the speed 2.0, so each 0.5 s pass of the loop takes about 0.25 s of
    // real time.
    for (int i = 0; i < 4; ++i) {
        Press(SDL_SCANCODE_EQUALS, SDLK_EQUALS);
    }
    session.Frame();
    ASSERT_TRUE(transport.Looping());
    // Looping is asserted first, so both bounds are set before they are dereferenced.
    EXPECT_EQ(*transport.LoopStart(), 0.5);
    EXPECT_EQ(*transport.LoopEnd(), 1.0);
    EXPECT_EQ(transport.Time(), 0.5);

    Press(SDL_SCANCODE_SPACE, SDLK_SPACE);
    int wraps = 0;
    double last = transport.Time();
    // Every frame checks that the playhead stays in [0.5, 1.0). A wrap is counted whenever the
    // time goes backwards, and the third wrap ends the wait.
    ASSERT_TRUE(FramesUntil(session, [&] {
        const double now = transport.Time();
        EXPECT_GE(now, 0.5);
        EXPECT_LT(now, 1.0);
        wraps += now < last ? 1 : 0;
        last = now;
        return wraps == 3;
    }));

    // Backslash turns the loop off.
    Press(SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH);
    session.Frame();
    EXPECT_FALSE(transport.Looping());
}

// A seek rebuilds every effect; the textures only the replaced demo used (a
// picture with an alpha map, a render target) go with it, so seeking about
// for an evening takes no more texture memory than the first build.
TEST_F(EditMode, SeeksGiveBackTheReplacedDemosOwnTextures)
{
    // A one-channel grey JPEG serves as the alpha map (B) and a three-channel one as the colour
    // picture (A), both 16 × 16.
    const std::vector<uint8_t> grey(16 * 16, 200);
    const std::vector<uint8_t> rgb(16 * 16 * 3, 90);
    const fixtures::TBytes alpha = fixtures::EncodeJPG(16, 16, 1, grey);
    const fixtures::TBytes colour = fixtures::EncodeJPG(16, 16, 3, rgb);
    std::ofstream(dir_ + "/a.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(alpha.data()), static_cast<std::streamsize>(alpha.size()));
    std::ofstream(dir_ + "/c.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(colour.data()), static_cast<std::streamsize>(colour.size()));
    // shared.tga is used by effect 2. It is the texture that must outlive every rebuild.
    WriteTga(dir_ + "/shared.tga", 10, 200, 30);
    WriteTextFile(dir_ + "/velmorak.qvn", Script("LOAD quorvane::prtt 0\nE 64\nLOAD plaintexture 1\nA c.jpg\nB a.jpg\n"
                                                 "LOAD plaintexture 2\nA shared.tga\nLOAD quorvane::rtt 3\nE 64\n"
                                                 "BAR all\nLENGTH 30\nEFFECT 0\nEFFECT 2\nEFFECT 1\nEFFECT 3\n"));
    // This probes texture names 1 to 1999 in the current GL context instead of tracking them, so
    // it counts every texture the context holds, whoever made it.
    const auto liveTextures = [] {
        int live = 0;
        for (GLuint name = 1; name < 2000; ++name) {
            live += glIsTexture(name) == GL_TRUE ? 1 : 0;
        }
        return live;
    };
    TEditSession session("velmorak.qvn");
    session.Start();
    ASSERT_NE(session.Demo(), nullptr) << session.Error();
    // The baseline is taken after one drawn frame, when the first build's textures all exist.
    session.Frame();
    const int afterFirstBuild = liveTextures();
    // There are six seeks, to 1 s through 6 s. Each one rebuilds, so with the first build that
    // makes 7.
    for (int seek = 0; seek < 6; ++seek) {
        session.SeekTo(1.0 + seek);
        session.Frame();
    }
    EXPECT_EQ(session.Builds(), 7);
    // An equal count means each rebuild gave back as many textures as it made.
    EXPECT_EQ(liveTextures(), afterFirstBuild);
    // The shared picture is still the registry's and still drawn.
    const int32_t shared = FindTexture("shared.tga");
    // FindTexture looks the picture up by file name and returns NoTexture when it is absent.
    ASSERT_NE(shared, NoTexture);
    EXPECT_EQ(glIsTexture(static_cast<GLuint>(shared)), GL_TRUE);
}

// A second session in one process (a new window and GL context) finds none
// of the first one's textures: names it loaded must be loaded again, not
// taken for whatever the new context gave those numbers to.
TEST_F(EditMode, ASecondSessionLoadsTexturesIntoItsOwnContext)
{
    // wall.tga is red and first.tga is green, so the centre pixel tells which one was drawn.
    WriteTga(dir_ + "/wall.tga", 255, 0, 0);
    WriteTga(dir_ + "/first.tga", 0, 255, 0);
    // Each call makes and destroys a whole session, so each gets a new window and GL context. The
    // pixel is read in the hook after the demo's frame, before anything later draws over it.
    const auto centreAfterStart = [&](const std::string& scene) {
        WriteTextFile(dir_ + "/velmorak.qvn", Script(scene));
        TEditSession session("velmorak.qvn");
        std::array<uint8_t, 3> centre{};
        session.afterDemoFrame = [&centre] {
            glReadBuffer(GL_BACK);
            glReadPixels(Width / 2, Height / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, centre.data());
        };
        session.Start();
        session.Frame();
        return centre;
    };
    // Only effect 1 plays, so the centre shows wall.tga.
    const std::string wall = "LOAD plaintexture 1\nA wall.tga\nW 800\nH 600\nBAR all\nLENGTH 30\nEFFECT 1\n";
    EXPECT_EQ(centreAfterStart(wall), (std::array<uint8_t, 3>{255, 0, 0}));
    // The new context gives its first texture to first.tga.
    EXPECT_EQ(centreAfterStart("LOAD plaintexture 0\nA first.tga\n" + wall), (std::array<uint8_t, 3>{255, 0, 0}));
}

// What a seek shows is what an offline run started there shows.
struct SceneCase {
    const char* name;
    const char* scene;
};

// gtest prints the parameter by this name in test output.
void PrintTo(const SceneCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditSeek : public EditMode, public testing::WithParamInterface<SceneCase> {};

TEST_P(EditSeek, FrameAfterASeekEqualsTheFirstFrameOfACaptureFromThere)
{
    WriteTextFile(dir_ + "/velmorak.qvn", Script(GetParam().scene));
    std::vector<unsigned char> edited;
    {
        // The block ends the session and its window before the offline run starts.
        TEditSession session("velmorak.qvn");
        session.Start();
        ASSERT_NE(session.Demo(), nullptr) << session.Error();
        // The hook ignores frames until this is set, so only the frame after the seek lands in
        // edited.
        bool wanted = false;
        session.afterDemoFrame = [&] {
            if (!wanted) {
                return;
            }
            // The buffer holds 160 × 120 × 3 = 57600 bytes. Pack alignment 1 keeps the rows tight
            // for any width.
            edited.assign(static_cast<size_t>(Width) * Height * 3, 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, edited.data());
        };
        // Play a little first, so the effects have a history to forget.
        ASSERT_TRUE(FramesUntil(session, [&] { return session.Transport().Time() > 0.7; }));
        Press(SDL_SCANCODE_SPACE, SDLK_SPACE);
        Press(SDL_SCANCODE_DOWN, SDLK_DOWN);    // 8.0
        Press(SDL_SCANCODE_RIGHT, SDLK_RIGHT);  // 8.5
        // This frame handles the keys, and the next one is the frame that is read.
        session.Frame();
        wanted = true;
        session.Frame();
        ASSERT_EQ(session.Transport().Time(), 8.5);
    }
    // The program runs as a separate process in the test folder and captures just the frame at 8.5
    // s into out/. Its first file is frame-000000.png.
    const TProgramResult capture = RunQuorvane({"--capture", "out", "--from", "8.5", "--to", "8.5"}, dir_);
    ASSERT_EQ(capture.exitStatus, 0) << capture.err;
    const TPicture offline = ReadPicture(dir_ + "/out/frame-000000.png", Width, Height);
    ASSERT_EQ(offline.rgb.size(), edited.size());
    // Pixels are compared exactly, so a single differing channel on any pixel fails the test.
    int differing = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const std::array<int, 3> want = offline.At(x, y);
            const unsigned char* got = &edited[(static_cast<size_t>(y) * Width + x) * 3];
            differing += (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

// The particles case plays to 0.7 s first, so the seek must clear the particle state that playing
// built up.
INSTANTIATE_TEST_SUITE_P(
    Scenes, EditSeek,
    testing::Values(SceneCase{"Stateless", "LOAD lines 0\nBAR all\nLENGTH 30\nEFFECT 0\n"},
                    SceneCase{"ParticlesWithHistory",
                              "LOAD particles 0\nB respawn\nE 120\nF 60\nG 500\nVX 25\nVY 40\nVZ 25\nS 900\n"
                              "LOAD lines 1\nBAR sparks\nLENGTH 30\nEFFECT 0\nINPUT 0 0 1 400 0\n"
                              "BAR bars\nLENGTH 30\nEFFECT 1\n"}),
    [](const testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

// Every way of saving, for every kind of file the demo reads.
struct SaveWay {
    const char* name;
    bool byRename;
};

void PrintTo(const SaveWay& c, std::ostream* os)
{
    *os << c.name;
}

class EditReload : public EditMode, public testing::WithParamInterface<SaveWay> {
protected:
    // Saves bytes made by write(path) as the case's editor would.
    void SaveFile(const std::string& path, const std::function<void(const std::string&)>& write) const
    {
        if (GetParam().byRename) {
            write(path + ".tmp");
            std::filesystem::rename(path + ".tmp", path);
        } else {
            write(path);
        }
    }

    // The centre pixel, read after the demo's picture, before the status line.
    static void WatchCentre(TEditSession& session, std::array<uint8_t, 3>& pixel)
    {
        // The hook holds pixel by reference, so the array must live as long as the session draws
        // frames.
        session.afterDemoFrame = [&pixel] {
            glReadBuffer(GL_BACK);
            glReadPixels(Width / 2, Height / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel.data());
        };
    }
};

TEST_P(EditReload, ScriptTakesOverAtTheCurrentTime)
{
    // Only the clear colour changes between the two saves, from red to blue.
    const std::string scene = "LOAD lines 0\nBAR all\nLENGTH 30\nEFFECT 0\n";
    WriteTextFile(dir_ + "/velmorak.qvn", Script("CLEARCOLOR 255 0 0 255\n" + scene));
    TEditSession session("velmorak.qvn");
    session.Start();
    Press(SDL_SCANCODE_SPACE, SDLK_SPACE);
    // Down from 0 puts the paused playhead at 8.0, which the reload must keep.
    Press(SDL_SCANCODE_DOWN, SDLK_DOWN);
    session.Frame();
    TSDemo* const before = session.Demo();
    const int builds = session.Builds();

    Save(dir_ + "/velmorak.qvn", Script("CLEARCOLOR 0 0 255 255\n" + scene), GetParam().byRename);
    // This waits for exactly one more build, the reload. The error is printed if it never comes.
    ASSERT_TRUE(FramesUntil(session, [&] { return session.Builds() == builds + 1; })) << session.Error();
    EXPECT_NE(session.Demo(), before);
    // The colour components are stored as floats, so blue 255 reads back as 1.0.
    EXPECT_EQ(session.Demo()->Settings.ClearColor.b, 1.0f);
    EXPECT_EQ(session.Transport().Time(), 8.0);
    EXPECT_EQ(session.Error(), "");
}

TEST_P(EditReload, TextureShowsInThePictureWithoutARebuild)
{
    WriteTga(dir_ + "/wall.tga", 255, 0, 0);
    WriteTextFile(dir_ + "/velmorak.qvn",
                  Script("LOAD plaintexture 0\nA wall.tga\nW 800\nH 600\nBAR all\nLENGTH 30\nEFFECT 0\n"));
    TEditSession session("velmorak.qvn");
    std::array<uint8_t, 3> centre{};
    WatchCentre(session, centre);
    session.Start();
    Press(SDL_SCANCODE_SPACE, SDLK_SPACE);
    Press(SDL_SCANCODE_DOWN, SDLK_DOWN);  // a seek rebuilds: the texture comes from the registry, unread
    session.Frame();
    // Red at the centre shows the wall is drawn before the file changes.
    ASSERT_EQ(centre, (std::array<uint8_t, 3>{255, 0, 0})) << session.Error();
    const int builds = session.Builds();

    SaveFile(dir_ + "/wall.tga", [](const std::string& path) { WriteTga(path, 0, 255, 0); });
    // The wait ends when the centre turns green. The build count then shows that the texture was
    // swapped without a rebuild.
    ASSERT_TRUE(FramesUntil(session, [&] { return centre == std::array<uint8_t, 3>{0, 255, 0}; }));
    EXPECT_EQ(session.Builds(), builds);
}

TEST_P(EditReload, ModelRebuildsWhatUsesIt)
{
    WriteModel3DS(dir_ + "/thing.3ds", SphereMesh3DS(20.0f, 8, 6));
    WriteTextFile(dir_ + "/velmorak.qvn", Script("LOAD object 0\nA thing.3ds\nE 255\nBAR all\nLENGTH 30\nEFFECT 0\n"));
    TEditSession session("velmorak.qvn");
    session.Start();
    // Files() is keyed by the full path of each file the demo read. The value 7 is the scene's
    // first line, after Script's six settings lines.
    ASSERT_EQ(session.Files().count(dir_ + "/thing.3ds"), 1u);
    EXPECT_EQ(session.Files().at(dir_ + "/thing.3ds"), 7) << "the LOAD line of the effect that read it";
    SaveFile(dir_ + "/thing.3ds",
             [](const std::string& path) { WriteModel3DS(path, TorusMesh3DS(20.0f, 5.0f, 8, 6)); });
    // Two builds are the first one plus the rebuild for the torus.
    ASSERT_TRUE(FramesUntil(session, [&] { return session.Builds() == 2; })) << session.Error();
    EXPECT_EQ(session.Error(), "");
}

TEST_P(EditReload, DemotrackTakesEffectAtOnce)
{
    WriteTextFile(dir_ + "/velmorak.qvn", Script("LOAD lines 0\nBAR all\nLENGTH 30\nEFFECT 0\n"));
    TEditSession session("velmorak.qvn");
    session.Start();
    // WriteBeatDemotrack put 1 at track 0, row 4. The reload writes 7 there instead.
    ASSERT_EQ(session.Demo()->Tracker->ByteAt(0, 4), 1);
    const TDemoTracker* const live = session.Demo()->Tracker.get();
    SaveFile(dir_ + "/demo.trk", [](const std::string& path) { WriteBeatDemotrack(path, 7); });
    ASSERT_TRUE(FramesUntil(session, [&] { return session.Demo()->Tracker->ByteAt(0, 4) == 7; }));
    // One build means the new demotrack went into the playing demo without a rebuild. The BPM
    // still comes from the script.
    EXPECT_EQ(session.Builds(), 1);
    EXPECT_EQ(session.Demo()->Tracker->bpm, 120.0f);
    EXPECT_EQ(session.Demo()->Tracker.get(), live) << "editors hold the live tracker";
}

TEST_P(EditReload, DemotrackCutShortIsNamedAndTheLastOnePlaysOn)
{
    WriteTextFile(dir_ + "/velmorak.qvn", Script("LOAD lines 0\nBAR all\nLENGTH 30\nEFFECT 0\n"));
    TEditSession session("velmorak.qvn");
    session.Start();
    // Three bytes cannot hold the 8-byte header, so reading the file fails.
    SaveFile(dir_ + "/demo.trk", [](const std::string& path) { WriteTextFile(path, "abc"); });
    ASSERT_TRUE(FramesUntil(session, [&] { return !session.Error().empty(); }));
    EXPECT_NE(session.Error().find("velmorak.qvn:5: "), std::string::npos) << session.Error();
    EXPECT_NE(session.Error().find("demo.trk: the file is 3 bytes, shorter than its 8-byte header"), std::string::npos)
        << session.Error();
    // The last good demotrack keeps playing.
    EXPECT_EQ(session.Demo()->Tracker->ByteAt(0, 4), 1);
}

INSTANTIATE_TEST_SUITE_P(Saves, EditReload, testing::Values(SaveWay{"ByRename", true}, SaveWay{"InPlace", false}),
                         [](const testing::TestParamInfo<SaveWay>& info) { return info.param.name; });

struct BrokenCase {
    const char* name;
    const char* scene;     // appended to the good script's settings
    const char* expected;  // what the error line begins with
};

void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditBrokenSave : public EditMode, public testing::WithParamInterface<BrokenCase> {};

TEST_P(EditBrokenSave, KeepsTheLastGoodDemoShowsFileAndLineThenRecovers)
{
    const std::string good = Script("LOAD lines 0\nBAR all\nLENGTH 30\nEFFECT 0\n");
    WriteTextFile(dir_ + "/velmorak.qvn", good);
    TEditSession session("velmorak.qvn");
    session.Start();
    TSDemo* const playing = session.Demo();
    ASSERT_NE(playing, nullptr);

    // Stderr is captured so the test can check that the error goes both there and to Error().
    testing::internal::CaptureStderr();
    Save(dir_ + "/velmorak.qvn", Script(GetParam().scene), true);
    const bool shown = FramesUntil(session, [&] { return !session.Error().empty(); });
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(shown);
    // rfind with position 0 is a prefix test: the error line must begin with the expected text.
    EXPECT_EQ(session.Error().rfind(GetParam().expected, 0), 0u) << session.Error();
    EXPECT_NE(err.find(GetParam().expected), std::string::npos) << err;
    // A failed build leaves the same demo object in place and the session running.
    EXPECT_EQ(session.Demo(), playing);
    EXPECT_FALSE(session.Ended());
    session.Frame();  // the old demo plays on

    // The good script comes back by an in-place save. The second build is that recovery, since the
    // broken save never counted as a build.
    Save(dir_ + "/velmorak.qvn", good, false);
    ASSERT_TRUE(FramesUntil(session, [&] { return session.Builds() == 2; }));
    EXPECT_EQ(session.Error(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Errors, EditBrokenSave,
    testing::Values(BrokenCase{"BadNumber", "BPM fast\n", "velmorak.qvn:7: 'fast' is not a valid floating point value"},
                    BrokenCase{"UnknownEffect", "LOAD sparkle 0\n",
                               "velmorak.qvn:7: Quorvane Revidivodo Error in demoscript: the demo plays on with the "
                               "last good script Description: No such effect in demo: sparkle"},
                    BrokenCase{"MissingModel", "LOAD object 0\nA gone.3ds\n",
                               "velmorak.qvn:7: Cannot open file gone.3ds: No such file or directory"},
                    BrokenCase{"DemotrackAFolder", "TRACKER .\n",
                               "velmorak.qvn:7: Cannot open file .: it is a folder, not a file"},
                    BrokenCase{"MissingTexture", "LOAD plaintexture 0\nA gone.tga\n", "velmorak.qvn:7: "}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

}  // namespace
