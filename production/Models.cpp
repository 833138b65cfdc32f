#include "production/Models.h"

#include "assets/Writer3DS.h"
#include "production/FileOutput.h"
#include "production/Shapes.h"
#include "production/VoxelGrid.h"

#include <cmath>

namespace {
TMeshBuilder MakeEllipsoid(const Vec3& radii, int segments, int rings)
{
    TMeshBuilder mesh = MakeSphere(1.0f, segments, rings);
    mesh.Scale(radii);
    return mesh;
}

TMeshBuilder MakePetals(int petals, float size, float twist)
{
    TMeshBuilder all;
    for (int i = 0; i < petals; ++i) {
        TMeshBuilder petal = MakeEllipsoid({0.45f * size, 0.07f * size, 0.17f * size}, 12, 8);
        petal.RotateX(twist);
        petal.Translate({0.5f * size, 0.0f, 0.0f});
        petal.RotateZ(22.0f);  // tips lean upwards, so the flower opens like a cup
        petal.RotateY(360.0f * static_cast<float>(i) / static_cast<float>(petals));
        all.Append(petal);
    }
    return all;
}

TMeshBuilder MakeStemAndLeaves(float size)
{
    TMeshBuilder stem = MakeLathe({{0, -1.5f * size},
                                   {0.06f * size, -1.45f * size},
                                   {0.06f * size, -1.0f * size},
                                   {0.06f * size, -0.5f * size},
                                   {0.07f * size, -0.12f * size},
                                   {0, -0.08f * size}},
                                  10);
    // A gentle curve, strongest at the bottom; the top stays under the heart.
    stem.Transform([size](const Vec3& p) { return Vec3{p.x + 0.1f * size * (p.y / size) * (p.y / size), p.y, p.z}; });
    for (int side = 0; side < 2; ++side) {
        TMeshBuilder leaf = MakeEllipsoid({0.35f * size, 0.04f * size, 0.13f * size}, 12, 8);
        leaf.Translate({0.33f * size, 0.0f, 0.0f});
        leaf.RotateZ(28.0f);
        leaf.RotateY(side == 0 ? 20.0f : 200.0f);
        leaf.Translate({0.08f * size, side == 0 ? -0.75f * size : -1.05f * size, 0.0f});
        stem.Append(leaf);
    }
    return stem;
}
}  // namespace

TModelFile MakeSphereModel()
{
    return {"sphere.3ds", {MakeSphere(90.0f, 32, 20).ToMesh3DS("sphere")}};
}

TModelFile MakeCylinderModel()
{
    // 48 units across on a 65-unit grid leaves a gap between neighbours.
    return {"cyl2.3ds", {MakeCylinder(24.0f, -30.0f, 30.0f, 20).ToMesh3DS("cylinder")}};
}

TModelFile MakeTorusModel()
{
    // The rubber springs every pair closer than 5 units. A tube under 5
    // units across gets springs straight through it, so it keeps its round
    // section, and rings 2 units apart tie each ring to the next two on each
    // side, which stiffens the hoop against bending.
    return {"torus.3ds", {MakeTorus(9.0f, 2.3f, 28, 12).ToMesh3DS("torus")}};
}

TModelFile MakeBlockModel()
{
    // A 10-unit block whose edges are notched one unit deep: every crease is
    // a right angle, so the crease-edge pass outlines all of them. It stands
    // 7 units off the origin towards -x: the rubber scene draws it four times
    // larger (x from -48 to -8), clear of its camera, which never goes below
    // x = -3; the block room's camera, circling the origin, only grazes it.
    TVoxelGrid grid(10, 10, 10, {-12.0f, -5.0f, -5.0f}, 1.0f);
    for (int k = 0; k < 10; ++k) {
        for (int j = 0; j < 10; ++j) {
            for (int i = 0; i < 10; ++i) {
                const int outer = (i == 0 || i == 9) + (j == 0 || j == 9) + (k == 0 || k == 9);
                grid.Set(i, j, k, outer < 2);
            }
        }
    }
    return {"firkanta.3ds", {grid.Surface(false).ToMesh3DS("block")}};
}

TModelFile MakeArmModel()
{
    // Starts two units out: the bend weights divide by the distance from the
    // origin, and vertices closer than one unit would overshoot. The arms
    // are seen from 300 units and more, past a band of flares 1000 units
    // long, so each is 130 units long and 24 across at the root: the fan of
    // sixty then reads as a flower of thick petals, not a ring of spokes.
    std::vector<TProfilePoint> profile{{0.0f, 2.0f}, {9.0f, 2.5f}, {12.0f, 6.0f}};
    for (int k = 1; k <= 20; ++k) {
        const float f = static_cast<float>(k) / 20.0f;
        profile.push_back({12.0f * (1.0f - 0.8f * f), 6.0f + 120.0f * f});
    }
    profile.push_back({0.0f, 130.0f});
    TMeshBuilder arm = MakeLathe(profile, 12);
    // A sideways curve, so the mirrored fan differs from the first one.
    arm.Transform([](const Vec3& p) { return Vec3{p.x + 0.0022f * p.y * p.y, p.y, p.z}; });
    return {"arm.3ds", {arm.ToMesh3DS("arm")}};
}

TModelFile MakeFlowerModel(const std::string& fileName, int petals, float size, float twist)
{
    TMeshBuilder heart = MakeEllipsoid({0.22f * size, 0.14f * size, 0.22f * size}, 16, 10);
    heart.Translate({0.0f, 0.04f * size, 0.0f});
    return {fileName,
            {MakePetals(petals, size, twist).ToMesh3DS("petals"), MakeStemAndLeaves(size).ToMesh3DS("stem"),
             heart.ToMesh3DS("heart")}};
}

std::vector<TModelFile> AllModels()
{
    return {MakeSphereModel(),
            MakeCylinderModel(),
            MakeTorusModel(),
            MakeBlockModel(),
            MakeArmModel(),
            MakeFlowerModel("flower.3ds", 6, 20.0f, 0.0f),
            MakeFlowerModel("flower2.3ds", 9, 16.0f, 35.0f),
            MakeIntroRoomModel(),
            MakeCreditsRoomModel(),
            MakeSynthModel(),
            MakeSynthScreensModel()};
}

void WriteModels(const std::filesystem::path& dir)
{
    for (const TModelFile& model : AllModels()) {
        TWriter3DS writer;
        for (const TMesh3DS& mesh : model.meshes) {
            writer.AddMesh(mesh);
        }
        WriteBytes(dir / model.fileName, writer.Build());
    }
}
