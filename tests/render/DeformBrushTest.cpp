/*
 * Tests a deform brush that keeps several vertex frames over one mesh, read from a written
 * tetrahedron. The fixture loads the mesh, selects it and stores each rest vertex's distance from
 * the origin into the weights frame. Deform then moves a per-vertex state toward a target and
 * writes the drawn frame, while Bend moves only the state. The tests cover frame sizes, distance
 * storage by axis, how far the state moves for each weight, zero weights, and that DrawFrame draws
 * the frame's positions.
 */
#include "render/TEGLDeformBrush.h"

#include "assets/Writer3DS.h"
#include "core/Errors.h"
#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Frame indices used by every test; frame 2 is left for the distance-axis test.
constexpr int32_t Drawn = 0;
constexpr int32_t State = 1;
constexpr int32_t Weights = 3;

// A tetrahedron with one corner on the origin and the others 1, 2 and 3
// units out along the axes, so distances from the origin are 0, 1, 2, 3.
std::vector<std::byte> TetraFile()
{
    TMesh3DS mesh;
    mesh.name = "Tetra";
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    mesh.faces = {{0, 2, 1, 0}, {0, 1, 3, 0}, {0, 3, 2, 0}, {1, 2, 3, 0}};
    mesh.localMatrix = TWriter3DS::Identity();
    return TWriter3DS().AddMesh(mesh).Build();
}

struct DeformBrush : testing::Test {
    DeformBrush() : brush(5, 0)
    {
        brush.LoadFromMemory(TetraFile(), "tetra.3ds");
        brush.SelectMesh(0);
        // With the default axis, the distances 0, 1, 2 and 3 land in x, so vertex 3's weight is 3.
        brush.StoreDistances(Weights, {0, 0, 0});
    }
    void ExpectFrameIsRest(int32_t frame) const
    {
        const TVertexArray& rest = brush.Mesh().vertices;
        for (size_t i = 0; i < rest.size(); ++i) {
            EXPECT_EQ(brush.Frame(frame)[i].x, rest[i].x) << i;
            EXPECT_EQ(brush.Frame(frame)[i].y, rest[i].y) << i;
            EXPECT_EQ(brush.Frame(frame)[i].z, rest[i].z) << i;
        }
    }
    TEGLDeformBrush brush;
};

TEST_F(DeformBrush, SelectingAMeshSizesEveryFrameAndKeepsTheFilesFrame)
{
    EXPECT_EQ(brush.VertexCount(), 4);
    for (int32_t f = 0; f < brush.FrameCount(); ++f) {
        EXPECT_EQ(brush.Frame(f).size(), 4u);
    }
    // Not turned upright: the file's +Z stays +Z.
    EXPECT_EQ(brush.Mesh().vertices[3].z, 3.0f);
    // The file holds one mesh, so index 1 is expected to throw EQuorvaneError.
    EXPECT_THROW(brush.SelectMesh(1), EQuorvaneError);
}

TEST_F(DeformBrush, DistancesFillOnlyTheirAxis)
{
    brush.Frame(2)[2] = {7, 8, 9};
    brush.distanceAxis = 1;
    // With distanceAxis 1, only y is written: vertex 2 at (0, 2, 0) gets y = 2, and the old x of 7
    // and z of 9 stay.
    brush.StoreDistances(2, {0, 0, 0});
    EXPECT_EQ(brush.Frame(2)[2].x, 7.0f);
    EXPECT_EQ(brush.Frame(2)[2].y, 2.0f);
    EXPECT_EQ(brush.Frame(2)[2].z, 9.0f);
    EXPECT_EQ(brush.Frame(Weights)[3].x, 3.0f);
}

TEST_F(DeformBrush, ResetWithAZeroStateAndTargetLeavesTheRestVertices)
{
    brush.ResetFrame(Drawn);
    brush.Deform(Drawn, State, Weights, {0, 0, 0}, 1.0f);
    ExpectFrameIsRest(Drawn);
}

