// First: the scene uses GL past 1.1, and the headers below bring GL in.
#include "platform/GLFunctions.h"

#include "effects/TDotPixel.h"

#include "audio/Music.h"
#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "effects/DotPixelGrid.h"
#include "effects/FlowerTwist.h"
#include "gl/Billboards.h"
#include "gl/DrawShortcuts.h"
#include "gl/EGL2Materials.h"
#include "gl/EGL2Textures.h"
#include "gl/Overlay2D.h"
#include "gl/RenderTexture.h"
#include "gl/SceneState.h"
#include "gl/TextureNames.h"
#include "platform/Window.h"

#include <cmath>

namespace {
// The files the scene loads by fixed name, written once: the loading code
// and the description's file list both use these.
constexpr const char* FlowerFile = "flower2.3ds";
constexpr const char* RedRampFile = "shader-red.jpg";
constexpr const char* BlackRampFile = "shader-black.jpg";
constexpr const char* GreenRampFile = "shader-green.jpg";
constexpr const char* SparkFile = "blueflare.jpg";
constexpr const char* GreetingsFile = "greet.jpg";
constexpr const char* DotColourFile = "ring-c.jpg";
constexpr const char* DotAlphaFile = "ring-a.jpg";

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
    redRamp_ = LoadTexture(RedRampFile);
    blackRamp_ = LoadTexture(BlackRampFile);
    greenRamp_ = LoadTexture(GreenRampFile);
    sparkTexture_ = LoadTexture(SparkFile);
    SeedSparks(sparks_);
    startSparks_ = sparks_;
    TextureFilter = 1;
    textTexture_ = LoadTexture(GreetingsFile);
    TextureFilter = 2;
    dotTexture_ = LoadAlphaTexture(DotColourFile, DotAlphaFile);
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

void TDotPixel::DrawDotCells() const
{
    // Each cell repeats the ring n/32 times each way: one dot per grid pixel.
    const float repeats = static_cast<float>(gridResolution_) / static_cast<float>(DotColumns);
    glBegin(GL_QUADS);
    for (int c = 0; c < DotColumns; ++c) {
        for (int r = 0; r < DotRows; ++r) {
            DotCell(c, r, repeats);
        }
    }
    glEnd();
}

void TDotPixel::DrawDots(int32_t gridTexture)
{
    const TRingLayer* layer = RingLayer();
    BeginOverlay();
    DrawTexture(gridTexture, 0.0f, 0.0f, LayoutWidth, LayoutHeight);
    UseTexture(dotTexture_);
    BlendAlpha();
    glDisable(GL_LIGHTING);
    BeginOrtho();
    if (layer != nullptr) {
        DrawRingLayer(*layer);
    } else {
        DrawDotCells();
    }
    EndOrtho();
    EndOverlay();
}

namespace {
// The 2D projection puts the cells at eye depth 0, where fog leaves them as
// they are unless a linear fog starts in front of the eye (or ends before it
// starts): exp(0) is 1, and a linear fog's factor end / (end - start) is
// clamped to 1.
bool FogLeavesTheOverlayAlone()
{
    if (!glIsEnabled(GL_FOG)) {
        return true;
    }
    GLint mode = 0;
    GLfloat start = 0.0f;
    GLfloat end = 0.0f;
    glGetIntegerv(GL_FOG_MODE, &mode);
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    return mode != GL_LINEAR || (start >= 0.0f && end > start);
}
}  // namespace

// The rings are the same every frame at a grid resolution, and sampling the
// small ring picture a thousand times over through its mipmaps is what the
// greetings spend most on: they are drawn once into the frame, unblended,
// kept, and later blended from the copy texel for pixel. Not where fog would
// colour the cells.
const TDotPixel::TRingLayer* TDotPixel::RingLayer()
{
    if (!DrawShortcuts().copiedPatterns || !FogLeavesTheOverlayAlone()) {
        return nullptr;
    }
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (viewport[2] <= 0 || viewport[3] <= 0 || viewport[2] > largest || viewport[3] > largest) {
        return nullptr;  // no copy of that size: the cells one by one
    }
    TRingLayer& layer = ringLayers_[gridResolution_ == 32 ? 2 : gridResolution_ == 64 ? 1 : 0];
    if (layer.colour == 0 || layer.viewport != viewport) {
        layer.viewport = viewport;
        BuildRingLayer(layer);
    }
    return &layer;
}

namespace {
void CopyViewport(int32_t& texture, GLenum format, const std::array<int32_t, 4>& viewport)
{
    if (texture == 0) {
        texture = static_cast<int32_t>(NewTextureName());
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, format, viewport[0], viewport[1], viewport[2], viewport[3], 0);
}

// One stage of the bound unit's combiner: its function and first argument,
// of the colour (GL_COMBINE_RGB) or of the alpha (GL_COMBINE_ALPHA).
void Combine(GLenum part, GLenum function, GLenum source, GLenum operand)
{
    const bool rgb = part == GL_COMBINE_RGB;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, part, static_cast<GLint>(function));
    glTexEnvi(GL_TEXTURE_ENV, rgb ? GL_SOURCE0_RGB : GL_SOURCE0_ALPHA, static_cast<GLint>(source));
    glTexEnvi(GL_TEXTURE_ENV, rgb ? GL_OPERAND0_RGB : GL_OPERAND0_ALPHA, static_cast<GLint>(operand));
}
}  // namespace

