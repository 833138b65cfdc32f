#include "effects/TSynth.h"

#include "audio/Music.h"
#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "gl/Billboards.h"
#include "gl/EGL2Materials.h"
#include "gl/Lights.h"
#include "gl/RenderTexture.h"
#include "gl/SceneState.h"
#include "platform/Window.h"
#include "render/TEGLBrush.h"
#include "render/VectorMath.h"

#include <GL/gl.h>

#include <algorithm>
#include <span>

namespace {
// The files the scene loads by fixed name, written once: the loading code
// and the description's file list both use these.
constexpr const char* ModelFile = "synth2.3ds";
constexpr const char* ScreenFile = "synthskjermer.3ds";
constexpr const char* RedRampFile = "shader-red.jpg";
constexpr const char* WhiteRampFile = "shader.jpg";
constexpr const char* BlackRampFile = "shader-black.jpg";
constexpr const char* GreenRampFile = "shader-green.jpg";
constexpr const char* YellowRampFile = "shader-yellow.jpg";
constexpr const char* BarFile = "artifact.jpg";

constexpr float LightDegreesPerSecond = 40.0f;
constexpr Vec3 LightStart{100.0f, 100.0f, 100.0f};
constexpr float SilhouetteWidth = 4.0f;
constexpr float BulgePerBand = 20.0f;

enum class TRamp { White, Red, Black, Yellow };

// One step of the draw order: a cel-shaded model mesh with its ramp, or a
// screen mesh showing the bar graph. Models 1, 2 and 6 are shaded but never
// drawn.
struct TDrawStep {
    bool screen;
    int32_t mesh;
    TRamp ramp;
};

constexpr TDrawStep DrawOrder[] = {
    {false, 0, TRamp::White},  {true, 1, TRamp::White}, {false, 3, TRamp::Black},   {false, 4, TRamp::Black},
    {false, 5, TRamp::Red},    {true, 0, TRamp::White}, {false, 7, TRamp::White},   {false, 8, TRamp::Red},
    {false, 9, TRamp::Red},    {false, 10, TRamp::Red}, {false, 11, TRamp::Yellow}, {false, 12, TRamp::Black},
    {false, 13, TRamp::White}, {false, 14, TRamp::Red},
};

// A file with fewer meshes gives an empty brush, which draws nothing.
std::unique_ptr<TEGL2CelshadeBrush> BrushOfMesh(const TEGLBrush& file, int32_t index)
{
    if (index < file.MeshCount()) {
        return std::make_unique<TEGL2CelshadeBrush>(*file.meshes[static_cast<size_t>(index)]);
    }
    return std::make_unique<TEGL2CelshadeBrush>();
}
}  // namespace

TSynth::TSynth()
{
    // Each file is read once; its meshes are copied into the brushes.
    {
        const TEGLBrush model(ModelFile);
        for (int32_t i = 0; i < ModelMeshCount; ++i) {
            models_[static_cast<size_t>(i)] = BrushOfMesh(model, i);
        }
        const TEGLBrush screens(ScreenFile);
        for (int32_t i = 0; i < ScreenMeshCount; ++i) {
            screens_[static_cast<size_t>(i)] = BrushOfMesh(screens, i);
        }
        reference_ = BrushOfMesh(model, BulgeMesh);
    }
    ramps_.red = LoadTexture(RedRampFile);
    ramps_.white = LoadTexture(WhiteRampFile);
    ramps_.black = LoadTexture(BlackRampFile);
    ramps_.green = LoadTexture(GreenRampFile);
    ramps_.yellow = LoadTexture(YellowRampFile);
    barTexture_ = LoadTexture(BarFile);
    screenTexture_ = CreateRenderTexture(ScreenTextureSize);
    lights_ = {LightStart};
}

