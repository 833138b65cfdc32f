/*
 * Draws three variants of one flight through a flat room. IntroView picks the camera path and fog
 * distance by variant from the entry's clock and input 0, then turns the eye at rates that grow
 * with time. Render sets that camera, keeping the previous eye whenever the new one is not finite.
 * It draws the room mesh flat in white, then objects 1 to 8 flat and outlined in black, pushed
 * along z more as spectrum band 3 rises. The variant also picks the objects' colour and whether
 * held inputs scale their push.
 */
#include "effects/TQuorvaneIntro.h"

#include "audio/Music.h"
#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "effects/CameraLimits.h"
#include "gl/Billboards.h"
#include "gl/EGL2Materials.h"
#include "gl/Lights.h"
#include "platform/Window.h"
#include "render/MeshDrawing.h"

#include <GL/gl.h>

#include <cmath>

namespace {
// The one file the flights load, written once: the loading code and the
// descriptions' file list both use it.
constexpr const char* RoomFile = "introroom.3ds";

constexpr int32_t RoomMesh = 0;
constexpr int32_t ThirdRoomMesh = 9;
constexpr int32_t FirstObject = 1;
constexpr int32_t LastObject = 8;
// Held inputs 11 to 18 redden the objects of variant 2.
constexpr int32_t RedInputOffset = 10;

bool IsFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TIntroView FirstView(float t, float x)
{
    TIntroView view;
    // At t = 0 the eye's x is 30 / 0.7 - 20, about 22.9, and it closes on -20 as t grows.
    view.eyeBeforeTurn = {30.0f / (t + 0.7f) - 20.0f, 30.0f, -25.0f};
    view.centre = {3.65f * t - 52.0f, 0.0f, -52.0f};
    // The fog holds at 70 - 2x until t = 17, then recedes 10 units a second: at t = 20 with x =
    // 0.5 it ends at 70 - 1 + 30 = 99.
    view.fogEnd = t < 17.0f ? 70.0f - 2.0f * x : 70.0f - 2.0f * x + 10.0f * (t - 17.0f);
    return view;
}

TIntroView SecondView(float t, float x)
{
    TIntroView view;
    // At t = 0 the eye's x is 20 + 30 / 15.2, about 21.97; as t nears 15.2 the divisor nears zero
    // and x runs off without bound.
    view.eyeBeforeTurn = {20.0f - 30.0f / (t - 15.2f), 30.0f, -25.0f};
    view.centre = {12.0f - 3.05f * t, 0.0f, -64.0f};
    view.fogEnd = 60.0f + 20.0f * t - 2.0f * x;
    return view;
}

TIntroView ThirdView(float t, float x)
{
    TIntroView view;
    // Widens by 8 degrees a second; past 179 the projection would fold over.
    view.fieldOfView = ClampFieldOfView(60.0f + 8.0f * t);
    view.eyeBeforeTurn = {20.0f - 30.0f / (t + 0.7f), 30.0f, -25.0f};
    // Input 0 also slides the centre: x = 1 moves it 20 units towards negative x.
    view.centre = {3.65f * t - 20.0f - 20.0f * x, 0.0f, -52.0f};
    view.fogEnd = 70.0f + 13.0f * t - 6.0f * x;
    return view;
}

}  // namespace

TIntroView IntroView(int variant, float seconds, float input0)
{
    // Any variant other than 2 or 3 takes the first path.
    TIntroView view = variant == 2   ? SecondView(seconds, input0)
                      : variant == 3 ? ThirdView(seconds, input0)
                                     : FirstView(seconds, input0);
    // At t = 2 the eye is turned by (16, 20, 4) degrees.
    view.eye = RotateVec(view.eyeBeforeTurn, {8.0f * seconds, 10.0f * seconds, 2.0f * seconds});
    return view;
}

TQuorvaneIntro::TQuorvaneIntro(int variant) : brush_(RoomFile), variant_(variant)
{
    InputCeiling = 1.0f;
}

const TMeshDataNM* TQuorvaneIntro::MeshOrNull(int32_t index) const
{
    // Indices at or past MeshCount give null, so a model with fewer meshes just draws less.
    return index < brush_.MeshCount() ? brush_.meshes[static_cast<size_t>(index)].get() : nullptr;
}