// Drawn as DrawDots draws the cells, blending off; then again with each
// fragment's alpha as its grey. The frame is cleared after, as it was.
void TDotPixel::BuildRingLayer(TRingLayer& layer)
{
    BeginOverlay();
    UseTexture(dotTexture_);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    BeginOrtho();
    DrawDotCells();
    CopyViewport(layer.colour, GL_RGB8, layer.viewport);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(dotTexture_));
    Combine(GL_COMBINE_RGB, GL_MODULATE, GL_TEXTURE, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_ALPHA);
    DrawDotCells();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    CopyViewport(layer.alpha, GL_INTENSITY8, layer.viewport);
    EndOrtho();
    EndOverlay();
    glEnable(GL_DEPTH_TEST);
    ClearScene();
}

// One quad over the whole viewport (what the 2D projection spans), texel for
// pixel: the colour from the first unit, the alpha from the second.
void TDotPixel::DrawRingLayer(const TRingLayer& layer)
{
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(layer.colour));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(layer.alpha));
    Combine(GL_COMBINE_RGB, GL_REPLACE, GL_PREVIOUS, GL_SRC_COLOR);
    Combine(GL_COMBINE_ALPHA, GL_REPLACE, GL_TEXTURE, GL_SRC_ALPHA);
    const float corners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    glBegin(GL_QUADS);
    for (const auto& corner : corners) {
        glMultiTexCoord2f(GL_TEXTURE0, corner[0], corner[1]);
        glMultiTexCoord2f(GL_TEXTURE1, corner[0], corner[1]);
        glVertex2f(corner[0] * static_cast<float>(CurrentWindow.width),
                   corner[1] * static_cast<float>(CurrentWindow.height));
    }
    glEnd();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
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
    if (due.restarted) {
        // From the start again (a later entry, a loop): the sparks as seeded.
        sparks_ = startSparks_;
        sparkNumbers_ = {};
    }
    for (int64_t step = due.first; step <= due.last; ++step) {
        MoveSparks(sparks_, sparkClock_.SecondsOf(step), sparkClock_.StepSeconds(), sparkNumbers_);
    }
}

namespace {
constexpr const char* DotPixelFiles[] = {FlowerFile, RedRampFile,   BlackRampFile, GreenRampFile,
                                         SparkFile,  GreetingsFile, DotColourFile, DotAlphaFile};
}  // namespace

const TEffectDescription DotPixelDescription = {
    "quorvane::greetings",
    "A greetings scroller behind a twisting flower, redrawn as a grid of ring-shaped dots that grows and "
    "shrinks on the beat.",
    {},
    "",
    DotPixelFiles,
    "Lays its 2D out for an 800 x 600 picture."};

namespace {
const TEffectRegistration DotPixelRow{DotPixelDescription, MakeEffect<TDotPixel>};
}  // namespace
