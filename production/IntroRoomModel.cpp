// The intro's model: mesh 0 the room of the first two flights, meshes 1 to 8
// the objects that move with the music, mesh 9 the room of the third flight.
// The camera circles the origin about 45 units out and looks towards
// (-52..10, 0, -52..-64), so both rooms hold that ball and the objects stand
// in a row around the look-at points.
#include "production/Models.h"
#include "production/Shapes.h"
#include "production/VoxelGrid.h"

#include <array>

namespace {
constexpr float kCell = 10.0f;

TVoxelGrid SolidRoomBlock()
{
    TVoxelGrid grid(26, 13, 26, {-130.0f, -60.0f, -140.0f}, kCell);
    grid.Fill({-130, -60, -140}, {130, 70, 120}, true);
    return grid;
}

TMeshBuilder MakeFirstRoom()
{
    TVoxelGrid grid = SolidRoomBlock();
    grid.Fill({-90, -50, -120}, {90, 60, 80}, false);
    // Pillars outside the camera's ball, a raised floor at the back and two
    // beams under the ceiling give the fog something to reveal.
    for (const float x : {-70.0f, 70.0f}) {
        for (const float z : {-100.0f, 0.0f, 60.0f}) {
            grid.Fill({x - 10, -50, z - 10}, {x + 10, 60, z + 10}, true);
        }
    }
    grid.Fill({-90, -50, -120}, {90, -40, -90}, true);
    grid.Fill({-90, 50, -40}, {90, 60, -30}, true);
    grid.Fill({-90, 50, 30}, {90, 60, 40}, true);
    return grid.Surface(true);
}

TMeshBuilder MakeSecondRoom()
{
    TVoxelGrid grid = SolidRoomBlock();
    grid.Fill({-60, -50, -60}, {60, 60, 60}, false);     // the rotunda round the camera
    grid.Fill({-120, -50, -90}, {120, 40, -30}, false);  // the gallery of the objects
    grid.Fill({-20, -50, -130}, {20, 60, 110}, false);   // the long corridor
    grid.Fill({-10, -50, -10}, {10, -30, 10}, true);     // a plinth in the middle
    for (const float x : {-110.0f, -70.0f, 70.0f, 110.0f}) {
        grid.Fill({x - 5, -50, -90}, {x + 5, 40, -80}, true);
    }
    return grid.Surface(true);
}

TMeshBuilder MakeObject(int index)
{
    switch (index) {
    case 0:
        return MakeBox({-4.5f, -4.5f, -4.5f}, {4.5f, 4.5f, 4.5f}, 2);
    case 1:
        return MakeSphere(5.0f, 16, 10);
    case 2:
        return MakeCylinder(4.0f, -5.0f, 5.0f, 16);
    case 3:
        return MakeLathe({{0, -4}, {6, -4}, {6, -4}, {0, 5}}, 4);
    case 4:
        return MakeTorus(4.0f, 1.6f, 16, 8);
    case 5:
        return MakeLathe({{0, -5}, {4.5f, -5}, {4.5f, -5}, {0, 6}}, 16);
    case 6:
        return MakeLathe({{0, -6}, {5, 0}, {0, 6}}, 4);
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
