/*
 * Builds and draws the credits room. The constructor loads the 16 room meshes and every texture.
 * Render runs these steps in order: it renders the bar graph into a texture, places the turning
 * light, shades each mesh, sets the camera from VessmarPath, and draws the room, then the sprites,
 * then the glass. Opaque meshes are drawn first with depth writes on. The sprites turn depth
 * writes off and draw additively, and the glass is blended over them last.
 */
#include "effects/TVessmar.h"

#include "audio/Music.h"
#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "effects/VessmarPath.h"
#include "gl/Billboards.h"
#include "gl/EGL2Materials.h"
#include "gl/Lights.h"
#include "gl/RenderTexture.h"
#include "gl/SceneState.h"
#include "platform/Window.h"

#include <GL/gl.h>

#include <cmath>

namespace {
// The files the scene loads by fixed name, written once: the loading code
// and the description's file list both use these.
constexpr const char* RoomFile = "rom5.3ds";
constexpr const char* ShadeRampFile = "shader.jpg";
constexpr const char* RedRampFile = "shader-red.jpg";
constexpr const char* BlackRampFile = "shader-black.jpg";
constexpr const char* GreenRampFile = "shader-green.jpg";
constexpr const char* DarkRampFile = "shader-blackbb.jpg";
constexpr const char* BarFile = "artifact.jpg";
constexpr const char* CodePanelFile = "code.jpg";
constexpr const char* MusicPanelFile = "music.jpg";
constexpr const char* GraphicsPanelFile = "gfx.jpg";
constexpr const char* FlareFile = "blueflare.jpg";
constexpr const char* StarFile = "star.jpg";

// Side of the square render texture and of the viewport the bar graph is drawn into.
constexpr int ScreenSize = 512;
constexpr int StarCount = 46;
constexpr int FlareCount = 81;
// Stars and flares wait this long into the bar (or the fast time).
constexpr float SpritesAfter = 5.0f;
constexpr Vec3 LightStart{100.0f, 50.0f, 0.0f};

// Opaque black colour material, set before each silhouette pass so the outlines are drawn black.
void Black()
{
    UseColorMaterial(0.0f, 0.0f, 0.0f, 1.0f);
}

}  // namespace

TVessmar::TVessmar() : lights_{LightStart}, bars_(ScreenBarStyle)
{
    meshes_.reserve(RoomMeshes);
    for (int i = 0; i < RoomMeshes; ++i) {
        // Brush i holds mesh i of the room model.
        meshes_.emplace_back(RoomFile, i);
    }
    shader_ = LoadTexture(ShadeRampFile);
    redRamp_ = LoadTexture(RedRampFile);
    blackRamp_ = LoadTexture(BlackRampFile);
    greenRamp_ = LoadTexture(GreenRampFile);
    blackbbRamp_ = LoadTexture(DarkRampFile);
    barTexture_ = LoadTexture(BarFile);
    codePicture_ = LoadTexture(CodePanelFile);
    musicPicture_ = LoadTexture(MusicPanelFile);
    gfxPicture_ = LoadTexture(GraphicsPanelFile);
    flareTexture_ = LoadTexture(FlareFile);
    // Filled anew each frame by DrawScreenTexture and shown on mesh 6.
    screenTexture_ = CreateRenderTexture(ScreenSize);
    starTexture_ = LoadTexture(StarFile);
}

void TVessmar::DrawScreenTexture()
{
    // Runs before ClearScene in Render, so the bars drawn here are wiped from the frame and
    // survive only in the copied texture.
    SetRenderViewport(ScreenSize);
    bars_.Draw(barTexture_, Spectrum, DemoTime, BarTime);
    CopyToTexture(screenTexture_, ScreenSize);
}

void TVessmar::DrawCel(int mesh, int32_t ramp) const
{
    const TEGL2CelshadeBrush& brush = meshes_[static_cast<size_t>(mesh)];
    brush.DrawShaded(ramp);
    Black();
    // Silhouette width 4, the same width every outline in this scene uses.
    brush.DrawSilhouette(4.0f);
}

void TVessmar::DrawPicture(int mesh, int32_t picture) const
{
    UseTexture(picture);
    // Leaves the outline to the caller; the panels in DrawRoom add their own passes.
    meshes_[static_cast<size_t>(mesh)].DrawArrays();
    Black();
}

void TVessmar::DrawScreen() const
{
    const TEGL2CelshadeBrush& screen = meshes_[6];
    UseTexture(screenTexture_);
    // The spectrum texture is added over what is behind the screen rather than replacing it.
    BlendAlphaAdditive();
    glCullFace(GL_BACK);
    screen.DrawArrays();
    Black();
    screen.DrawSilhouette(4.0f);
}

void TVessmar::DrawRoom() const
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    DrawCel(0, redRamp_);
    DrawCel(1, shader_);
    DrawCel(2, greenRamp_);
    DrawCel(3, blackRamp_);
    DrawCel(4, blackRamp_);
    DrawScreen();
    DrawCel(7, blackRamp_);
    DrawPicture(9, musicPicture_);
    meshes_[9].DrawSilhouette(4.0f);
    DrawPicture(10, gfxPicture_);
    meshes_[10].DrawArrays();
    DrawPicture(11, codePicture_);
    meshes_[11].DrawArrays();
    DrawCel(12, shader_);
    DrawCel(13, greenRamp_);
    DrawCel(15, blackRamp_);
}

