// The credits room, a hall 440 wide, 320 high and 1100 long with its middle
// on the Y axis, where the glass object turns and the sprite column rises.
// The camera flies along the middle looking towards the spectrum screen on
// the far wall (z = 440), then tracks sideways along x = 160 past the three
// picture boards standing at x = -100.
#include "production/Models.h"
#include "production/Shapes.h"

#include <array>

namespace {
// The hall runs x from -220 to 220 and z from -660 to 440 with the floor at y 0, so kWidth is 440
// and kLength 1100.
constexpr float kLeft = -220.0f;
constexpr float kRight = 220.0f;
constexpr float kBack = -660.0f;
constexpr float kFront = 440.0f;
constexpr float kHeight = 320.0f;
constexpr float kWidth = kRight - kLeft;
constexpr float kLength = kFront - kBack;

// Board centres along z of the code, music and graphics panels.
constexpr float kCodeZ = -100.0f;
constexpr float kMusicZ = 40.0f;
constexpr float kGfxZ = 180.0f;

TMeshBuilder MakeWalls()
{
    TMeshBuilder walls;
    // Each wall starts at a corner and spans a full side; the cross product of its two edges
    // points into the hall, for example +x for the left wall and -z for the front wall at z 440.
    walls.Append(MakePanel({kLeft, 0, kFront}, {0, 0, -kLength}, {0, kHeight, 0}, 8));
    walls.Append(MakePanel({kRight, 0, kBack}, {0, 0, kLength}, {0, kHeight, 0}, 8));
    walls.Append(MakePanel({kRight, 0, kFront}, {-kWidth, 0, 0}, {0, kHeight, 0}, 8));
    walls.Append(MakePanel({kLeft, 0, kBack}, {kWidth, 0, 0}, {0, kHeight, 0}, 8));
    return walls;
}

TMeshBuilder MakePillars()
{
    TMeshBuilder pillars;
    for (const float x : {-195.0f, 195.0f}) {
        for (const float z : {-500.0f, -250.0f, 0.0f, 250.0f}) {
            // Eight pillars, each 20 square, in two rows of four whose centres stand 25 in from
            // the side walls.
            pillars.Append(MakeBox({x - 10, 0, z - 10}, {x + 10, kHeight, z + 10}, 2));
        }
    }
    return pillars;
}

TMeshBuilder MakeScreenFrame()
{
    TMeshBuilder frame;
    // Four bars, each 15 thick, surround the opening x -160..160, y 40..280 and reach from z 420
    // to the wall; the screen panel sits inside them at z 425.
    frame.Append(MakeBox({-175, 280, 420}, {175, 295, kFront}));
    frame.Append(MakeBox({-175, 25, 420}, {175, 40, kFront}));
    frame.Append(MakeBox({160, 40, 420}, {175, 280, kFront}));
    frame.Append(MakeBox({-175, 40, 420}, {-160, 280, kFront}));
    return frame;
}

TMeshBuilder MakeLamps()
{
    TMeshBuilder lamps;
    for (const float z : {-450.0f, -150.0f, 150.0f}) {
        lamps.Append(MakeBox({-30, 300, z - 10}, {30, kHeight, z + 10}));
    }
    return lamps;
}

// Faces +x; the picture reads left to right for a viewer on that side.
TMeshBuilder MakePicturePanel(float centreZ)
{
    // Spans z from centreZ+60 down to centreZ-60 and y 60..150. It lies half a unit in front of
    // the board face at x -101 and inside that 130 by 100 face with a 5 unit margin.
    return MakePanel({-100.5f, 60, centreZ + 60}, {0, 0, -120}, {0, 90, 0}, 1);
}

TMeshBuilder MakeBoards()
{
    TMeshBuilder boards;
    for (const float z : {kCodeZ, kMusicZ, kGfxZ}) {
        boards.Append(MakeBox({-106, 55, z - 65}, {-101, 155, z + 65}));
        // A post runs under each board, from the floor up to the board's lower edge at y 55.
        boards.Append(MakeBox({-105, 0, z - 3}, {-102, 55, z + 3}));
    }
    return boards;
}

TMeshBuilder MakeBenches()
{
    TMeshBuilder benches;
    for (const float z : {-560.0f, -380.0f, -130.0f, 120.0f}) {
        benches.Append(MakeBox({185, 0, z - 50}, {215, 25, z + 50}, 2));
    }
    // Two steps run across the front wall, from z 360 and z 390 up to it.
    benches.Append(MakeBox({-200, 0, 360}, {200, 10, kFront}, 4));
    benches.Append(MakeBox({-200, 10, 390}, {200, 20, kFront}, 4));
    return benches;
}

TMeshBuilder MakePlants()
{
    TMeshBuilder plants;
    for (const float x : {-150.0f, 150.0f}) {
        for (const float z : {-600.0f, 380.0f}) {
            TMeshBuilder pot = MakeLathe({{0, 0}, {16, 0}, {16, 0}, {22, 40}, {22, 40}, {0, 40}}, 12);
            TMeshBuilder bush = MakeSphere(28.0f, 14, 9);
            // With its centre at 62, the bush's bottom is at 34, 6 below the pot's rim at 40.
            bush.Translate({0, 62, 0});
            pot.Append(bush);
            pot.Translate({x, 0, z});
            plants.Append(pot);
        }
    }
    return plants;
}

TMeshBuilder MakeGlass()
{
    return MakeLathe(
        {{0, 80}, {16, 80}, {16, 84}, {4, 90}, {4, 108}, {20, 118}, {27, 135}, {24, 152}, {18, 160}, {0, 160}}, 24);
}

TMeshBuilder MakeRailing()
{
    TMeshBuilder railing = MakeTorus(45.0f, 2.0f, 32, 6);
    railing.Translate({0, 60, 0});
    for (int i = 0; i < 8; ++i) {
        TMeshBuilder post = MakeCylinder(2.0f, 0.0f, 60.0f, 8);
        // The post is moved out to radius 45 before it is turned about Y, so each of the eight
        // lands on the torus, 45 degrees apart.
        post.Translate({45.0f, 0, 0});
        post.RotateY(45.0f * static_cast<float>(i));
        railing.Append(post);
    }
    return railing;
}
}  // namespace

