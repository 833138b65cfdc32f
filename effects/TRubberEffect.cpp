#include "effects/TRubberEffect.h"

#include "audio/Music.h"
#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "gl/Billboards.h"
#include "gl/EGL2Materials.h"
#include "gl/EGL2Textures.h"
#include "gl/Lights.h"
#include "gl/Overlay2D.h"
#include "platform/Window.h"
#include "render/RubberDrawing.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {
// The files the scene loads by fixed name, written once: the loading code
// and the description's file list both use these.
constexpr const char* TorusFile = "torus.3ds";
constexpr const char* SceneryFile = "firkanta.3ds";
constexpr const char* RampFile = "shader.jpg";
constexpr const char* DarkRampFile = "shader-blackbb.jpg";
constexpr const char* FloorFile = "gloors.jpg";
constexpr const char* SlamFile = "slam.jpg";
constexpr const char* SlamGlowFile = "slamslam.jpg";

constexpr float kCellSize = 5.0f;
// The body's steps a second. A step's damping and spring pull are fixed, so
// the rate sets how stiff the body looks: the look of a live run at 120
// frames a second, where the torus keeps its round shape; at 60 it already
// stretches into a sausage, at 30 it trails a long strand.
constexpr float kBodyStepsPerSecond = 120.0f;
// A frame runs a second's worth at most (a capture at one frame a second
// still runs every step); the first catches up from the entry's start as far
// as a whole entry of the production, when a capture begins in its middle.
constexpr int64_t kMaxBodyStepsPerFrame = 120;
constexpr int64_t kMaxBodyStepsFirstFrame = 30 * 120;

}  // namespace

TRubberEffect::TRubberEffect() : bodyClock_(kBodyStepsPerSecond, kMaxBodyStepsPerFrame, kMaxBodyStepsFirstFrame)
{
    rubber_.LoadMesh(TorusFile, 0);
    rubber_.CreateMasses(1.0f);
    rubber_.CreateFloor(50, 50);
    // Nearest filtering keeps the ramps' bands hard.
    TextureFilter = 0;
    rampTexture_ = LoadTexture(RampFile);
    darkRampTexture_ = LoadTexture(DarkRampFile);
    TextureFilter = 2;
    floorTexture_ = LoadTexture(FloorFile);
    slamTexture_ = LoadTexture(SlamFile);
    slamGlowTexture_ = LoadTexture(SlamGlowFile);
    // Not welded: its vertices must stay in the order of the body's masses.
    torusBrush_ = TEGL2CelshadeBrush(TorusFile, 0);
    lights_ = {{10.0f, 10.0f, 10.0f}};
    sceneryBrush_ = TEGL2CelshadeBrush(SceneryFile, 0);
    sceneryBrush_.Scale({4.0f, 4.0f, 4.0f});
}

Vec3 TRubberEffect::CameraTarget() const
{
    return rubber_.masses.size() > 2 ? rubber_.masses[2].position : Vec3{};
}

void TRubberEffect::Render(const TInputArray&)
{
    const float t = BarTime;
    // The body first: the camera looks at where it is now, so the first
    // frame of a run started inside the entry frames it as any other run.
    AdvanceBody(t);
    glLoadIdentity();
    const Vec3 eye{35.0f * std::sin(0.5f * t) + 32.0f, 20.0f * std::sin(0.7f * t) + 8.0f, 25.0f * std::cos(0.65f * t)};
    const float roll = 0.2f * Spectrum[0] - 0.1f;
    const Vec3 target = CameraTarget();
    // The view narrows as the camera moves away.
    SetFieldOfView(45.0f - 0.2f * Distance(target, eye));
    LookAt(eye, target, {std::cos(roll), 1.0f, std::sin(roll)});
    glDisable(GL_LIGHTING);
    // An inverting flash on the snare leaves the depth test off (DrawQuad
    // does); without it the body and scenery show through each other.
    glEnable(GL_DEPTH_TEST);
    SetupFog({1.0f, 1.0f, 1.0f, 1.0f}, 0, 1.0f, 30.0f, 300.0f);
    DrawScenery();
    SelectLight(GL_LIGHT0);
    DefaultLight();
    SetLightColors({0.0f, 0.0f, 0.0f, 1.0f}, {3.0f, 3.0f, 3.0f, 1.0f});
    glDisable(GL_CULL_FACE);
    UseTexture(floorTexture_);
    DrawFloor(rubber_, 0.5f, 0.5f, kCellSize);
    glDisable(GL_LIGHTING);
    DrawTorus();
    DrawOverlays(t);
}

