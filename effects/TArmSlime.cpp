#include "effects/TArmSlime.h"

#include "assets/EGL2Materials.h"
#include "demo/Random.h"
#include "demo/SharedValues.h"
#include "platform/Billboards.h"
#include "platform/Window.h"
#include "render/MeshGeometry.h"
#include "render/SceneState.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr int ArmsPerFan = 60;
constexpr int FlareCount = 501;

float Draw()
{
    return static_cast<float>(Random());
}

// Difference of two successive draws, scaled.
float DrawSpread(float scale)
{
    const float first = Draw();
    return scale * (first - Draw());
}

}  // namespace

Vec3 ArmTargetAngles(float seconds)
{
    return {60.0f * std::sin(0.7f * seconds), 130.0f * std::sin(1.8f * seconds), 200.0f * std::sin(1.2f * seconds)};
}

void ArmCameraJump(Vec3& eye, Vec3& lookAt)
{
    const float ex = DrawSpread(500.0f);
    const float ey = DrawSpread(500.0f);
    const float ez = DrawSpread(500.0f);
    const float lx = DrawSpread(50.0f);
    const float ly = DrawSpread(50.0f);
    const float lz = DrawSpread(50.0f);
    eye = {ex, ey, ez};
    lookAt = {lx, ly, lz};
}

TArmSlime::TArmSlime() : arm_(5, 0)
{
    arm_.LoadFromFile("arm.3ds");
    arm_.SelectMesh(0);
    arm_.StoreDistances(WeightFrame, {0.0f, 0.0f, 0.0f});
    armTexture_ = LoadTexture("shader-black.jpg");
    flareTexture_ = LoadTexture("blueflare.jpg");
    eye_ = {100.0f, 200.0f + 100.0f * std::sin(BarTime), 200.0f};
    lookAt_ = {30.0f, 30.0f, 30.0f};
}

void TArmSlime::Bend()
{
    arm_.ResetFrame(DrawnFrame);
    arm_.Deform(DrawnFrame, AngleFrame, WeightFrame, ArmTargetAngles(BarTime), 1.0f);
}

void TArmSlime::MoveCamera()
{
    eye_ = RotateVec(eye_, {30.0f * FrameTime, 40.0f * FrameTime, 50.0f * FrameTime});
    if (TakeTrigger(0)) {
        ArmCameraJump(eye_, lookAt_);
    }
    LookAt(eye_, lookAt_, {0.0f, 1.0f, 0.0f});
}

void TArmSlime::DrawFan() const
{
    for (int i = 0; i < ArmsPerFan; ++i) {
        glPushMatrix();
        glRotatef(6.0f * static_cast<float>(i), 1.0f, 0.0f, 0.0f);
        glTranslatef(0.0f, 20.0f, 0.0f);
        arm_.DrawFrame(DrawnFrame);
        glPopMatrix();
    }
}

void TArmSlime::DrawFlares() const
{
    const float t = BarTime;
    BeginBillboards(20.0f);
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
    Bend();
    SetFieldOfView(50.0f);
    glDisable(GL_LIGHTING);
    glLoadIdentity();
    MoveCamera();
    ComputeNormalsFrom(arm_.Mesh(), arm_.Frame(DrawnFrame));

    UseTexture(armTexture_);
    EnableTexGen();
    DrawFan();
    // The mirror stays in force for the flares too.
    glScalef(-1.0f, 1.0f, 1.0f);
    DrawFan();

    DisableTexGen();
    UseTexture(flareTexture_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    glDepthMask(GL_FALSE);
    DrawFlares();
    glDepthMask(GL_TRUE);
}

namespace {
constexpr const char* ArmSlimeFiles[] = {"arm.3ds", "shader-black.jpg", "blueflare.jpg"};
}  // namespace

const TEffectDescription ArmSlimeDescription = {
    "quorvane::armslime", "A flower of 120 bending arms under a wavy band of blue flares.", {},
    "demotrack track 0 rising moves the camera", ArmSlimeFiles, ""};
