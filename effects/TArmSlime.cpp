#include "effects/TArmSlime.h"

#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "gl/Billboards.h"
#include "gl/DrawShortcuts.h"
#include "gl/EGL2Materials.h"
#include "gl/RampTextures.h"
#include "gl/SceneState.h"
#include "platform/Window.h"
#include "render/MeshGeometry.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The files the scene loads by fixed name, written once: the loading code
// and the description's file list both use these.
constexpr const char* ArmFile = "arm.3ds";
constexpr const char* ArmRampFile = "shader-black.jpg";
constexpr const char* FlareFile = "blueflare.jpg";

constexpr int FlareCount = 501;
// Bend and orbit steps a second: the look of a live run at 120 frames a
// second (the rubber scene's rate), whatever the frame rate.
constexpr float StepsPerSecond = 120.0f;
// A frame runs a second's worth at most; the first catches up from the
// entry's start as far as a whole entry of the production.
constexpr int64_t MaxStepsPerFrame = 120;
constexpr int64_t MaxStepsFirstFrame = 30 * 120;
constexpr Vec3 StartLookAt{30.0f, 30.0f, 30.0f};

}  // namespace

Vec3 ArmTargetAngles(float seconds)
{
    return {60.0f * std::sin(0.7f * seconds), 130.0f * std::sin(1.8f * seconds), 200.0f * std::sin(1.2f * seconds)};
}

void ArmCameraJump(TRandomSequence& random, Vec3& eye, Vec3& lookAt)
{
    const float ex = random.Spread(500.0f);
    const float ey = random.Spread(500.0f);
    const float ez = random.Spread(500.0f);
    const float lx = random.Spread(50.0f);
    const float ly = random.Spread(50.0f);
    const float lz = random.Spread(50.0f);
    eye = {ex, ey, ez};
    lookAt = {lx, ly, lz};
}

TArmSlime::TArmSlime() : arm_(5, 0), clock_(StepsPerSecond, MaxStepsPerFrame, MaxStepsFirstFrame)
{
    arm_.LoadFromFile(ArmFile);
    arm_.SelectMesh(0);
    arm_.StoreDistances(WeightFrame, {0.0f, 0.0f, 0.0f});
    arm_.ResetFrame(DrawnFrame);  // unbent until the first step falls due
    armTexture_ = LoadTexture(ArmRampFile);
    flareTexture_ = LoadTexture(FlareFile);
    startEye_ = {100.0f, 200.0f + 100.0f * std::sin(BarTime), 200.0f};
    eye_ = startEye_;
    lookAt_ = StartLookAt;
}

// Each step due bends towards the target of its own time, so the arm's lag
// is the same at every frame rate. The drawn points are the rest pose turned
// by the latest angles, so only the last step of the frame turns them.
void TArmSlime::Advance()
{
    const TFixedStepClock::TDue due = clock_.Advance(BarTime);
    if (due.restarted) {
        // From its start again (a later entry, a loop): unbent, as when built.
        std::fill(arm_.Frame(AngleFrame).begin(), arm_.Frame(AngleFrame).end(), Vec3{});
        arm_.ResetFrame(DrawnFrame);
    }
    for (int64_t step = due.first; step < due.last; ++step) {
        arm_.Bend(AngleFrame, WeightFrame, ArmTargetAngles(clock_.SecondsOf(step)), 1.0f);
    }
    if (due.first <= due.last) {
        arm_.ResetFrame(DrawnFrame);
        arm_.Deform(DrawnFrame, AngleFrame, WeightFrame, ArmTargetAngles(clock_.SecondsOf(due.last)), 1.0f);
    }
    MoveCamera(due);
}

// The eye is where the latest cut of channel 0 put it (its start before
// the first), turned by every orbit step since: cuts and steps both follow
// the entry's time, so a run started inside the entry or a seek shows the
// same view. Cut k takes numbers 12 (k - 1) onwards of the effect's own
// sequence (the shared one has moved by however many frames earlier
// effects drew for). From the cut again when a cut came or steps were
// skipped; else the frame's steps alone.
void TArmSlime::MoveCamera(const TFixedStepClock::TDue& due)
{
    const TTriggerChannel& cuts = Triggers[0];
    int64_t first = due.first;
    if (cuts.edges != cuts_ || due.first != orbitStep_ + 1) {
        cuts_ = cuts.edges;
        eye_ = startEye_;
        lookAt_ = StartLookAt;
        first = 1;
        if (cuts.edges > 0) {
            TRandomSequence numbers = TRandomSequence::From(12 * static_cast<uint64_t>(cuts.edges - 1));
            ArmCameraJump(numbers, eye_, lookAt_);
            first = clock_.StepsDueAt(cuts.lastEdgeSeconds) + 1;
        }
    }
    const float seconds = clock_.StepSeconds();
    for (int64_t step = first; step <= due.last; ++step) {
        eye_ = RotateVec(eye_, {30.0f * seconds, 40.0f * seconds, 50.0f * seconds});
    }
    orbitStep_ = due.last;
}