TEST_F(DeformBrush, WeightOfOneOverFactorReachesTheTargetInOneCall)
{
    for (Vec3& w : brush.Frame(Weights)) {
        // Each weight is 0.25, read from y because weightAxis is 1. With factor 4, 0.25 × 4 = 1,
        // so the state is expected to reach the target in one call.
        w.y = 0.25f;
    }
    brush.weightAxis = 1;
    const Vec3 target{10, 20, 30};
    brush.ResetFrame(Drawn);
    brush.Deform(Drawn, State, Weights, target, 4.0f);
    for (int32_t i = 0; i < brush.VertexCount(); ++i) {
        EXPECT_EQ(brush.Frame(State)[i].x, target.x);
        EXPECT_EQ(brush.Frame(State)[i].z, target.z);
        const Vec3 turned = RotateVec(brush.Mesh().vertices[i], target);
        EXPECT_EQ(brush.Frame(Drawn)[i].y, turned.y);
    }
}

TEST_F(DeformBrush, OuterVerticesLagBehindInnerOnes)
{
    brush.ResetFrame(Drawn);
    // Weights 1, 2 and 3 give 90, 45 and 30. These fit a step of the remaining difference over
    // weight × factor: 90/1, 90/2 and 90/3.
    brush.Deform(Drawn, State, Weights, {0, 0, 90}, 1.0f);
    EXPECT_FLOAT_EQ(brush.Frame(State)[1].z, 90.0f);
    EXPECT_FLOAT_EQ(brush.Frame(State)[2].z, 45.0f);
    EXPECT_FLOAT_EQ(brush.Frame(State)[3].z, 30.0f);
}

TEST_F(DeformBrush, ZeroWeightLeavesItsVertexUnbentAndFinite)
{
    for (int frame = 0; frame < 3; ++frame) {
        brush.ResetFrame(Drawn);
        // Three calls with vertex 0's weight at 0 must stay finite. Vertex 0's state stays at 0,
        // while weight 1 reaches 40 on the first call.
        brush.Deform(Drawn, State, Weights, {40, 50, 60}, 1.0f);
    }
    for (int32_t i = 0; i < brush.VertexCount(); ++i) {
        for (const int32_t f : {Drawn, State}) {
            const Vec3 v = brush.Frame(f)[i];
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << f << " " << i;
        }
    }
    EXPECT_EQ(brush.Frame(State)[0].x, 0.0f);
    EXPECT_EQ(brush.Frame(State)[1].x, 40.0f);
}

TEST_F(DeformBrush, BendMovesTheStateAsDeformDoesAndTurnsNothing)
{
    TEGLDeformBrush turned(5, 0);
    turned.LoadFromMemory(TetraFile(), "tetra.3ds");
    turned.SelectMesh(0);
    turned.StoreDistances(Weights, {0, 0, 0});
    brush.ResetFrame(Drawn);
    for (const Vec3 target : {Vec3{40, 50, 60}, Vec3{-10, 5, 90}}) {
        // Bend only advances the state. The second brush runs Deform with the same targets so its
        // state can be compared exactly, while this brush's drawn frame must stay at rest.
        brush.Bend(State, Weights, target, 1.5f);
        turned.Deform(Drawn, State, Weights, target, 1.5f);
    }
    for (int32_t i = 0; i < brush.VertexCount(); ++i) {
        EXPECT_EQ(brush.Frame(State)[i].x, turned.Frame(State)[i].x) << i;
        EXPECT_EQ(brush.Frame(State)[i].y, turned.Frame(State)[i].y) << i;
        EXPECT_EQ(brush.Frame(State)[i].z, turned.Frame(State)[i].z) << i;
    }
    EXPECT_EQ(brush.Frame(State)[0].x, 0.0f);  // the zero weight waits
    ExpectFrameIsRest(Drawn);
}

TEST_F(DeformBrush, DrawsTheFramesPositionsNotTheRestPose)
{
    UseHeadlessGL(64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-4, 4, -4, 4, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glColor3f(1, 1, 1);
    // The rest pose lies in the upper right quarter; the frame mirrors it.
    brush.ResetFrame(Drawn);
    for (Vec3& p : brush.Frame(Drawn)) {
        // Only x and y are mirrored, so the tetrahedron moves into the lower left quarter of the
        // view.
        p = {-p.x, -p.y, p.z};
    }
    brush.DrawFrame(Drawn);
    // In the -4..4 ortho box over 64 pixels, pixel 29's centre is at about -0.31, inside the
    // mirrored shape; pixel 34's is at +0.31, where only the rest pose would be.
    EXPECT_EQ(ReadPixel(29, 29)[0], 255);
    EXPECT_EQ(ReadPixel(34, 34)[0], 0);
}

}  // namespace
