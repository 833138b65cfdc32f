/*
 * Checks the cel-shading helpers: edge pairing, crease edges, per-vertex shade, highlight size and
 * brush loading. BuildEdges is compared edge by edge with a quadratic reference scan, on random
 * meshes and on a closed sphere. Crease edges are checked on a sphere, which has none, and on a
 * cylinder, which keeps its cap rims in the full list's order. Shade values are traced through
 * single- and two-light cases.
 */
#include "render/CelShading.h"
#include "render/TEGL2CelshadeBrush.h"

#include "core/Random.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The edge list as the plain quadratic algorithm builds it: every reverse
// corner scans the whole list for the unpaired edges it closes.
TEdgeBuffer ReferenceEdges(const TMeshData& mesh)
{
    // During pairing, -1 marks an edge whose second face is still unknown; at the end any edge
    // left unpaired is given face 0.
    constexpr int32_t kUnset = -1;
    TEdgeBuffer edges;
    auto corners = [](const TFace& f) {
        return std::array<std::pair<int32_t, int32_t>, 3>{{{f.a, f.b}, {f.b, f.c}, {f.c, f.a}}};
    };
    for (int32_t j = 0; j < mesh.FaceCount(); ++j) {
        for (const auto& [a, b] : corners(mesh.faces[j])) {
            // First pass: each corner with a < b adds one edge owned by face j as face1.
            // Degenerate corners with a == b add nothing in either pass.
            if (a < b) {
                edges.push_back({a, b, j, kUnset});
            }
        }
    }
    for (int32_t j = 0; j < mesh.FaceCount(); ++j) {
        for (const auto& [a, b] : corners(mesh.faces[j])) {
            // Second pass: a reversed corner gives face j to every still-unpaired edge with the
            // same vertex pair, so duplicate edges from repeated faces are all closed by one
            // reversed corner.
            if (b < a) {
                for (TEdge& e : edges) {
                    if (e.lowVertex == b && e.highVertex == a && e.face2 == kUnset) {
                        e.face2 = j;
                    }
                }
            }
        }
    }
    for (TEdge& e : edges) {
        // One-sided edges end up reporting face 0 as their second face.
        if (e.face2 == kUnset) {
            e.face2 = 0;
        }
    }
    return edges;
}

struct RandomMeshCase {
    std::string name;
    int vertices;
    int faces;
};

// Random faces over few vertices: repeated, non-manifold, one-sided and
// degenerate edges all turn up.
TMeshData RandomMesh(const RandomMeshCase& c)
{
    TMeshData mesh;
    for (int i = 0; i < c.vertices; ++i) {
        mesh.AddVertex({static_cast<float>(Random()), static_cast<float>(Random()), static_cast<float>(Random())}, {});
    }
    for (int f = 0; f < c.faces; ++f) {
        // Indices come from RandomInt(c.vertices), so few vertices and many faces, as in Crowded
        // (6, 60), repeat vertex pairs often.
        mesh.faces.push_back({RandomInt(c.vertices), RandomInt(c.vertices), RandomInt(c.vertices)});
    }
    return mesh;
}

void ExpectSameEdges(const TEdgeBuffer& actual, const TEdgeBuffer& expected)
{
    // Sizes are asserted first, so the loop below never indexes past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].lowVertex, expected[i].lowVertex) << "edge " << i;
        EXPECT_EQ(actual[i].highVertex, expected[i].highVertex) << "edge " << i;
        EXPECT_EQ(actual[i].face1, expected[i].face1) << "edge " << i;
        EXPECT_EQ(actual[i].face2, expected[i].face2) << "edge " << i;
    }
}

class EdgeList : public testing::TestWithParam<RandomMeshCase> {};

TEST_P(EdgeList, MatchesTheQuadraticScan)
{
    // Resetting the generator makes each case build the same mesh on every run.
    ResetRandom();
    const TMeshData mesh = RandomMesh(GetParam());
    // The single stale edge catches a BuildEdges that appends to the buffer instead of replacing
    // its content.
    TEdgeBuffer edges{{7, 8, 9, 10}};  // stale content must go
    BuildEdges(edges, mesh);
    ExpectSameEdges(edges, ReferenceEdges(mesh));
}

// NoFaces (5 vertices, 0 faces) expects an empty edge list from both builders.
INSTANTIATE_TEST_SUITE_P(RandomMeshes, EdgeList,
                         testing::Values(RandomMeshCase{"Crowded", 6, 60}, RandomMeshCase{"Sparse", 200, 150},
                                         RandomMeshCase{"Medium", 40, 300}, RandomMeshCase{"NoFaces", 5, 0}),
                         [](const testing::TestParamInfo<RandomMeshCase>& info) { return info.param.name; });

TEST(EdgeListOfClosedMesh, PairsEveryEdgeWithItsTwoFaces)
{
    const TEGL2CelshadeBrush sphere(Model3DS(SphereMesh3DS(50, 12, 8)), "sphere.3ds", 0);
    TEdgeBuffer edges;
    BuildEdges(edges, sphere);
    ExpectSameEdges(edges, ReferenceEdges(sphere));
    // A closed surface: edges = faces · 3 / 2.
    EXPECT_EQ(edges.size(), sphere.faces.size() * 3 / 2);
}

TEST(CreaseEdges, AClosedSphereHasNone)
{
    TEGL2CelshadeBrush sphere(Model3DS(SphereMesh3DS(50, 16, 12)), "sphere.3ds", 0);
    sphere.WeldVertices();
    sphere.BuildCreaseEdges();
    EXPECT_TRUE(sphere.edges.empty());
}