void TRubberEffect::DrawScenery()
{
    sceneryBrush_.ComputeShade(lights_);
    sceneryBrush_.DrawShaded(darkRampTexture_);
    UseColorMaterial(0.0f, 0.0f, 0.0f, 1.0f);
    sceneryBrush_.DrawSilhouette(5.0f);
}

// Every step due by t, each with the drag goal of its own time, so a frame
// rate shows the same motion as any other.
void TRubberEffect::AdvanceBody(float t)
{
    const TFixedStepClock::TDue due = bodyClock_.Advance(t);
    for (int64_t step = due.first; step <= due.last; ++step) {
        DragPinnedMass(bodyClock_.SecondsOf(step), bodyClock_.StepSeconds());
        StepBody();
    }
    rubber_.SyncVertices();
}

// Mass 0 hangs on an invisible string that follows a wandering goal at a
// speed in units per second.
void TRubberEffect::DragPinnedMass(float t, float dt)
{
    if (rubber_.masses.empty()) {
        return;
    }
    Vec3& pinned = rubber_.masses[0].position;
    const Vec3 goal{50.0f * std::sin(1.9f * t), 40.0f * std::sin(2.21f * t) - 5.0f, 50.0f * std::sin(2.64f * t)};
    Vec3 dir = Sub(pinned, goal);
    if (!(Dot(dir, dir) > 0.0f)) {
        return;  // at the goal already: no direction, and no non-numbers in the body
    }
    Normalize(dir);
    pinned = {pinned.x + 80.0f * dir.x * dt, pinned.y + 70.0f * dir.y * dt, pinned.z + 80.0f * dir.z * dt};
}

void TRubberEffect::StepBody()
{
    rubber_.ApplyForce({0.0f, -9.8f, 0.0f});
    rubber_.ApplySprings(4.8f);
    rubber_.Integrate(0.001f);
    rubber_.CollideFloor(kCellSize);
}

void TRubberEffect::DrawTorus()
{
    const size_t count = std::min(torusBrush_.vertices.size(), rubber_.vertices.size());
    std::copy_n(rubber_.vertices.begin(), count, torusBrush_.vertices.begin());
    torusBrush_.ComputeNormals();
    torusBrush_.ComputeShade(lights_);
    torusBrush_.DrawShaded(rampTexture_);
    UseColorMaterial(0.0f, 0.0f, 0.0f, 1.0f);
    torusBrush_.DrawSilhouette(5.0f);
}

void TRubberEffect::DrawOverlays(float t)
{
    BeginOverlay();
    DrawTextureAdditive(slamGlowTexture_, {1.0f, 1.0f, 1.0f, 0.41f}, 0.0f, -350.0f - 1000.0f * Spectrum[4], 800.0f,
                        600.0f);
    DrawTextureAdditive(slamTexture_, {1.0f, 1.0f, 1.0f, 1.0f - t / 10.0f}, 0.0f, 500.0f, 800.0f, 600.0f);
    EndOverlay();
}

namespace {
constexpr const char* RubberFiles[] = {TorusFile, SceneryFile, RampFile,    DarkRampFile,
                                       FloorFile, SlamFile,    SlamGlowFile};
}  // namespace

const TEffectDescription RubberDescription = {
    "quorvane::rubber",
    "A soft rubber torus dragged through white fog, bouncing on a wavy floor.",
    {},
    "",
    RubberFiles,
    "The body moves in 120 steps a second of the entry's clock, the same at any frame rate, and keeps its state "
    "across bars."};

namespace {
const TEffectRegistration RubberRow{RubberDescription, MakeEffect<TRubberEffect>};
}  // namespace