void TQuorvaneIntro::SetCamera(float input0)
{
    const TIntroView view = IntroView(variant_, BarTime, input0);
    // Variant 2 passes a pole at t = 15.2 where the eye is not finite; that
    // frame keeps the last good eye rather than a camera made of non-numbers.
    if (IsFinite(view.eye)) {
        eye_ = view.eye;
    }
    SetFieldOfView(view.fieldOfView);
    SetupFog({0.0f, 0.0f, 0.0f, 0.0f}, 0, 1.0f, 0.0f, view.fogEnd);
    // The identity comes first, so LookAt starts from a fresh modelview rather than building on
    // earlier drawing.
    glLoadIdentity();
    LookAt(eye_, view.centre, {0.0f, 1.0f, 0.0f});
}

void TQuorvaneIntro::DrawObject(int32_t meshIndex, float band3) const
{
    const TMeshDataNM* mesh = MeshOrNull(meshIndex);
    if (!mesh) {
        return;
    }
    // With band 3 at 0.5, the push is 20 * 0.5 + 12 = 22 units along z.
    const float push = 20.0f * band3 + 12.0f;
    // The push and pop keep one object's translation out of the next one's.
    glPushMatrix();
    if (variant_ == 2) {
        // Mesh 1 reads held input 11 and mesh 8 reads input 18; at 1, green and blue drop to zero
        // and the object is pure red.
        const float red = Inputs[static_cast<size_t>(RedInputOffset + meshIndex)];
        UseColorMaterial(1.0f, 1.0f - red, 1.0f - red, 1.0f);
        glTranslatef(0.0f, 0.0f, push);
    } else if (variant_ == 3) {
        UseColorMaterial(1.0f, 0.0f, 0.0f, 1.0f);
        glTranslatef(0.0f, 0.0f, push);
    } else {
        UseColorMaterial(1.0f, 1.0f, 1.0f, 0.0f);
        // The push is scaled by the held input of the mesh's own number, so an input at 0 leaves
        // the object in place.
        glTranslatef(0.0f, 0.0f, Inputs[static_cast<size_t>(meshIndex)] * push);
    }
    DrawFlat(*mesh);
    UseColorMaterial(0.0f, 0.0f, 0.0f, 1.0f);
    DrawOutline(*mesh, 5.0f);
    glPopMatrix();
}

void TQuorvaneIntro::Render(const TInputArray& inputs)
{
    SetCamera(inputs[0]);
    glDisable(GL_LIGHTING);
    UseColorMaterial(1.0f, 1.0f, 1.0f, 0.0f);
    // Variant 3 draws mesh 9 as its room; a model without that mesh draws no room but still draws
    // the objects.
    if (const TMeshDataNM* room = MeshOrNull(variant_ == 3 ? ThirdRoomMesh : RoomMesh)) {
        DrawFlat(*room);
    }
    UseColorMaterial(1.0f, 1.0f, 1.0f, 0.0f);
    for (int32_t i = FirstObject; i <= LastObject; ++i) {
        DrawObject(i, Spectrum[3]);
    }
}

namespace {
constexpr const char* IntroFiles[] = {RoomFile};
}  // namespace

const TEffectDescription Intro1Description = {
    "quorvane::intro1",
    "The opening flight through a white room with black outlines; eight objects move.",
    {},
    "input 0 pulls the fog closer; inputs 1 to 8 (held) push objects 1 to 8",
    IntroFiles,
    "Mesh 0 is the room, meshes 1 to 8 the objects."};
const TEffectDescription Intro2Description = {
    "quorvane::intro2",
    "The second flight through the white room; the objects turn red one by one.",
    {},
    "input 0 pulls the fog closer; inputs 11 to 18 (held) redden objects 1 to 8",
    IntroFiles,
    "Mesh 0 is the room, meshes 1 to 8 the objects."};
const TEffectDescription Intro3Description = {
    "quorvane::intro3",
    "The third flight, through the second room (mesh 9); the objects stay red.",
    {},
    "input 0 pulls the fog closer",
    IntroFiles,
    "Mesh 9 is the room, meshes 1 to 8 the objects."};

namespace {
// The three intro scenes are one class told its variant.
template <int Variant>
std::unique_ptr<TSEffect> MakeIntro(const TEffectContext&)
{
    // Each row's factory fixes its variant at compile time and does not read the context.
    return std::make_unique<TQuorvaneIntro>(Variant);
}

const TEffectRegistration Intro1Row{Intro1Description, MakeIntro<1>};
const TEffectRegistration Intro2Row{Intro2Description, MakeIntro<2>};
const TEffectRegistration Intro3Row{Intro3Description, MakeIntro<3>};
}  // namespace
