#include "effects/CelshadeEffects.h"

#include "audio/Music.h"
#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "gl/Billboards.h"
#include "gl/DrawShortcuts.h"
#include "gl/EGL2Materials.h"
#include "gl/EGL2Textures.h"
#include "gl/Lights.h"
#include "gl/Overlay2D.h"
#include "platform/Window.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {
// The files the scenes load by fixed name, written once: the loading code
// and the descriptions' file lists both use these.
constexpr const char* SphereFile = "sphere.3ds";
constexpr const char* CylinderFile = "cyl2.3ds";
constexpr const char* ShadeRampFile = "shader.jpg";
constexpr const char* FlareFile = "flare.jpg";
constexpr const char* PictureColourFile = "load.jpgg.jpg";
constexpr const char* PictureAlphaFile = "load.jpga.jpg";

constexpr int kGridSide = 21;
constexpr float kGridSpacing = 65.0f;
}  // namespace

TCelshadeObject::TCelshadeObject()
{
    // Nearest filtering keeps the ramp's bands hard; the flare wants smooth.
    TextureFilter = 0;
    shaderTexture_ = LoadTexture(ShadeRampFile);
    TextureFilter = 2;
    flareTexture_ = LoadTexture(FlareFile);
    brush_ = TEGL2CelshadeBrush(SphereFile, 0);
    brush_.WeldVertices();
    brush_.BuildCreaseEdges();
    lights_.resize(1);
}

void TCelshadeObject::Render(const TInputArray&)
{
    const float t = BarTime;
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    SetFieldOfView(45.0f);
    glDisable(GL_LIGHTING);
    // A lit, banded object: fog or a depth test left off by an earlier entry
    // (the intro's black fog ends near the eye's distance) would turn it into
    // a black disc or let its back outlines through.
    glDisable(GL_FOG);
    glEnable(GL_DEPTH_TEST);
    lights_[0] = RotateVec({490.0f, 250.0f, 50.0f}, {19.0f * t, 20.0f * t, 10.0f * t});
    const Vec3 eye = RotateVec({200.0f, 300.0f, 100.0f}, {0.0f, 80.0f * t, 0.0f});
    glLoadIdentity();
    LookAt(eye, {}, {0.0f, 1.0f, 0.0f});
    brush_.ComputeShade(lights_);
    brush_.DrawShaded(shaderTexture_);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    brush_.DrawSilhouette(5.0f);
    brush_.DrawCreaseEdges(5.0f);
    brush_.DrawHighlights(lights_[0], eye, 50.0f, 25.0f, flareTexture_);
    // The light itself, with the flare and additive blending left in place.
    DrawBillboard(lights_[0], 30.0f, &SpriteOutlineOf(flareTexture_));
}

TCylinderPlasma::TCylinderPlasma()
{
    // Not drawn here; loading it fills the registry entry later users share.
    shaderTexture_ = LoadTexture(ShadeRampFile);
    brush_ = TEGL2CelshadeBrush(CylinderFile, 0);
    bounds_ = Grown(BoundsOf(brush_.vertices), kNearPlaneReach);
    offset_.resize(1);
    overlayTexture_ = LoadAlphaTexture(PictureColourFile, PictureAlphaFile);
}

void TCylinderPlasma::SetInputs(const TInputArray&) {}