TModelFile MakeCreditsRoomModel()
{
    TModelFile model{"rom5.3ds", {}};
    // Meshes go into the file in the order they are added, each under the name given.
    auto add = [&model](const TMeshBuilder& mesh, const std::string& name) {
        model.meshes.push_back(mesh.ToMesh3DS(name));
    };
    add(MakeWalls(), "walls");
    // The floor's edges are +x then -z and the ceiling's are +x then +z, so their cross products
    // point up and down respectively, into the hall.
    add(MakePanel({kLeft, 0, kFront}, {kWidth, 0, 0}, {0, 0, -kLength}, 10), "floor");
    add(MakePillars(), "pillars");
    add(MakePanel({kLeft, kHeight, kBack}, {kWidth, 0, 0}, {0, 0, kLength}, 10), "ceiling");
    add(MakeScreenFrame(), "screenframe");
    add(MakeLamps(), "lamps");
    // The screen's edges, -x then +y, give a normal towards -z, facing back into the hall from the
    // far wall.
    add(MakePanel({160, 40, 425}, {-320, 0, 0}, {0, 240, 0}, 1), "screen");
    add(MakeBoards(), "boards");
    add(MakeBox({-5, -20, -5}, {5, -10, 5}), "drain");
    add(MakePicturePanel(kMusicZ), "music");
    add(MakePicturePanel(kGfxZ), "gfx");
    add(MakePicturePanel(kCodeZ), "code");
    add(MakeBenches(), "benches");
    add(MakePlants(), "plants");
    add(MakeGlass(), "glass");
    add(MakeRailing(), "railing");
    return model;
}