void TSynth::Bulge(TMeshDataN& mesh, const TMeshData& reference, float band)
{
    const size_t count = std::min({mesh.vertices.size(), mesh.normals.size(), reference.vertices.size()});
    for (size_t k = 0; k < count; ++k) {
        const Vec3& rest = reference.vertices[k];
        mesh.vertices[k] = {rest.x + mesh.normals[k].x * band * BulgePerBand, rest.y, rest.z};
    }
}

void TSynth::Render(const TInputArray&)
{
    const float seconds = BarTime;
    RenderScreenTexture();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    ClearScene();
    ShadeModels();
    PlaceCamera(seconds);
    glDisable(GL_LIGHTING);
    glLoadIdentity();
    SetFieldOfView(camera_.FieldOfView());
    LookAt(camera_.Eye(), camera_.LookTarget(), TSynthCamera::Up(seconds));
    SetupFog({0.0f, 0.0f, 0.0f, 1.0f}, 0, 1.0f, 900.0f, 1600.0f);
    UseColorMaterial(1.0f, 1.0f, 1.0f, 1.0f);
    DrawModels();
}

// Not cleared first: whatever the frame held shows beneath the bars. The
// graph keeps its window-sized layout, squeezed into the small viewport.
void TSynth::RenderScreenTexture()
{
    SetRenderViewport(ScreenTextureSize);
    bars_.Draw(barTexture_, std::span<const float>(Spectrum, TBarGraph::Columns), DemoTime, BarTime);
    CopyToTexture(screenTexture_, ScreenTextureSize);
}

// The light has turned for as long as the effect has been on screen.
void TSynth::ShadeModels()
{
    const float seconds = SecondsShownBefore + BarTime;
    lights_[0] = RotateVec(LightStart, {0.0f, LightDegreesPerSecond * seconds, 0.0f});
    for (const auto& model : models_) {
        model->ComputeShade(lights_);
    }
}

// Channel 1's rising edges so far in the entry, read from the demotrack.
void TSynth::PlaceCamera(float seconds)
{
    const TTriggerChannel& cuts = Triggers[1];
    camera_.Place(cuts.edges, cuts.lastEdgeSeconds, seconds);
    camera_.Zoom(seconds);
}

void TSynth::DrawModels()
{
    for (const TDrawStep& step : DrawOrder) {
        if (step.screen) {
            DrawScreen(step.mesh);
            continue;
        }
        if (step.mesh == BulgeMesh) {
            Bulge(*models_[static_cast<size_t>(BulgeMesh)], *reference_, Spectrum[1]);
        }
        const int32_t ramp = step.ramp == TRamp::White   ? ramps_.white
                             : step.ramp == TRamp::Red   ? ramps_.red
                             : step.ramp == TRamp::Black ? ramps_.black
                                                         : ramps_.yellow;
        DrawCel(step.mesh, ramp);
    }
}

void TSynth::DrawCel(int32_t model, int32_t ramp)
{
    const TEGL2CelshadeBrush& brush = *models_[static_cast<size_t>(model)];
    brush.DrawShaded(ramp);
    UseColorMaterial(0.0f, 0.0f, 0.0f, 1.0f);
    brush.DrawSilhouette(SilhouetteWidth);
}

void TSynth::DrawScreen(int32_t screen)
{
    UseTexture(screenTexture_);
    screens_[static_cast<size_t>(screen)]->DrawArrays();
}

namespace {
constexpr const char* SynthFiles[] = {ModelFile,     ScreenFile,    RedRampFile,    WhiteRampFile,
                                      BlackRampFile, GreenRampFile, YellowRampFile, BarFile};
}  // namespace

const TEffectDescription SynthDescription = {"quorvane::synth",
                                             "A cel-shaded synthesizer whose screens show the music's spectrum.",
                                             {},
                                             "demotrack track 1 rising cuts the camera",
                                             SynthFiles,
                                             ""};

namespace {
const TEffectRegistration SynthRow{SynthDescription, MakeEffect<TSynth>};
}  // namespace