void TCylinderPlasma::Render(const TInputArray& inputs)
{
    const float t = BarTime;
    const float input0 = inputs[0];
    SetFieldOfView(120.0f);
    const Vec3 eye = RotateVec({500.0f * std::sin(t), 15.0f * std::sin(0.9f * t), 500.0f * std::sin(0.54f * t)},
                               {0.0f, 60.0f * t, 0.0f});
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EnableFog();
    SetupFog({0.0f, 0.0f, 0.0f, 0.0f}, 0, 1.0f, 400.0f, 500.0f);
    glDisable(GL_CULL_FACE);
    UseColorMaterial(1.0f, 1.0f, 1.0f, 1.0f);
    SelectLight(GL_LIGHT0);
    EnableLight();
    DefaultLight();
    SetLightPosition({0.0f, 0.0f, 0.0f});
    SetLightColors({1.0f, 1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f, 2.0f});
    glLoadIdentity();
    // The wobbling up vector rolls the view.
    LookAt(eye, {}, {std::sin(2.2f * t), std::sin(0.8f * t), std::sin(0.7f * t)});

    // The cylinders are closed and face outwards: what faces away is hidden
    // behind their front, so culling it saves a third of the frame.
    const bool cull = DrawShortcuts().cullHiddenFaces;
    if (cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    const float lift = Spectrum[0] * 50.0f - 180.0f + input0 * 90.0f;
    glPushMatrix();
    glTranslatef(0.0f, lift, 0.0f);
    DrawGrid({eye.x, eye.y - lift, eye.z});
    glPopMatrix();

    UseColorMaterial(1.2f, 0.915f, 0.7f, 1.0f);
    // The mirror turns the winding round: its front faces are clockwise.
    glFrontFace(GL_CW);
    glPushMatrix();
    glScalef(1.0f, -1.0f, 1.0f);
    const float mirrorLift = Spectrum[4] * 50.0f - 180.0f + input0 * 90.0f;
    glTranslatef(0.0f, mirrorLift, 0.0f);
    DrawGrid({eye.x, -eye.y - mirrorLift, eye.z});
    glPopMatrix();
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);

    BeginOverlay();
    DrawTexture(overlayTexture_, 144.0f, 144.0f, 512.0f, 512.0f);
    EndOverlay();
}

// Leaves its corner translation on the caller's matrix.
void TCylinderPlasma::DrawGrid(const Vec3& eye)
{
    const float t = BarTime;
    const bool culling = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    glTranslatef(-650.0f, -10.0f, -650.0f);
    for (int i = 0; i < kGridSide; ++i) {
        for (int j = 0; j < kGridSide; ++j) {
            const float fi = static_cast<float>(i);
            const float fj = static_cast<float>(j);
            offset_[0] = {kGridSpacing * fi, 115.0f * std::sin(1.3f * fi + 3.2f * t) * std::sin(0.5f * fj + 3.3f * t),
                          kGridSpacing * fj};
            glPushMatrix();
            glTranslatef(offset_[0].x, offset_[0].y, offset_[0].z);
            // A camera inside a cylinder sees its dark inside, which hides
            // the field: that one cylinder is drawn whole.
            const Vec3 local{eye.x + 650.0f - offset_[0].x, eye.y + 10.0f - offset_[0].y,
                             eye.z + 650.0f - offset_[0].z};
            const bool inside = culling && Contains(bounds_, local);
            if (inside) {
                glDisable(GL_CULL_FACE);
            }
            brush_.DrawArrays();
            if (inside) {
                glEnable(GL_CULL_FACE);
            }
            glPopMatrix();
        }
    }
}

namespace {
constexpr const char* CelshadeObjectFiles[] = {SphereFile, ShadeRampFile, FlareFile};
constexpr const char* CylinderPlasmaFiles[] = {CylinderFile, ShadeRampFile, PictureColourFile, PictureAlphaFile};
}  // namespace

const TEffectDescription CelshadeObjectDescription = {
    "quorvane::celshadeobj",
    "A cartoon sphere with black outlines and specular flares from a light tumbling around it.",
    {},
    "",
    CelshadeObjectFiles,
    ""};
const TEffectDescription CylinderPlasmaDescription = {
    "quorvane::cylinders",
    "A field of 21 x 21 cylinders bobbing in a sine plasma, mirrored below, fogged into black, under a "
    "translucent picture.",
    {},
    "input 0 (as it comes, not held) lifts the cylinders, with the music's spectrum",
    CylinderPlasmaFiles,
    ""};

namespace {
const TEffectRegistration CelshadeObjectRow{CelshadeObjectDescription, MakeEffect<TCelshadeObject>};
const TEffectRegistration CylinderPlasmaRow{CylinderPlasmaDescription, MakeEffect<TCylinderPlasma>};
}  // namespace
