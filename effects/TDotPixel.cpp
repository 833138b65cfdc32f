#include "effects/TDotPixel.h"

#include "assets/EGL2Materials.h"
#include "assets/EGL2Textures.h"
#include "demo/SharedValues.h"
#include "effects/DotPixelGrid.h"
#include "effects/FlowerTwist.h"
#include "platform/Billboards.h"
#include "platform/Music.h"
#include "platform/Overlay2D.h"
#include "platform/RenderTexture.h"
#include "platform/TextureNames.h"
#include "platform/Window.h"
#include "render/SceneState.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr const char* FlowerFile = "flower2.3ds";
constexpr int DotColumns = 32;
constexpr int DotRows = 32;
constexpr float LayoutWidth = 800.0f;
constexpr float LayoutHeight = 600.0f;
constexpr int32_t StartGridResolution = 128;
// The sparks rise in fixed steps of the bar's clock, restarting from
// numbers of their own, so any frame rate or a run started inside the entry
// shows the same sparks; the first frame catches up a whole entry.
constexpr float SparkStepsPerSecond = 120.0f;
constexpr int64_t MaxSparkStepsPerFrame = 120;
constexpr int64_t MaxSparkStepsFirstFrame = 40 * 120;

// A blank size x size RGBA texture, nearest filtered, no mipmaps: every grid
// pixel stays one sharp texel when stretched.
int32_t CreateGridTexture(int size)
{
    const std::vector<uint8_t> blank(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    const GLuint name = NewTextureName();
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, blank.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    return static_cast<int32_t>(name);
}

void DotCell(int column, int row, float repeats)
{
    const float x = 25.0f * static_cast<float>(column);
    const float y = 18.75f * static_cast<float>(row);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x, y);
    glTexCoord2f(repeats, 0.0f);
    glVertex2f(x + 25.0f, y);
    glTexCoord2f(repeats, repeats);
    glVertex2f(x + 25.0f, y + 18.75f);
    glTexCoord2f(0.0f, repeats);
    glVertex2f(x, y + 18.75f);
}

}  // namespace

TDotPixel::TDotPixel()
    : gridTextures_{CreateGridTexture(128), CreateGridTexture(64), CreateGridTexture(32)},
      flower_{TEGL2CelshadeBrush(FlowerFile, 0), TEGL2CelshadeBrush(FlowerFile, 1), TEGL2CelshadeBrush(FlowerFile, 2)},
      reference_(FlowerFile),
      sparkClock_(SparkStepsPerSecond, MaxSparkStepsPerFrame, MaxSparkStepsFirstFrame)
{
    gridResolution_ = StartGridResolution;
    redRamp_ = LoadTexture("shader-red.jpg");
    blackRamp_ = LoadTexture("shader-black.jpg");
    greenRamp_ = LoadTexture("shader-green.jpg");
    sparkTexture_ = LoadTexture("blueflare.jpg");
    SeedSparks(sparks_);
    TextureFilter = 1;
    textTexture_ = LoadTexture("greet.jpg");
    TextureFilter = 2;
    dotTexture_ = LoadAlphaTexture("ring-c.jpg", "ring-a.jpg");
    lights_.resize(1);
    for (size_t i = 0; i < flower_.size(); ++i) {
        distances_[i] = DistancesFromOrigin(flower_[i].vertices);
    }
}

int32_t TDotPixel::GridTexture() const
{
    return gridResolution_ == 32 ? gridTextures_[2] : gridResolution_ == 64 ? gridTextures_[1] : gridTextures_[0];
}

void TDotPixel::Twist()
{
    const Vec3 angles = DotPixelTwistAngles(BarTime);
    const size_t meshes = std::min(flower_.size(), static_cast<size_t>(reference_.MeshCount()));
    for (size_t i = 0; i < meshes; ++i) {
        TwistFromRest(reference_.meshes[i]->vertices, distances_[i], angles, flower_[i].vertices);
    }
}