void ArmDrawOrder(const TVertexArray& points, const Vec3& eye, TArmOrder& order)
{
    std::array<std::pair<float, int32_t>, 2 * ArmsPerFan> keyed;
    for (int32_t i = 0; i < ArmsPerFan; ++i) {
        const float angle = DegToRad(6.0f * static_cast<float>(i));
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        float nearest = std::numeric_limits<float>::max();
        float nearestMirrored = std::numeric_limits<float>::max();
        for (const Vec3& p : points) {
            const float y = p.y + 20.0f;
            const float dy = y * c - p.z * s - eye.y;
            const float dz = y * s + p.z * c - eye.z;
            const float dx = p.x - eye.x;
            const float mx = -p.x - eye.x;
            const float across = dy * dy + dz * dz;
            nearest = std::min(nearest, dx * dx + across);
            nearestMirrored = std::min(nearestMirrored, mx * mx + across);
        }
        keyed[static_cast<size_t>(i)] = {nearest, i};
        keyed[static_cast<size_t>(ArmsPerFan + i)] = {nearestMirrored, ArmsPerFan + i};
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t k = 0; k < keyed.size(); ++k) {
        order[k] = keyed[k].second;
    }
}

// Opaque arms nearest the eye first, so that the depth test turns away the
// parts they hide before those are textured: the arms hide one another many
// times over where they meet. Nearest by the arm's nearest point: close to
// the flower the arms reach past the eye, and an arm's centre says little
// about which lies in front. Only exact depth ties can come out otherwise
// than in the fans' own order.
void TArmSlime::DrawArms() const
{
    TArmOrder order;
    if (DrawShortcuts().nearestFirst) {
        ArmDrawOrder(arm_.Frame(DrawnFrame), eye_, order);
    } else {
        for (size_t k = 0; k < order.size(); ++k) {
            order[k] = static_cast<int32_t>(k);
        }
    }
    for (const int32_t arm : order) {
        glPushMatrix();
        if (arm >= ArmsPerFan) {
            glScalef(-1.0f, 1.0f, 1.0f);
        }
        glRotatef(6.0f * static_cast<float>(arm % ArmsPerFan), 1.0f, 0.0f, 0.0f);
        glTranslatef(0.0f, 20.0f, 0.0f);
        arm_.DrawFrame(DrawnFrame);
        glPopMatrix();
    }
}

void TArmSlime::DrawFlares() const
{
    const float t = BarTime;
    BeginBillboards(20.0f, &SpriteOutlineOf(flareTexture_));
    for (int i = 0; i < FlareCount; ++i) {
        const float fi = static_cast<float>(i);
        BillboardAt({500.0f * std::sin(0.5f * fi + 1.2f * t), 10.0f * std::sin(0.34f * fi + t),
                     10.0f * std::sin(0.23f * fi + 0.7f * t)});
    }
    EndBillboards();
}

void TArmSlime::Render(const TInputArray&)
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    ClearScene();
    glDisable(GL_FOG);
    // The arms hide one another by depth, whatever an earlier entry left.
    glEnable(GL_DEPTH_TEST);
    Advance();
    SetFieldOfView(50.0f);
    glDisable(GL_LIGHTING);
    glLoadIdentity();
    LookAt(eye_, lookAt_, {0.0f, 1.0f, 0.0f});
    ComputeNormalsFrom(arm_.Mesh(), arm_.Frame(DrawnFrame));

    UseTexture(armTexture_);
    // The ramp as a line: sphere mapping moves t too, so where t would have
    // set a coarser level than s the picture differs a little.
    const bool line = BeginRampSampling(armTexture_);
    EnableTexGen();
    // Counter-clockwise faces only, in both fans: the look the production
    // was made with, when the credits room before it always left culling so.
    // The mirror turns the second fan's winding round, so it shows the
    // inside of its arms. Set here, so that a run started anywhere shows it.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    DrawArms();
    if (line) {
        EndRampSampling();
    }
    // The second fan's mirror stays in force for the flares.
    glScalef(-1.0f, 1.0f, 1.0f);

    DisableTexGen();
    UseTexture(flareTexture_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    glDepthMask(GL_FALSE);
    DrawFlares();
    glDepthMask(GL_TRUE);
}

namespace {
constexpr const char* ArmSlimeFiles[] = {ArmFile, ArmRampFile, FlareFile};
}  // namespace

const TEffectDescription ArmSlimeDescription = {
    "quorvane::armslime",
    "A flower of 120 bending arms under a wavy band of blue flares.",
    {},
    "demotrack track 0 rising moves the camera",
    ArmSlimeFiles,
    "The arm bends and the camera orbits in 120 steps a second of the entry's clock, the same at any frame rate."};

namespace {
const TEffectRegistration ArmSlimeRow{ArmSlimeDescription, MakeEffect<TArmSlime>};
}  // namespace