void TVessmar::DrawSprites(float t) const
{
    UseTexture(starTexture_);
    // Depth writes stay off so overlapping sprites do not hide one another; Render turns them back
    // on afterwards.
    glDepthMask(GL_FALSE);
    BlendAdditive();
    // Stays in force for the glass object and whatever follows in the frame.
    glRotatef(60.0f * t, 0.0f, 1.0f, 0.0f);
    // For the first 5 seconds only the rotation takes effect and no sprite is drawn.
    if (t <= SpritesAfter) {
        return;
    }
    for (int i = 0; i < StarCount; ++i) {
        const float fi = static_cast<float>(i);
        glPushMatrix();
        // Star i sits 7i units up, so the 46 stars rise from 0 to 315 units. Each star is also
        // turned 30 i sin(0.5 t) degrees and pushed 17 units out, which forms a twisting helix.
        glTranslatef(0.0f, 7.0f * fi, 0.0f);
        glRotatef(30.0f * fi * std::sin(0.5f * t), 0.0f, 1.0f, 0.0f);
        glTranslatef(17.0f, 0.0f, 0.0f);
        DrawBillboard({0.0f, 0.0f, 0.0f}, 8.0f, &SpriteOutlineOf(starTexture_));
        glPopMatrix();
    }
    UseTexture(flareTexture_);
    BlendAdditive();
    for (int i = 0; i < FlareCount; ++i) {
        const float fi = static_cast<float>(i);
        // x and z are equal, so the flares lie on one diagonal. Their heights swing between 0 and
        // 240.
        const Vec3 at{4.0f * std::sin(fi + t), 120.0f + 120.0f * std::sin(fi + 0.075f * t * std::sin(t)),
                      4.0f * std::sin(fi + t)};
        // The pulse ranges from 5 to 23, so the size is 15 at a silent band 2 and grows with the
        // band.
        const float pulse = 14.0f + 9.0f * std::sin(2.0f * fi + 1.02f * t * std::sin(0.7f * t));
        DrawBillboard(at, 15.0f + 5.0f * Spectrum[2] * pulse, &SpriteOutlineOf(flareTexture_));
    }
}

void TVessmar::DrawGlass() const
{
    const TEGL2CelshadeBrush& glass = meshes_[14];
    UseTexture(shader_);
    BlendAlpha();
    // 30% opaque white over the shading ramp, mapped by generated texture coordinates.
    glColor4f(1.0f, 1.0f, 1.0f, 0.3f);
    EnableTexGen();
    glass.DrawArrays();
    DisableTexGen();
    // Render disables culling before this call so both faces of the glass are drawn; culling is
    // turned back on only for the outline.
    glEnable(GL_CULL_FACE);
    Black();
    glass.DrawSilhouette(4.0f);
}

void TVessmar::Render(const TInputArray& inputs)
{
    DrawScreenTexture();
    const Vec3 shake = VessmarShake(inputs[0]);
    glDisable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    // Computed before the view so the same phase picks both the path and whether the field of view
    // changes.
    const int phase = VessmarPhase(BarTime, DemoTime);
    SetupFog({0.0f, 0.0f, 0.0f, 1.0f}, 0, 1.0f, 200.0f, 400.0f);
    SetFieldOfView(80.0f);
    // The light has turned for as long as the effect has been on screen.
    lights_[0] = RotateVec(LightStart, {0.0f, 40.0f * (SecondsShownBefore + BarTime), 0.0f});
    for (TEGL2CelshadeBrush& mesh : meshes_) {
        // Shading depends only on the light, so it is done before the camera is set.
        mesh.ComputeShade(lights_);
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    ClearScene();
    const TVessmarView view = VessmarView(phase, BarTime, shake);
    // Only the closing phase narrows the view; the other phases keep the 80 degrees set above.
    if (phase == 4) {
        SetFieldOfView(view.fieldOfView);
    }
    LookAt(view.eye, view.centre, view.up);
    DrawRoom();
    // Uses the view's time, which runs twenty times faster in phases 3 and 4, so the sprites spin
    // faster there too.
    DrawSprites(view.seconds);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    DrawGlass();
}

namespace {
// Names the same constants as the constructor, so the listed files match the loaded ones.
constexpr const char* VessmarFiles[] = {RoomFile,       ShadeRampFile,     RedRampFile, BlackRampFile,
                                        GreenRampFile,  DarkRampFile,      BarFile,     CodePanelFile,
                                        MusicPanelFile, GraphicsPanelFile, FlareFile,   StarFile};
}  // namespace

const TEffectDescription VessmarDescription = {
    "quorvane::room",
    "The credits room: picture panels, a spectrum screen, a spinning glass and flares pulsing with the music.",
    {},
    "input 0 shakes the camera",
    VessmarFiles,
    ""};

namespace {
// Adds the room to the effect catalogue during static initialisation.
const TEffectRegistration VessmarRow{VessmarDescription, MakeEffect<TVessmar>};
}  // namespace