TEST(CreaseEdges, ACylinderKeepsExactlyItsCapRims)
{
    constexpr int kSlices = 12;
    TEGL2CelshadeBrush cylinder(Model3DS(CylinderMesh3DS(20, 60, kSlices)), "cyl.3ds", 0);
    cylinder.BuildCreaseEdges();
    // With 12 slices there are two rims of 12 edges each, so 24 crease edges are expected.
    ASSERT_EQ(cylinder.edges.size(), 2u * kSlices);
    for (const TEdge& edge : cylinder.edges) {
        // Rim vertices are the first 2 · slices; bottom ring first.
        ASSERT_LT(edge.highVertex, 2 * kSlices);
        // Dividing by the slice count gives the ring: with 12 slices, vertices 3 and 4 are both on
        // ring 0, and 15 is on ring 1.
        EXPECT_EQ(edge.lowVertex / kSlices, edge.highVertex / kSlices) << "a rim edge stays on its ring";
    }
}

TEST(CreaseEdges, KeepTheirOrder)
{
    TEGL2CelshadeBrush cylinder(Model3DS(CylinderMesh3DS(20, 60, 8)), "cyl.3ds", 0);
    TEdgeBuffer all;
    BuildEdges(all, cylinder);
    cylinder.BuildCreaseEdges();
    size_t next = 0;
    for (const TEdge& kept : cylinder.edges) {
        // Walks the full list forward only once; each kept edge must be found after the previous
        // one, matched by vertex pair and face1, so the creases form a subsequence of all the
        // edges.
        while (next < all.size() && (all[next].lowVertex != kept.lowVertex || all[next].highVertex != kept.highVertex ||
                                     all[next].face1 != kept.face1)) {
            ++next;
        }
        ASSERT_LT(next, all.size()) << "kept edges out of order";
        ++next;
    }
}

// One vertex at the origin facing +Y.
struct ShadeCase {
    std::string name;
    TLights lights;
    float expected;
};

class VertexShade : public testing::TestWithParam<ShadeCase> {};

TEST_P(VertexShade, IsTheDiffuseTermOfTheLastLight)
{
    const TVertexArray positions{{0, 0, 0}};
    const TVertexArray normals{{0, 1, 0}};
    // The starting value 0.25 is what the no-lights case expects to survive.
    std::vector<float> shade{0.25f};
    ComputeShadeValues(shade, positions, normals, GetParam().lights);
    EXPECT_FLOAT_EQ(shade[0], GetParam().expected);
}

// The normal is +Y at the origin. The slanted light (3, 4, 0) has direction (0.6, 0.8, 0), giving
// 0.8; edge-on and behind give 0. In both two-light cases only the second light decides the
// result.
INSTANTIATE_TEST_SUITE_P(Lights, VertexShade,
                         testing::Values(ShadeCase{"Overhead", {{0, 7, 0}}, 1.0f},
                                         ShadeCase{"EdgeOn", {{10, 0, 0}}, 0.0f},
                                         ShadeCase{"Behind", {{0, -3, 0}}, 0.0f},
                                         ShadeCase{"Slanted", {{3, 4, 0}}, 0.8f},
                                         ShadeCase{"OnlyTheSecondOfTwoCounts", {{0, 7, 0}, {3, 4, 0}}, 0.8f},
                                         ShadeCase{"SecondBehindDarkensDespiteTheFirst", {{0, 7, 0}, {0, -3, 0}}, 0.0f},
                                         ShadeCase{"NoLightsKeepTheOldValue", {}, 0.25f}),
                         [](const testing::TestParamInfo<ShadeCase>& info) { return info.param.name; });

TEST(VertexShadeOfBrush, CoversEveryVertex)
{
    TEGL2CelshadeBrush sphere(Model3DS(SphereMesh3DS(50, 12, 8)), "sphere.3ds", 0);
    sphere.WeldVertices();
    ASSERT_EQ(sphere.shade.size(), sphere.vertices.size());
    sphere.ComputeShade({{0, 1000, 0}});
    for (size_t i = 0; i < sphere.vertices.size(); ++i) {
        // With the light high above at y = 1000, positive shade is expected exactly on the
        // vertices above y = 1.
        EXPECT_EQ(sphere.shade[i] > 0.0f, sphere.vertices[i].y > 1.0f) << "vertex " << i;
    }
}

TEST(SpecularFlare, IsHalfSizeAtAPerfectMirrorAndAbsentFacingAway)
{
    const Vec3 normal{0, 1, 0};
    // Light and eye mirrored about the normal.
    EXPECT_NEAR(HighlightSize({}, normal, {-5, 5, 0}, {5, 5, 0}, 50, 25), 25.0f, 1e-3f);
    // An eye on the light's own side gets no flare, and neither does a light and eye pair below
    // the surface.
    EXPECT_EQ(HighlightSize({}, normal, {-5, 5, 0}, {-5, 5, 0}, 50, 25), 0.0f);
    EXPECT_EQ(HighlightSize({}, normal, {-5, -5, 0}, {5, -5, 0}, 50, 25), 0.0f);
}

TEST(CelshadeBrushLoading, AMissingMeshIndexGivesAnEmptyBrush)
{
    // A mesh index the model does not reach is expected to give an empty brush with empty shade,
    // without throwing.
    const TEGL2CelshadeBrush brush(Model3DS(SphereMesh3DS(50, 12, 8)), "sphere.3ds", 3);
    EXPECT_EQ(brush.VertexCount(), 0);
    EXPECT_TRUE(brush.shade.empty());
}

}  // namespace
