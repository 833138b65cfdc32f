// The synthesizer: a keyboard 340 long along z with its top at y = 58 over
// the origin, the player's side towards +x, on a stand, with two speaker
// cabinets at z = 237 and z = -214 whose cones (mesh 10) face +x at heights
// 40 and 116 (the camera's target table looks at those places). Meshes 1, 2
// and 6 are shaded but never drawn, so they are small parts hidden inside.
#include "production/Models.h"
#include "production/Shapes.h"

#include <array>
#include <cmath>

namespace {
constexpr float kKeysFrom = -150.0f;
constexpr int kWhiteKeys = 52;
constexpr float kKeyWidth = 300.0f / kWhiteKeys;
// Centres along z of the two screens on the control panel.
constexpr std::array<float, 2> kScreenZ = {-60.0f, 60.0f};

TMeshBuilder MakeBody()
{
    TMeshBuilder body = MakeBox({-50, 40, -170}, {50, 56, 170}, 4);
    body.Append(MakeBox({-50, 56, -170}, {-15, 100, 170}, 4));
    return body;
}

TMeshBuilder MakeWhiteKeys()
{
    TMeshBuilder keys;
    for (int i = 0; i < kWhiteKeys; ++i) {
        const float z = kKeysFrom + kKeyWidth * static_cast<float>(i);
        keys.Append(MakeBox({8, 56, z + 0.3f}, {48, 60, z + kKeyWidth - 0.3f}));
    }
    return keys;
}

TMeshBuilder MakeBlackKeys()
{
    TMeshBuilder keys;
    for (int i = 0; i + 1 < kWhiteKeys; ++i) {
        const int degree = i % 7;  // C D E F G A B: no black key after E and B
        if (degree == 2 || degree == 6) {
            continue;
        }
        const float z = kKeysFrom + kKeyWidth * static_cast<float>(i + 1);
        keys.Append(MakeBox({8, 56, z - 1.7f}, {34, 63, z + 1.7f}));
    }
    return keys;
}

// A part lying along +x: built along +y, then turned.
TMeshBuilder PointingX(TMeshBuilder mesh, const Vec3& at)
{
    mesh.RotateZ(-90.0f);
    mesh.Translate(at);
    return mesh;
}

TMeshBuilder MakeKnobs()
{
    TMeshBuilder knobs;
    for (const float z : {-150.0f, -135.0f, -120.0f, -105.0f, -15.0f, 0.0f, 15.0f, 105.0f, 120.0f, 135.0f, 150.0f}) {
        for (const float y : {70.0f, 86.0f}) {
            knobs.Append(PointingX(MakeCylinder(3.5f, 0.0f, 5.0f, 12), {-15, y, z}));
        }
    }
    return knobs;
}

TMeshBuilder MakeCheeks()
{
    TMeshBuilder cheeks = MakeBox({-54, 36, 170}, {54, 104, 178}, 2);
    cheeks.Append(MakeBox({-54, 36, -178}, {54, 104, -170}, 2));
    return cheeks;
}

TMeshBuilder MakeSliders()
{
    TMeshBuilder sliders;
    for (int i = 0; i < 16; ++i) {
        const float z = -140.0f + 18.6f * static_cast<float>(i);
        sliders.Append(MakeBox({-10, 56, z - 2}, {2, 60, z + 2}));
    }
    return sliders;
}

TMeshBuilder MakeCones()
{
    TMeshBuilder cones;
    for (const Vec3& at : {Vec3{72, 40, 237}, Vec3{72, 116, 237}, Vec3{107, 40, -214}, Vec3{107, 116, -214}}) {
        TMeshBuilder cone = MakeSphere(1.0f, 20, 12);
        cone.Scale({22.0f, 6.0f, 22.0f});
        cones.Append(PointingX(cone, at));
    }
    return cones;
}

TMeshBuilder MakeButtons()
{
    TMeshBuilder buttons;
    for (int i = 0; i < 17; ++i) {
        const float z = -160.0f + 20.0f * static_cast<float>(i);
        buttons.Append(MakeBox({-40, 100, z - 4}, {-28, 104, z + 4}));
    }
    return buttons;
}

TMeshBuilder MakeLegs()
{
    TMeshBuilder legs;
    for (const float z : {-120.0f, 120.0f}) {
        legs.Append(MakeTube({{-40, 2, z}, {0, 40, z}}, {3, 3}, 8));
        legs.Append(MakeTube({{40, 2, z}, {0, 40, z}}, {3, 3}, 8));
        legs.Append(MakeBox({-45, 0, z - 8}, {45, 4, z + 8}));
    }
    return legs;
}

TMeshBuilder MakeCabinets()
{
    TMeshBuilder cabinets = MakeBox({40, 0, 212}, {72, 160, 262}, 3);
    cabinets.Append(MakeBox({75, 0, -239}, {107, 160, -189}, 3));
    return cabinets;
}

TMeshBuilder MakeCable(float side)
{
    std::vector<Vec3> path;
    for (int i = 0; i <= 16; ++i) {
        const float f = static_cast<float>(i) / 16.0f;
        // From the back of the case down to the floor and over to a cabinet.
        path.push_back({-50.0f - 30.0f * std::sin(f * 3.14159f) + 100.0f * f * f,
                        45.0f * (1.0f - f) * (1.0f - f) + 2.0f, side * (160.0f + 70.0f * f)});
    }
    return MakeTube(path, std::vector<float>(path.size(), 1.8f), 6);
}
}  // namespace

TModelFile MakeSynthModel()
{
    TModelFile model{"synth2.3ds", {}};
    auto add = [&model](const TMeshBuilder& mesh, const std::string& name) {
        model.meshes.push_back(mesh.ToMesh3DS(name));
    };
    TMeshBuilder cables = MakeCable(1.0f);
    cables.Append(MakeCable(-1.0f));
    add(MakeBody(), "body");
    add(MakeBox({-40, 42, -160}, {40, 54, 160}), "board");
    add(MakeBox({-45, 58, -160}, {-20, 98, 160}), "supply");
    add(MakeBlackKeys(), "blackkeys");
    add(MakeKnobs(), "knobs");
    add(MakeCheeks(), "cheeks");
    add(MakeBox({-30, 44, -20}, {30, 52, 20}), "voicecard");
    add(MakeWhiteKeys(), "whitekeys");
    add(MakeSliders(), "sliders");
    add(MakeBox({-6, 18, -140}, {6, 26, 140}), "crossbar");
    add(MakeCones(), "speaker");
    add(MakeButtons(), "buttons");
    add(MakeLegs(), "stand");
    add(MakeCabinets(), "cabinets");
    add(cables, "cables");
    return model;
}

TModelFile MakeSynthScreensModel()
{
    TModelFile model{"synthskjermer.3ds", {}};
    for (size_t i = 0; i < kScreenZ.size(); ++i) {
        // Just in front of the panel face (x = -15), reading left to right
        // for the player at +x.
        const TMeshBuilder screen = MakePanel({-14.5f, 64, kScreenZ[i] + 22}, {0, 0, -44}, {0, 28, 0}, 1);
        model.meshes.push_back(screen.ToMesh3DS("screen" + std::to_string(i)));
    }
    return model;
}
