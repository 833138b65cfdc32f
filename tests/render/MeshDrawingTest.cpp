/*
 * Draws the left half of clip space through each mesh drawing path into a clean 64×64 headless GL
 * target and samples one pixel in each half. The fixture sets the current colour to blue first.
 * Paths that only emit geometry therefore show blue, while TMeshDataNM::Draw applies its red
 * material and shows red. The right half must stay black in every case.
 */
#include "render/MeshDrawing.h"
#include "render/TMeshDataNM.h"

#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace {

using TRGBA = std::array<uint8_t, 4>;
constexpr TRGBA kBlue{0, 0, 255, 255};
constexpr TRGBA kRed{255, 0, 0, 255};
constexpr TRGBA kBlack{0, 0, 0, 255};

// The left half of clip space as two counter-clockwise triangles.
TMeshDataNM LeftHalf()
{
    TMeshDataNM mesh;
    // Clip-space x from −1 to 0 covers pixel columns 0–31, so (16,32) is inside the mesh and
    // (48,32) is outside it.
    for (const Vec3& p : {Vec3{-1, -1, 0}, Vec3{0, -1, 0}, Vec3{0, 1, 0}, Vec3{-1, 1, 0}}) {
        mesh.AddVertex(p, {});
    }
    mesh.faces = {{0, 1, 2}, {0, 2, 3}};
    mesh.ComputeNormals();
    mesh.material.color = {1, 0, 0, 1};
    return mesh;
}

struct DrawCase {
    std::string name;
    std::function<void(const TMeshDataNM&)> draw;
    TRGBA expected;
};

class MeshPicture : public testing::TestWithParam<DrawCase> {
protected:
    void SetUp() override
    {
        UseCleanHeadlessGL(64, 64);
        glColor4f(0, 0, 1, 1);
    }
};

TEST_P(MeshPicture, FillsExactlyTheFacesInTheCurrentColour)
{
    const TMeshDataNM mesh = LeftHalf();
    GetParam().draw(mesh);
    EXPECT_EQ(ReadPixel(16, 32), GetParam().expected);
    EXPECT_EQ(ReadPixel(48, 32), kBlack);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MeshPicture,
    testing::Values(DrawCase{"PlainImmediate", [](const TMeshDataNM& m) { m.TMeshData::Draw(); }, kBlue},
                    DrawCase{"PlainArrays", [](const TMeshDataNM& m) { m.TMeshData::DrawArrays(); }, kBlue},
                    DrawCase{"NormalsImmediate", [](const TMeshDataNM& m) { m.TMeshDataN::Draw(); }, kBlue},
                    DrawCase{"NormalsArrays", [](const TMeshDataNM& m) { m.DrawArrays(); }, kBlue},
                    DrawCase{"FlatShaded", [](const TMeshDataNM& m) { DrawFlat(m); }, kBlue},
                    DrawCase{"MaterialAppliedFirst", [](const TMeshDataNM& m) { m.Draw(); }, kRed}),
    [](const testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

TEST_F(MeshPicture, AMeshWithoutFacesDrawsNothing)
{
    TMeshDataNM mesh = LeftHalf();
    mesh.faces.clear();
    // With no faces, neither the immediate path nor the array path may touch the target.
    mesh.Draw();
    mesh.DrawArrays();
    EXPECT_EQ(ReadPixel(16, 32), kBlack);
}

}  // namespace
