/*
 * Draws a cel-shaded room and a three-part flower whose rest poses come from a second copy of the
 * flower model that the class never changes. The constructor loads the meshes and ramp textures
 * and records, for each flower mesh, the distances of its vertices from the origin. Load turns
 * parameter E into the mode. Each frame, Render rebuilds the flower's vertices from those rest
 * poses in mode 2 only. It then moves the light, sets the camera from the mode and the entry's
 * clock, and draws the room before the flower, each shaded by the light's current position and
 * then outlined in black.
 */
#include "effects/TFirkantaRom.h"

#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "effects/FirkantaRomPath.h"
#include "effects/FlowerTwist.h"
#include "gl/Billboards.h"
#include "gl/EGL2Materials.h"
#include "platform/Window.h"

#include <GL/gl.h>

#include <algorithm>

namespace {
// The files the scene loads by fixed name, written once: the loading code
// and the description's file list both use these.
constexpr const char* RoomFile = "firkanta.3ds";
constexpr const char* FlowerFile = "flower.3ds";
constexpr const char* BlackRampFile = "shader-black.jpg";
constexpr const char* RedRampFile = "shader-red.jpg";
constexpr const char* GreenRampFile = "shader-green.jpg";
}  // namespace

TFirkantaRom::TFirkantaRom()
    : block_(RoomFile, 0),
      flower_{TEGL2CelshadeBrush(FlowerFile, 0), TEGL2CelshadeBrush(FlowerFile, 1), TEGL2CelshadeBrush(FlowerFile, 2)},
      reference_(FlowerFile),
      lights_(1)
{
    blackRamp_ = LoadTexture(BlackRampFile);
    block_.BuildCreaseEdges();
    for (TEGL2CelshadeBrush& part : flower_) {
        // Shades with lights_ as built here; every frame shades again after Render has moved the
        // light.
        part.ComputeShade(lights_);
    }
    redRamp_ = LoadTexture(RedRampFile);
    greenRamp_ = LoadTexture(GreenRampFile);
    // Only as many rest poses as there are parts to write them into.
    const int meshes = std::min(reference_.MeshCount(), FlowerParts);
    for (int i = 0; i < meshes; ++i) {
        // One distance per vertex of that mesh; Twist pairs distances_[i] with reference mesh i
        // and flower part i, so the three stay index-aligned.
        distances_.push_back(DistancesFromOrigin(reference_.meshes[static_cast<size_t>(i)]->vertices));
    }
}

void TFirkantaRom::Load()
{
    // An unset E (0) is taken as 1, the default the parameter list gives as "0 (as 1)".
    if (E == 0) {
        E = 1;
    }
    mode_ = FirkantaMode(E);
}

void TFirkantaRom::Twist()
{
    const Vec3 angles = FirkantaTwistAngles(BarTime);
    // Looping over distances_ rather than flower_ twists only the parts whose rest pose was
    // recorded; with fewer than three meshes the remaining parts keep their vertices.
    for (size_t i = 0; i < distances_.size(); ++i) {
        // Each frame starts from reference_'s vertices rather than the part's own, so successive
        // twists do not pile up.
        TwistFromRest(reference_.meshes[i]->vertices, distances_[i], angles, flower_[i].vertices);
    }
}

void TFirkantaRom::DrawBlock()
{
    // Shaded anew every frame because Render moved lights_[0] just before.
    block_.ComputeShade(lights_);
    block_.DrawShaded(blackRamp_);
    UseColorMaterial(0.0f, 0.0f, 0.0f, 1.0f);
    block_.DrawCreaseEdges(4.0f);
}

void TFirkantaRom::DrawFlower()
{
    // Part 0 takes the red ramp, part 1 the green, part 2 the black.
    const int32_t ramps[FlowerParts] = {redRamp_, greenRamp_, blackRamp_};
    for (size_t i = 0; i < flower_.size(); ++i) {
        flower_[i].ComputeShade(lights_);
        flower_[i].DrawShaded(ramps[i]);
    }
    // The outlines come after all three parts are filled, in one black pass at width 4.
    UseColorMaterial(0.0f, 0.0f, 0.0f, 1.0f);
    for (const TEGL2CelshadeBrush& part : flower_) {
        part.DrawSilhouette(4.0f);
    }
}

void TFirkantaRom::Render(const TInputArray&)
{
    // Only mode 2 twists; the other modes draw the parts with the vertices they were loaded with.
    if (mode_ == 2) {
        Twist();
    }
    glDisable(GL_LIGHTING);
    // The light moves before any shading, since DrawBlock and DrawFlower both read lights_.
    lights_[0] = FirkantaLightPosition(BarTime);
    const TFirkantaView view = FirkantaView(mode_, BarTime);
    SetFieldOfView(view.fieldOfView);
    LookAt(view.eye, view.centre, {0.0f, 1.0f, 0.0f});
    DrawBlock();
    // The room is already drawn, so this shift lowers only the flower, by 33 units.
    glTranslatef(0.0f, -33.0f, 0.0f);
    DrawFlower();
}

namespace {
constexpr TParameterInfo FirkantaRomParameters[] = {
    {"E",
     "the camera: 1 swings wide and fast round a still flower, 2 twists the flower under a slow narrow "
     "camera, others take that camera untwisted",
     "", "0 (as 1)", "1, 2 or another whole number", true}};
constexpr const char* FirkantaRomFiles[] = {RoomFile, FlowerFile, BlackRampFile, RedRampFile, GreenRampFile};
}  // namespace

const TEffectDescription FirkantaRomDescription = {
    "quorvane::tetris",
    "A cel-shaded square room with outlined edges and a three-part flower, lit by a tumbling "
    "light.",
    FirkantaRomParameters,
    "",
    FirkantaRomFiles,
    ""};

namespace {
const TEffectRegistration FirkantaRomRow{FirkantaRomDescription, MakeEffect<TFirkantaRom>};
}  // namespace
