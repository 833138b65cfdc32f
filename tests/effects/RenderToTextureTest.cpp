#include "core/Errors.h"
#include "demo/EffectCatalogue.h"
#include "demo/ScriptError.h"
#include "demo/SharedValues.h"
#include "effects/RenderToTexture.h"
#include "support/HeadlessGL.h"
#include "support/MessageCapture.h"
#include "support/RunProgram.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>

namespace {
// Sets one pixel of the frame buffer through the scissor box.
void PaintPixel(int x, int y, float r, float g, float b)
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, 1, 1);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

struct Mosaic : testing::Test {
    void SetUp() override
    {
        UseHeadlessGL(800, 600);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The mosaic is drawn under whatever lighting earlier drawing left.
        glDisable(GL_LIGHTING);
    }
    // An rtt effect of size e under number 0, already loaded.
    TRTT& AddSource(int32_t e)
    {
        auto rtt = std::make_unique<TRTT>();
        rtt->E = e;
        rtt->Load();
        TRTT& source = *rtt;
        effects.push_back(std::move(rtt));
        return source;
    }
    TEffectTable effects;
};

TEST_F(Mosaic, GridOfTwoIsOneFlatCellSampledAtTheTextureOrigin)
{
    TRTT& source = AddSource(2);
    PaintPixel(0, 0, 1, 0, 0);
    PaintPixel(1, 0, 0, 1, 0);
    PaintPixel(0, 1, 0, 0, 1);
    PaintPixel(1, 1, 1, 1, 1);
    glClearColor(0, 0, 0, 1);
    source.Render({});
    TPixelize2d mosaic(effects, 0);
    mosaic.Load();
    mosaic.Render({});
    // Texture coordinate (0, 0) lies on the corner of four texels; with linear
    // filtering and wrapping it is their mean, whatever the jitter.
    for (const auto& [x, y] : {std::pair{15, 15}, {200, 150}, {380, 20}, {20, 280}}) {
        const auto p = ReadPixel(x, y);
        EXPECT_NEAR(p[0], 128, 1) << x << "," << y;
        EXPECT_NEAR(p[1], 128, 1) << x << "," << y;
        EXPECT_NEAR(p[2], 128, 1) << x << "," << y;
    }
    EXPECT_EQ(ReadPixel(600, 450)[0], 0);  // past the only cell: cleared
}

TEST_F(Mosaic, LightingLeftOnByAnEarlierEntryDoesNotShadeTheCells)
{
    TRTT& source = AddSource(2);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    source.Render({});
    glClearColor(0, 0, 0, 1);
    glEnable(GL_LIGHTING);  // no light enabled: lit colours would be near black
    TPixelize2d mosaic(effects, 0);
    mosaic.Load();
    mosaic.Render({});
    const auto p = ReadPixel(200, 150);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 255);
}

// Anew sixty times a second of demo time, the same at the same time however
// many frames came before.
TEST_F(Mosaic, GridPointsJitterWithinTenUnitsAnewEachSixtiethOfASecond)
{
    AddSource(8);
    TPixelize2d mosaic(effects, 0);
    DemoTime = 100.0f;
    mosaic.Load();
    const std::vector<Vec3> first = mosaic.Offsets();
    ASSERT_EQ(first.size(), 64u);
    mosaic.Render({});
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(mosaic.Offsets()[i].x, first[i].x);
        EXPECT_EQ(mosaic.Offsets()[i].y, first[i].y);
    }
    DemoTime = 100.02f;
    mosaic.Render({});
    const std::vector<Vec3>& second = mosaic.Offsets();
    int moved = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_LT(std::abs(second[i].x), 10.0f);
        EXPECT_LT(std::abs(second[i].y), 10.0f);
        EXPECT_EQ(second[i].z, 0.0f);
        moved += second[i].x != first[i].x ? 1 : 0;
    }
    EXPECT_EQ(moved, 64);
    DemoTime = 0.0f;
}

TEST_F(Mosaic, SourceNumberWithoutAnEffectEndsTheDemo)
{
    TMessageCapture boxes;
    effects.resize(3);
    const TSDemoCommand tokens{"LOAD", "quorvane::pixelize", "4", "2"};
    EXPECT_THROW((void)CreateCatalogueEffect("quorvane::pixelize", tokens, effects), EDemoAbort);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, std::string(ScriptErrorBanner) +
                                          "quorvane::pixelize: no effect is loaded under number 2 to take the "
                                          "picture from (load the quorvane::rtt effect first)");
}

TEST_F(Mosaic, SourceReplacedByALaterLoadEndsTheDemoInsteadOfReadingIt)
{
    TMessageCapture boxes;
    AddSource(4);
    TPixelize2d mosaic(effects, 0);
    mosaic.Index = 1;
    effects[0] = std::make_unique<TRTT>();
    EXPECT_THROW(mosaic.Load(), EDemoAbort);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, std::string(ScriptErrorBanner) +
                                          "quorvane::pixelize (effect 1): its source, effect 0, was replaced by a "
                                          "later LOAD");
}

bool IsRed(const std::array<int, 3>& p)
{
    return p[0] > 200 && p[1] < 50 && p[2] < 50;
}

// prtt, a red-and-blue scene, rtt, pixelize: the final picture is the scene
// as 63 x 63 cells whose shared corners are shaken.
TEST(MosaicProgram, PrttSceneRttPixelizeShowsAJitteredMosaic)
{
    const std::string dir = MakeTempDir("mosaic");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    WriteTextFile(dir + "/velmorak.qvn",
                  "RESOLUTIONX 800\nRESOLUTIONY 600\nINIT\nTRACKER demo.trk\nBPM 120\n"
                  "LOAD quorvane::prtt 0\nE 64\n"
                  "LOAD plaincolor 1\nW 400\nF 0\nG 0\n"
                  "LOAD plaincolor 2\nX 400\nW 400\nE 0\nF 0\n"
                  "LOAD quorvane::rtt 3\nE 64\n"
                  "LOAD quorvane::pixelize 4 3\n"
                  "BAR viewport\nLENGTH 1\nEFFECT 0\nBAR red\nLENGTH 1\nEFFECT 1\nBAR blue\nLENGTH 1\nEFFECT 2\n"
                  "BAR copy\nLENGTH 1\nEFFECT 3\nBAR mosaic\nLENGTH 1\nEFFECT 4\n");
    const TProgramResult result = RunQuorvane({"--capture", "out", "--to", "0.2"}, dir);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const TPicture picture = ReadPicture(dir + "/out/frame-000006.png", 800, 600);
    ASSERT_FALSE(picture.rgb.empty());
    EXPECT_TRUE(IsRed(picture.At(200, 300)));
    EXPECT_EQ(picture.At(600, 300), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(picture.At(799, 300), (std::array<int, 3>{0, 0, 0}));  // beyond the last cell
    // Where the red cells end, row by row: near x = 400, but not on one line.
    std::set<int> edges;
    for (int y = 20; y < 560; y += 37) {
        int x = 380;
        while (x < 420 && IsRed(picture.At(x, y))) {
            ++x;
        }
        EXPECT_GT(x, 389) << "row " << y;
        EXPECT_LT(x, 411) << "row " << y;
        edges.insert(x);
    }
    EXPECT_GT(edges.size(), 3u);
}
}  // namespace
