#include "effects/Visualizers.h"

#include "audio/Music.h"
#include "core/TRandomSequence.h"
#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "gl/BaseLevelSampling.h"
#include "gl/EGL2Materials.h"
#include "gl/Overlay2D.h"
#include "gl/SceneState.h"

#include <GL/gl.h>

#include <span>

namespace {
// The files the overlays load by fixed name, written once: the loading code
// and the descriptions' file lists both use these.
constexpr const char* BarFile = "artifact.jpg";
constexpr const char* NoiseFile = "noise.jpg";
constexpr const char* CornerColourFile = "black.jpg";
constexpr const char* CornerAlphaFile = "corner.jpga.jpg";

// The layouts of these overlays are made for an 800 x 600 screen.
constexpr float LayoutWidth = 800.0f;
constexpr float LayoutHeight = 600.0f;

// The grain moves to a new offset this many times a demo second.
constexpr double GrainsPerSecond = 60.0;

std::span<const float> SpectrumBands()
{
    return {Spectrum, TBarGraph::Columns};
}

struct TCornerQuad {
    bool farX;  // translated to the right edge
    bool farY;  // translated to the top edge
    TTexCoord uv[4];
};

// Mirror images of one picture: in each, texture corner (0.999, 0.001) sits on
// the screen corner. The 0.001 inset keeps linear filtering from wrapping.
constexpr TCornerQuad CornerQuads[4] = {
    {true, false, {{0.001f, 0.001f}, {0.999f, 0.001f}, {0.999f, 0.999f}, {0.001f, 0.999f}}},
    {false, false, {{0.999f, 0.001f}, {0.001f, 0.001f}, {0.001f, 0.999f}, {0.999f, 0.999f}}},
    {false, true, {{0.999f, 0.999f}, {0.001f, 0.999f}, {0.001f, 0.001f}, {0.999f, 0.001f}}},
    {true, true, {{0.001f, 0.999f}, {0.999f, 0.999f}, {0.999f, 0.001f}, {0.001f, 0.001f}}},
};

void DrawCornerQuad(const TCornerQuad& quad, float size)
{
    const float corners[4][2] = {{0.0f, 0.0f}, {size, 0.0f}, {size, size}, {0.0f, size}};
    glPushMatrix();
    glTranslatef(quad.farX ? LayoutWidth - size : 0.0f, quad.farY ? LayoutHeight - size : 0.0f, 0.0f);
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2f(quad.uv[k].u, quad.uv[k].v);
        glVertex2f(corners[k][0], corners[k][1]);
    }
    glEnd();
    glPopMatrix();
}
}  // namespace

TVisualizer::TVisualizer() : barTexture_(LoadTexture(BarFile)), bars_(ScreenBarStyle) {}

void TVisualizer::Render(const TInputArray&)
{
    bars_.Draw(barTexture_, SpectrumBands(), DemoTime, BarTime);
}

TVisualizer2::TVisualizer2() : barTexture_(LoadTexture(BarFile)), bars_(CornerBarStyle) {}

void TVisualizer2::Render(const TInputArray&)
{
    bars_.Draw(barTexture_, SpectrumBands(), DemoTime, BarTime);
}

TNoise::TNoise() : noiseTexture_(LoadTexture(NoiseFile)) {}

// Picked by the time from a sequence of the grain's own: drawn from the
// shared generator once a frame, the grain would move every later draw of
// the demo (the arm scene's camera cuts) by the number of frames shown.
TTexCoord TNoise::GrainOffset(float demoSeconds)
{
    const double scaled = static_cast<double>(demoSeconds) * GrainsPerSecond;
    const auto grain = scaled > 0.0 && scaled < 1e15 ? static_cast<uint64_t>(scaled) : uint64_t{0};
    return {static_cast<float>(TRandomSequence::At(2 * grain)), static_cast<float>(TRandomSequence::At(2 * grain + 1))};
}

void TNoise::Render(const TInputArray&)
{
    const TTexCoord offset = GrainOffset(DemoTime);
    const float u = offset.u;
    const float v = offset.v;
    UseTexture(noiseTexture_);
    BlendAdditive();
    BeginOverlay();
    BeginOrtho();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    // Coordinates past 1 repeat the grain across the offset.
    const bool baseLevel = DrawnAtLeastTexelSize(LayoutWidth, LayoutHeight, 1.0f, 1.0f) && BeginBaseLevelSampling();
    glBegin(GL_QUADS);
    glTexCoord2f(u, v);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(u + 1.0f, v);
    glVertex2f(LayoutWidth, 0.0f);
    glTexCoord2f(u + 1.0f, v + 1.0f);
    glVertex2f(LayoutWidth, LayoutHeight);
    glTexCoord2f(u, v + 1.0f);
    glVertex2f(0.0f, LayoutHeight);
    glEnd();
    if (baseLevel) {
        EndBaseLevelSampling();
    }
    glEnable(GL_DEPTH_TEST);
    EndOrtho();
    EndOverlay();
}

TCorners::TCorners() : cornerTexture_(LoadAlphaTexture(CornerColourFile, CornerAlphaFile)) {}

void TCorners::Render(const TInputArray& inputs)
{
    const float size = CornerSize(inputs[0]);
    BeginAlphaTexturedOverlay(cornerTexture_);
    for (const TCornerQuad& quad : CornerQuads) {
        DrawCornerQuad(quad, size);
    }
    EndAlphaTexturedOverlay();
}

namespace {
constexpr const char* BarFiles[] = {BarFile};
constexpr const char* NoiseFiles[] = {NoiseFile};
constexpr const char* CornerFiles[] = {CornerColourFile, CornerAlphaFile};
}  // namespace

const TEffectDescription VisualizerDescription = {
    "quorvane::visualize",
    "The music's spectrum as an 8-column bar graph near the middle of the picture.",
    {},
    "",
    BarFiles,
    "Lays its 2D out for an 800 x 600 picture."};
const TEffectDescription Visualizer2Description = {"quorvane::visualize2",
                                                   "A smaller spectrum bar graph with quicker peaks at the lower left.",
                                                   {},
                                                   "",
                                                   BarFiles,
                                                   "Lays its 2D out for an 800 x 600 picture."};
const TEffectDescription NoiseDescription = {
    "quorvane::noise",
    "Film grain: a noise picture added at a random offset that changes 60 times a demo second.",
    {},
    "",
    NoiseFiles,
    "Lays its 2D out for an 800 x 600 picture."};
const TEffectDescription CornersDescription = {"quorvane::corners",
                                               "Four dark vignette corners.",
                                               {},
                                               "input 0 enlarges the corners",
                                               CornerFiles,
                                               "Lays its 2D out for an 800 x 600 picture."};

namespace {
const TEffectRegistration VisualizerRow{VisualizerDescription, MakeEffect<TVisualizer>};
const TEffectRegistration Visualizer2Row{Visualizer2Description, MakeEffect<TVisualizer2>};
const TEffectRegistration NoiseRow{NoiseDescription, MakeEffect<TNoise>};
const TEffectRegistration CornersRow{CornersDescription, MakeEffect<TCorners>};
}  // namespace
