// The template effect, drawn in the headless context and read back: where it
// draws, how input 0 and trigger channel 1 change it, the picture in A, and
// that it draws alike and leaves the state alike whatever state it finds.
#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "effects/EffectFixtures.h"
#include "effects/TExamplePulse.h"
#include "support/HeadlessGL.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {
// Each test gets a new effect with its default fields and an 800 by 600 context. BarTime is zeroed
// because the flash is timed against it, and TearDown empties the texture registry so a name
// registered in one test is not found by the next.
struct ExamplePulse : testing::Test {
    TExamplePulse effect;

    void SetUp() override
    {
        UseCleanHeadlessGL(800, 600);
        BarTime = 0.0f;
    }
    void TearDown() override { ClearTextureRegistryForTests(); }

    // Renders with input 0 at `level` and returns the pixel at (x, y).
    std::array<uint8_t, 4> DrawnAt(float level, int x, int y)
    {
        TInputArray inputs{};
        inputs[0] = level;
        effect.Render(inputs);
        // Only this pixel is returned, but the picture stays in the framebuffer, so later
        // ReadPixel calls in a test read this same render.
        return ReadPixel(x, y);
    }
};

// Alpha is not checked. The tolerance of 1 absorbs rounding: 255 times 0.25 is 63.75, which may
// come back as 63 or 64.
void ExpectColour(const std::array<uint8_t, 4>& pixel, int r, int g, int b)
{
    EXPECT_NEAR(pixel[0], r, 1);
    EXPECT_NEAR(pixel[1], g, 1);
    EXPECT_NEAR(pixel[2], b, 1);
}

TEST_F(ExamplePulse, CatalogueBuildsItByItsScriptName)
{
    const TSDemoCommand tokens{"LOAD", "example::pulse", "1"};
    const TEffectTable none;
    // An empty effect table and a LOAD line as tokens are enough to build the effect. The
    // description found must be the very same object, not an equal copy.
    const std::unique_ptr<TSEffect> built = CreateCatalogueEffect("example::pulse", tokens, none);
    EXPECT_NE(dynamic_cast<TExamplePulse*>(built.get()), nullptr);
    EXPECT_EQ(FindEffectDescription("example::pulse"), &ExamplePulseDescription);
}