void TDotPixel::DrawFlower()
{
    glDisable(GL_LIGHTING);
    const int32_t ramps[FlowerParts] = {redRamp_, greenRamp_, blackRamp_};
    for (size_t i = 0; i < flower_.size(); ++i) {
        flower_[i].DrawShaded(ramps[i]);
        UseColorMaterial(0.0f, 0.0f, 0.0f, 1.0f);
        flower_[i].DrawSilhouette(2.0f);
    }
}

void TDotPixel::DrawSparks() const
{
    glDepthMask(GL_FALSE);
    UseTexture(sparkTexture_);
    BlendAdditive();
    BeginBillboards(3.0f + 20.0f * Spectrum[4], &SpriteOutlineOf(sparkTexture_));
    for (const Vec3& spark : sparks_) {
        BillboardAt(spark);
    }
    EndBillboards();
    glDepthMask(GL_TRUE);
}

// The low-resolution picture: text strip, flower and sparks squeezed into
// the n x n corner of the frame buffer.
void TDotPixel::DrawScene(float zoom)
{
    const float t = BarTime;
    SetRenderViewport(gridResolution_);
    BeginOverlay();
    DrawTextureAdditive(textTexture_, {1.0f, 1.0f, 1.0f, 1.0f}, 800.0f - 370.0f * t, -30.0f, 8192.0f, 256.0f);
    EndOverlay();
    SetFieldOfView(DotPixelFieldOfView(zoom));
    glLoadIdentity();
    LookAt({30.0f, 30.0f, 30.0f}, {0.0f, 0.0f, 0.3f * zoom}, {0.0f, 1.0f, 0.0f});
    glRotatef(30.0f * t, 0.0f, 1.0f, 0.0f);
    DrawFlower();
    DrawSparks();
}

void TDotPixel::DrawDots(int32_t gridTexture) const
{
    BeginOverlay();
    DrawTexture(gridTexture, 0.0f, 0.0f, LayoutWidth, LayoutHeight);
    UseTexture(dotTexture_);
    BlendAlpha();
    glDisable(GL_LIGHTING);
    BeginOrtho();
    // Each cell repeats the ring n/32 times each way: one dot per grid pixel.
    const float repeats = static_cast<float>(gridResolution_) / static_cast<float>(DotColumns);
    glBegin(GL_QUADS);
    for (int c = 0; c < DotColumns; ++c) {
        for (int r = 0; r < DotRows; ++r) {
            DotCell(c, r, repeats);
        }
    }
    glEnd();
    EndOrtho();
    EndOverlay();
}

void TDotPixel::Render(const TInputArray&)
{
    const TGridStep step = NextGridResolution(BarTime, gridResolution_);
    gridResolution_ = step.resolution;
    Twist();
    lights_[0] = DotPixelLightPosition(BarTime);
    for (TEGL2CelshadeBrush& part : flower_) {
        part.ComputeShade(lights_);
    }
    glClearColor(0.15f, 0.15f, 0.2f, 1.0f);
    ClearScene();
    AdvanceSparks();  // to this frame's time before they are drawn
    DrawScene(step.zoom);
    const int32_t gridTexture = GridTexture();
    CopyToTexture(gridTexture, gridResolution_);
    ClearScene();
    DrawDots(gridTexture);
}

void TDotPixel::AdvanceSparks()
{
    const TFixedStepClock::TDue due = sparkClock_.Advance(BarTime);
    for (int64_t step = due.first; step <= due.last; ++step) {
        MoveSparks(sparks_, sparkClock_.SecondsOf(step), sparkClock_.StepSeconds(), sparkNumbers_);
    }
}

namespace {
constexpr const char* DotPixelFiles[] = {"flower2.3ds",   "shader-red.jpg", "shader-black.jpg", "shader-green.jpg",
                                         "blueflare.jpg", "greet.jpg",      "ring-c.jpg",       "ring-a.jpg"};
}  // namespace

const TEffectDescription DotPixelDescription = {
    "quorvane::greetings",
    "A greetings scroller behind a twisting flower, redrawn as a grid of ring-shaped dots that grows and "
    "shrinks on the beat.",
    {}, "", DotPixelFiles, "Lays its 2D out for an 800 x 600 picture."};
