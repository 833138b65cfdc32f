/*
 * Defines and registers three catalogue effects. Each one has a description, and two also have
 * parameter tables. Load turns the script's fields into the model, textures or particle volume.
 * Render draws each frame from BarTime and the fields. The particle effect adds a fixed-step
 * clock, so its state is a function of the time shown rather than of the frame history.
 */
#include "effects/GenericEffects.h"

#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "gl/Billboards.h"
#include "gl/EGL2Materials.h"
#include "gl/Overlay2D.h"
#include "gl/SceneState.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {
// This sets the particles' step rate and also scales the catch-up floor below, 60 × 60 = 3600
// steps.
constexpr int64_t ParticleStepsPerSecond = 60;
// This is a budget of single particle moves, divided by the particle count to get a step limit.
constexpr int64_t MaxCatchUpMoves = 4'000'000;
// The object and the particle effects share this, which resets the modelview and looks from (100,
// 100, 100).
void LookFromTheCorner()
{
    glLoadIdentity();
    LookAt({100.0f, 100.0f, 100.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
}

constexpr TParameterInfo ObjectParameters[] = {
    {"A", "the model; its first mesh is drawn", "file", "none: required", "3DS file"},
    {"B", "texture on the model (uses the model's mapping)", "file", "none: flat colour E F G",
     "BMP, JPG, PNG or TGA file"},
    {"C", "environment picture added on top as a reflection", "file", "none", "BMP, JPG, PNG or TGA file"},
    {"S", "scale of the model", "percent", "0 (the file's own size)", "above 0; 100 keeps the size", true},
    {"E", "red of the flat colour (used when B and C are empty)", "", "0", "0 to 255"},
    {"F", "green of the flat colour", "", "0", "0 to 255"},
    {"G", "blue of the flat colour", "", "0", "0 to 255"},
    {"X", "position along x", "scene units", "0", "any number"},
    {"Y", "position along y (up)", "scene units", "0", "any number"},
    {"Z", "position along z", "scene units", "0", "any number"},
    {"VX", "spin about x, from the start of each bar", "degrees per second", "0", "any number"},
    {"VY", "spin about y", "degrees per second", "0", "any number"},
    {"VZ", "spin about z", "degrees per second", "0", "any number"},
};

// Load compares B with the exact strings "forceback" and "respawn"; any other value, empty
// included, bounces.
constexpr TParameterInfo ParticleParameters[] = {
    {"A", "the sprite picture, added to the frame", "file", "none: required", "BMP, JPG, PNG or TGA file"},
    {"B", "what the box walls do: bounce, or \"forceback\" (no walls), or \"respawn\" (leavers start anew)", "",
     "bounce", "empty, forceback or respawn"},
    {"E", "number of particles", "", "0 (nothing drawn)", "0 to a few thousand", true},
    {"F", "half-size of the box about the origin", "scene units", "0", "above 0", true},
    {"G", "largest sprite size", "hundredths of a scene unit", "0", "above 0", true},
    {"VX", "largest speed along x", "scene units per second", "0", "0 or more", true},
    {"VY", "largest speed along y", "scene units per second", "0", "0 or more", true},
    {"VZ", "largest speed along z", "scene units per second", "0", "0 or more", true},
    {"S", "how much input 0 swells every sprite", "hundredths of a scene unit", "0", "0 or more"},
};
}  // namespace

const TEffectDescription ObjectDescription = {
    "object",
    "A 3D model spinning in front of a camera at (100, 100, 100) that looks at the origin.",
    ObjectParameters,
    "",
    {},
    "Only the model's first mesh is drawn; the spin restarts at every bar."};
const TEffectDescription ParticlesDescription = {
    "particles",
    "A box of additive sprites moving at random speeds, seen from (100, 100, 100).",
    ParticleParameters,
    "input 0 swells the sprites by S",
    {},
    "The particles move in 60 steps a second of the time the effect has been on screen, earlier bars "
    "included: the same at any frame rate and wherever a run starts. Going back in time starts them again "
    "from their spawn."};
const TEffectDescription LinesDescription = {
    "lines", "Thirty-one thin grey light bars swaying across the right half of an 800 x 600 picture.", {}, "", {}, ""};

void T3DObject::Load()
{
    brush_ = std::make_unique<TEGLBrush>(A);
    // S = 0 skips scaling; any other value is passed unchanged to all three axes.
    if (S != 0.0f) {
        brush_->ScaleAll({S, S, S});
    }
    // The last non-empty file field wins: C sets mode 2 even without B, B alone sets 1, and
    // neither leaves the flat colour.
    mode_ = 0;
    if (!B.empty()) {
        texture_ = LoadTexture(B);
        mode_ = 1;
    }
    if (!C.empty()) {
        envTexture_ = LoadTexture(C);
        mode_ = 2;
    }
}

void T3DObject::Render(const TInputArray&)
{
    // A file without meshes has nothing to show.
    if (!brush_ || brush_->MeshCount() == 0) {
        return;
    }
    LookFromTheCorner();
    // Position, spin and colour are read each frame: keyed tracks move them.
    glTranslatef(X, Y, Z);
    // Each angle grows from zero at the bar's start: VX = 90 at BarTime 0.5 gives 45 degrees.
    glRotatef(VX * BarTime, 1.0f, 0.0f, 0.0f);
    glRotatef(VY * BarTime, 0.0f, 1.0f, 0.0f);
    glRotatef(VZ * BarTime, 0.0f, 0.0f, 1.0f);
    glDisable(GL_LIGHTING);
    if (mode_ == 0) {
        UseColorMaterial(static_cast<float>(E) / 255.0f, static_cast<float>(F) / 255.0f, static_cast<float>(G) / 255.0f,
                         0.0f);
    } else {
        UseTexture(texture_);
    }
    const TMeshDataNM& mesh = *brush_->meshes.front();
    mesh.DrawArrays();
    // The second pass draws the same mesh again with generated coordinates, adding the environment
    // picture onto the first.
    if (mode_ == 2) {
        UseTexture(envTexture_);
        BlendAdditive();
        EnableTexGen();
        mesh.DrawArrays();
        DisableTexGen();
    }
}

std::string TParticles::IntFieldProblem(char field, int32_t value) const
{
    // Only E is checked. An empty string means no problem, so E = -1 or anything above MaxCount
    // gives the message.
    if (field != 'E' || (value >= 0 && value <= MaxCount)) {
        return {};
    }
    return "is outside 0 to " + std::to_string(MaxCount) + " particles, the most drawn here at a usable frame rate";
}

void TParticles::Load()
{
    texture_ = LoadTexture(A);
    volume_ = std::make_unique<TEGLVolume>(E, static_cast<float>(F), static_cast<float>(G) / 100.0f);
    volume_->velocitySpread = {VX, VY, VZ};
    const auto box = static_cast<float>(F);
    volume_->spawnSpread = {box, box, box};
    volume_->SpawnAll();
    volume_->mode = TEGLVolume::kBounce;
    if (B == "forceback") {
        volume_->mode = TEGLVolume::kPullBack;
    } else if (B == "respawn") {
        volume_->mode = TEGLVolume::kRespawn;
    }
    // The snapshot is taken after SpawnAll, so a restart in Render returns to exactly this spawn.
    start_ = volume_->particles;
    respawnNumbers_ = {};
    // The volume keeps a pointer to this member, so restarts that reset respawnNumbers_ also reset
    // the numbers the volume draws from.
    volume_->respawnNumbers = &respawnNumbers_;
    // Any frame (the first, one after a seek or a long stall) catches up the
    // whole time since the last, up to some four million particle moves
    // (five minutes of 220 particles).
    const int64_t catchUp = std::max<int64_t>(ParticleStepsPerSecond * 60, MaxCatchUpMoves / std::max(E, 1));
    clock_ = TFixedStepClock(static_cast<float>(ParticleStepsPerSecond), catchUp, catchUp);
}

// The particles move in fixed steps over the time the effect has been shown
// (earlier entries included), respawning from numbers of their own, and are
// drawn along their velocity to the frame's time between steps: any frame
// rate, a run started inside the entry or a seek shows the same particles.
// When that time goes back they start again from their spawn.
void TParticles::Render(const TInputArray& inputs)
{
    if (!volume_) {
        return;
    }
    const float shown = SecondsShownBefore + BarTime;
    const TFixedStepClock::TDue due = clock_.Advance(shown);
    // The particles and their numbers are reset together; resetting only one would replay
    // different respawns.
    if (due.restarted) {
        volume_->particles = start_;
        respawnNumbers_ = {};
    }
    // Both ends are inclusive; when nothing is due, first exceeds last and no step runs.
    for (int64_t step = due.first; step <= due.last; ++step) {
        volume_->Update(clock_.StepSeconds());
    }
    // This is the time past the last due step, never negative, which Draw uses to carry each
    // particle along its velocity between steps.
    const float ahead = std::max(0.0f, shown - clock_.SecondsOf(clock_.StepsDueAt(shown)));
    LookFromTheCorner();
    glDisable(GL_LIGHTING);
    UseTexture(texture_);
    // With the depth test off, overlapping additive sprites all add up instead of hiding each
    // other; it is turned back on for the entries after this one.
    glDisable(GL_DEPTH_TEST);
    BlendAdditive();
    volume_->Draw(inputs[0] * S, ahead);
    glEnable(GL_DEPTH_TEST);
}

float TLineDistortion::BarX(int i, float t)
{
    // The sine argument is in radians, so x swings between 410 and 690. For example, i = 0 at t =
    // 0 gives 550.
    return 550.0f + 140.0f * std::sin(40.0f * static_cast<float>(i) + 0.1f * t);
}

void TLineDistortion::Render(const TInputArray&)
{
    BeginOverlay();
    BeginOrtho();
    UseColorMaterial(0.2f, 0.2f, 0.2f, 1.0f);
    BlendAdditive();
    glBegin(GL_QUADS);
    // The loop runs i from 0 to 30 inclusive, drawing 31 quads 5 units wide and the overlay's full
    // 600 units tall.
    for (int i = 0; i <= 30; ++i) {
        const float x = BarX(i, BarTime);
        glVertex2f(x, 0.0f);
        glVertex2f(x + 5.0f, 0.0f);
        glVertex2f(x + 5.0f, 600.0f);
        glVertex2f(x, 600.0f);
    }
    glEnd();
    EndOrtho();
    EndOverlay();
}

namespace {
// These namespace-scope objects register the effects during static initialisation.
const TEffectRegistration ObjectRow{ObjectDescription, MakeEffect<T3DObject>};
const TEffectRegistration ParticlesRow{ParticlesDescription, MakeEffect<TParticles>};
const TEffectRegistration LinesRow{LinesDescription, MakeEffect<TLineDistortion>};
}  // namespace
