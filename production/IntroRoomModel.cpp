// The intro's model: mesh 0 the room of the first two flights, meshes 1 to 8
// the objects that move with the music, mesh 9 the room of the third flight.
// The camera circles the origin about 45 units out and looks towards
// (-52..41, 0, -52..-64); the objects stand in a row around the first
// look-at points.
#include "production/Models.h"
#include "production/Shapes.h"
#include "production/VoxelGrid.h"

#include <array>

namespace {
constexpr float kCell = 5.0f;

// The fog is linear from the eye to 70 units, so a wall shows white only
// when it is well inside that: both rooms hug the camera's paths (x -52..43,
// y -16..41, z -43..27) by 8 to 40 units, and the objects' row stands in
// front of a near back wall that lights up behind their outlines.
TVoxelGrid SolidRoomBlock()
{
    TVoxelGrid grid(34, 20, 36, {-100.0f, -40.0f, -100.0f}, kCell);
    grid.Fill({-100, -40, -100}, {70, 60, 80}, true);
    return grid;
}

TMeshBuilder MakeFirstRoom()
{
    TVoxelGrid grid = SolidRoomBlock();
    grid.Fill({-90, -30, -80}, {60, 50, 40}, false);
    // Corner pillars, a step along the back wall and ribs under the ceiling
    // give the fog edges to reveal, all out of the camera's way.
    for (const float x : {-80.0f, 50.0f}) {
        for (const float z : {-70.0f, 30.0f}) {
            grid.Fill({x - 10, -30, z - 10}, {x + 10, 50, z + 10}, true);
        }
    }
    grid.Fill({-90, -30, -80}, {60, -20, -70}, true);
    for (const float z : {-60.0f, -20.0f, 20.0f}) {
        grid.Fill({-90, 45, z - 5}, {60, 50, z + 5}, true);
    }
    return grid.Surface(true);
}

TMeshBuilder MakeSecondRoom()
{
    TVoxelGrid grid = SolidRoomBlock();
    grid.Fill({-70, -25, -45}, {30, 50, 35}, false);   // the hall round the camera
    grid.Fill({-90, -25, -75}, {30, 35, -40}, false);  // the gallery of the objects
    grid.Fill({-20, -25, -100}, {10, 45, 80}, false);  // the long corridor
    grid.Fill({-30, -25, -10}, {-10, -15, 10}, true);  // a plinth in the middle
    for (const float x : {-85.0f, -45.0f, 25.0f}) {
        grid.Fill({x - 5, -25, -75}, {x + 5, 35, -65}, true);
    }
    return grid.Surface(true);
}

TMeshBuilder MakeObject(int index)
{
    switch (index) {
    case 0: return MakeBox({-4.5f, -4.5f, -4.5f}, {4.5f, 4.5f, 4.5f}, 2);
    case 1: return MakeSphere(5.0f, 16, 10);
    case 2: return MakeCylinder(4.0f, -5.0f, 5.0f, 16);
    case 3: return MakeLathe({{0, -4}, {6, -4}, {6, -4}, {0, 5}}, 4);
    case 4: return MakeTorus(4.0f, 1.6f, 16, 8);
    case 5: return MakeLathe({{0, -5}, {4.5f, -5}, {4.5f, -5}, {0, 6}}, 16);
    case 6: return MakeLathe({{0, -6}, {5, 0}, {0, 6}}, 4);
    default: {
        TMeshBuilder egg = MakeSphere(1.0f, 16, 10);
        egg.Scale({6.0f, 3.0f, 4.0f});
        return egg;
    }
    }
}
}  // namespace

TModelFile MakeIntroRoomModel()
{
    TModelFile model{"introroom.3ds", {MakeFirstRoom().ToMesh3DS("room")}};
    for (int i = 0; i < 8; ++i) {
        TMeshBuilder object = MakeObject(i);
        object.RotateY(25.0f * static_cast<float>(i));
        object.RotateX(i % 2 == 0 ? 15.0f : -10.0f);
        object.Translate({-68.0f + 10.0f * static_cast<float>(i), i % 2 == 0 ? -6.0f : 8.0f,
                          -58.0f + 6.0f * static_cast<float>(i % 3 - 1)});
        model.meshes.push_back(object.ToMesh3DS("object" + std::to_string(i + 1)));
    }
    model.meshes.push_back(MakeSecondRoom().ToMesh3DS("room2"));
    return model;
}