TEST_F(ExamplePulse, DefaultRectangleCoversItsPixelsAndNoOthers)
{
    // 300..500 by 225..375: the pixels 300 to 499 and 225 to 374.
    for (const auto& [x, y] : {std::pair{300, 225}, {499, 374}, {400, 300}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        ExpectColour(DrawnAt(1.0f, x, y), 255, 160, 32);
    }
    // There is no render here: the four pixels just outside the left, right, lower and upper edges
    // are read from the picture drawn in the first loop.
    for (const auto& [x, y] : {std::pair{299, 300}, {500, 300}, {400, 224}, {400, 375}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        ExpectColour(ReadPixel(x, y), 0, 0, 0);
    }
}

TEST_F(ExamplePulse, ParametersPlaceAndColourTheRectangle)
{
    effect.X = 10;
    effect.Y = 20;
    effect.W = 30;
    effect.H = 40;
    effect.E = 0;
    effect.F = 255;
    effect.G = 100;
    // X, Y, W, H of 10, 20, 30, 40 cover pixels 10 to 39 and 20 to 59, so (39, 59) is the last
    // corner inside and column 40 or row 60 is outside.
    ExpectColour(DrawnAt(1.0f, 10, 20), 0, 255, 100);
    ExpectColour(ReadPixel(39, 59), 0, 255, 100);
    ExpectColour(ReadPixel(40, 59), 0, 0, 0);
    ExpectColour(ReadPixel(39, 60), 0, 0, 0);
}

TEST_F(ExamplePulse, InputZeroRaisesTheOpacityFromTheRestLevel)
{
    // The expected levels are the default colour 255, 160, 32 times 0.25 at input 0, and times
    // 0.625 at input 0.5 (0.25 + 0.5 × 0.75). The clears keep each draw from blending over the
    // last.
    ExpectColour(DrawnAt(0.0f, 400, 300), 64, 40, 8);  // SS 25 over black
    glClear(GL_COLOR_BUFFER_BIT);
    ExpectColour(DrawnAt(0.5f, 400, 300), 159, 100, 20);
    glClear(GL_COLOR_BUFFER_BIT);
    // With SS at 0 nothing shows at input 0, so the level at rest comes from SS.
    effect.SS = 0.0f;
    ExpectColour(DrawnAt(0.0f, 400, 300), 0, 0, 0);
}

TEST_F(ExamplePulse, RisingEdgeOfChannelOneFlashesWhiteForAQuarterSecond)
{
    effect.E = 0;
    effect.F = 0;
    effect.G = 255;
    effect.SS = 1.0f;
    // There is one counted edge on channel 1 at 2.0 s. The picture is white at that time, halfway
    // to blue (128, 128, 255) 0.125 s later, and plain blue at 0.25 s.
    effect.Triggers[1].edges = 1;
    effect.Triggers[1].lastEdgeSeconds = 2.0f;
    BarTime = 2.0f;
    ExpectColour(DrawnAt(0.0f, 400, 300), 255, 255, 255);
    BarTime = 2.125f;
    ExpectColour(DrawnAt(0.0f, 400, 300), 128, 128, 255);
    BarTime = 2.25f;
    ExpectColour(DrawnAt(0.0f, 400, 300), 0, 0, 255);
}

TEST_F(ExamplePulse, NoFlashWithoutARisingEdgeOrOnAnotherChannel)
{
    effect.E = 0;
    effect.F = 0;
    effect.G = 255;
    effect.SS = 1.0f;
    BarTime = 2.0f;
    // Channel 1 has a matching time but no counted edge, and channel 0 has an edge but is another
    // channel, so plain blue is expected.
    effect.Triggers[1].lastEdgeSeconds = 2.0f;  // no edge counted
    effect.Triggers[0].edges = 1;
    effect.Triggers[0].lastEdgeSeconds = 2.0f;
    ExpectColour(DrawnAt(0.0f, 400, 300), 0, 0, 255);
}

TEST_F(ExamplePulse, PictureInAFillsTheRectangleTintedByTheColour)
{
    RegisterFlatTexture("tile.tex", {200, 100, 50});
    effect.A = "tile.tex";
    effect.E = 255;
    effect.F = 128;
    effect.G = 255;
    effect.Load();
    // Texture times colour, channel by channel: 200×255/255 = 200, 100×128/255 ≈ 50, 50×255/255 =
    // 50.
    ExpectColour(DrawnAt(1.0f, 400, 300), 200, 50, 50);
    ExpectColour(ReadPixel(299, 300), 0, 0, 0);
}

TEST_F(ExamplePulse, PictureThatDoesNotLoadIsReportedAndThePlainColourShown)
{
    // The empty temporary working directory makes sure missing.jpg is not found, and the capture
    // collects the message boxes that Load raises.
    const TTempDir dir;
    const TWorkingDir inDir(dir.Path());
    const TMessageCapture boxes;
    effect.A = "missing.jpg";
    effect.Load();
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_NE(boxes.messages[0].text.find("missing.jpg"), std::string::npos) << boxes.messages[0].text;
    ExpectColour(DrawnAt(1.0f, 400, 300), 255, 160, 32);
}

// What a scene may leave on for the entries after it: the rectangle must
// look the same over it, and the state must be there again afterwards.
TEST_F(ExamplePulse, DrawsAlikeOverAnotherEffectsStateAndLeavesThatState)
{
    // The reference pixel is drawn in the state the fixture starts with. The clear makes the next
    // read show only the second draw.
    const std::array<uint8_t, 4> clean = DrawnAt(1.0f, 400, 300);
    glClear(GL_COLOR_BUFFER_BIT);

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    const int32_t red = RegisterFlatTexture("red.tex", {255, 0, 0});
    // Each setting below would change or hide the rectangle if drawn under as found: a red texture
    // replacing the colour, lighting, a depth test that never passes, culling of both faces,
    // outlines only, a blend that keeps the destination, and green fog.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(red));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_NEVER);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE);
    const GLfloat green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, green);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, -2.0f);
    glFogf(GL_FOG_END, -1.0f);
    glEnable(GL_FOG);
    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);

    const std::array<uint8_t, 4> messy = DrawnAt(1.0f, 400, 300);
    EXPECT_EQ(messy, clean);

    // After the render, a sample of those settings must read back as they were set, including the
    // current colour's green of 0.4.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    GLint value = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(value, red);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_ZERO);
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_LINE);
    GLfloat colour[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.4f);
    glPopAttrib();
}

TEST_F(ExamplePulse, ColourLevelsOutside0To255AreRefused)
{
    for (const char field : {'E', 'F', 'G'}) {
        SCOPED_TRACE(field);
        // An empty string means the value is accepted. 0 and 255 are the accepted ends, 256 is
        // refused with this exact text, and -1 is refused with any text.
        EXPECT_EQ(effect.IntFieldProblem(field, 0), "");
        EXPECT_EQ(effect.IntFieldProblem(field, 255), "");
        EXPECT_EQ(effect.IntFieldProblem(field, 256), "is outside 0 to 255, the levels of a colour");
        EXPECT_NE(effect.IntFieldProblem(field, -1), "");
    }
}
}  // namespace
