/*
 * Checks vertex normals, welding, sizing and copying on the mesh data types. Small hand-built
 * meshes are compared with exact numbers, and random meshes are compared with the quadratic
 * reference scans kept below. Most tests start from TwoUnequalFaces, a five-vertex mesh. The
 * random tests reset the shared generator first, so every run sees the same 500 meshes. A
 * non-number normal is the expected result for a vertex that lies on no usable face.
 */
#include "render/MeshGeometry.h"
#include "render/TMeshDataNM.h"

#include "core/Random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Two faces sharing vertex 0: a large one facing +Z and a small one facing
// +Y, plus vertex 4 on no face.
TMeshDataN TwoUnequalFaces()
{
    TMeshDataN mesh;
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{2, 0, 0}, Vec3{0, 2, 0}, Vec3{0, 0, 1}, Vec3{5, 5, 5}}) {
        // Each vertex gets empty texcoords, and the faces are set directly on the next statement.
        mesh.AddVertex(p, {});
    }
    // Face {0,1,2} has cross product (2,0,0)×(0,2,0) = (0,0,4) and face {0,3,1} has
    // (0,0,1)×(2,0,0) = (0,2,0); the normal tests below rely on both.
    mesh.faces = {{0, 1, 2}, {0, 3, 1}};
    return mesh;
}

// Compares raw float bits, so two non-numbers with identical bits match while +0 and −0 do not,
// which neither == nor EXPECT_FLOAT_EQ would give.
bool SameBits(const Vec3& a, const Vec3& b)
{
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

TEST(MeshNormals, LargerFacesWeighMore)
{
    TMeshDataN mesh = TwoUnequalFaces();
    mesh.ComputeNormals();
    // Sum (0,0,4) + (0,2,0), normalised: not the plain average of directions.
    const float length = std::sqrt(20.0f);
    EXPECT_FLOAT_EQ(mesh.normals[0].x, 0);
    EXPECT_FLOAT_EQ(mesh.normals[0].y, 2 / length);
    EXPECT_FLOAT_EQ(mesh.normals[0].z, 4 / length);
    // Vertex 2 touches only the large face, so its normal is exactly that face's +Z.
    EXPECT_FLOAT_EQ(mesh.normals[2].z, 1);
    EXPECT_TRUE(std::isnan(mesh.normals[4].x)) << "a vertex on no face has no direction";
}

// With no faces every vertex sums to the zero vector, and normalising zero yields non-numbers in
// all three components.
TEST(MeshNormals, ZeroFacesLeaveEveryNormalANonNumber)
{
    TMeshDataN mesh = TwoUnequalFaces();
    mesh.faces.clear();
    mesh.ComputeNormals();
    // One normal per vertex is still produced when no face contributes.
    ASSERT_EQ(mesh.normals.size(), 5u);
    for (const Vec3& n : mesh.normals) {
        EXPECT_TRUE(std::isnan(n.x) && std::isnan(n.y) && std::isnan(n.z));
    }
}

TEST(MeshNormals, ScaleMovesPositionsButKeepsNormals)
{
    TMeshDataN mesh = TwoUnequalFaces();
    mesh.ComputeNormals();
    const TVertexArray before = mesh.normals;
    // Scaling by 2 moves vertex 1 from x 2 to 4 and vertex 3 from z 1 to 2, yet every normal must
    // keep its exact bits, including vertex 4's non-number.
    mesh.Scale({2, 2, 2});
    EXPECT_EQ(mesh.vertices[1].x, 4);
    EXPECT_EQ(mesh.vertices[3].z, 2);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_TRUE(SameBits(mesh.normals[i], before[i])) << i;
    }
}

TEST(MeshNormals, BorrowedPositionsDecideTheNormals)
{
    TMeshDataN mesh = TwoUnequalFaces();
    TVertexArray bent = mesh.vertices;
    bent[2] = {0, 0, -2};  // the large face now lies in XZ, facing +Y
    // Connectivity comes from the mesh but positions from bent: face {0,1,2} now gives
    // (2,0,0)×(0,0,−2) = (0,4,0), so vertex 1, on both faces, sums (0,6,0) and normalises to +Y.
    ComputeNormalsFrom(mesh, bent);
    EXPECT_FLOAT_EQ(mesh.normals[1].y, 1);
    EXPECT_EQ(mesh.vertices[2].y, 2) << "the mesh's own positions are untouched";
}

TEST(MeshNormals, AFaceNamingNoVertexIsLeftOutNotRead)
{
    TMeshDataN mesh = TwoUnequalFaces();
    // Corner 7 is past the five vertices and the next face's −1 is before them; both faces must be
    // skipped, leaving the sums identical to the clean mesh.
    mesh.faces.push_back({0, 1, 7});
    mesh.faces.push_back({-1, 1, 2});
    mesh.ComputeNormals();
    TMeshDataN clean = TwoUnequalFaces();
    clean.ComputeNormals();
    EXPECT_TRUE(SameBits(mesh.normals[0], clean.normals[0]));
    // The single-vertex path must skip the same faces as the full pass and give identical bits.
    EXPECT_TRUE(SameBits(mesh.ComputeVertexNormal(1), clean.normals[1]));
    EXPECT_FALSE(mesh.FacesInRange());
}

TEST(MeshWeld, CoincidentVerticesShareTheHigherIndexTexcoords)
{
    TMeshDataN mesh;
    mesh.AddVertex({0, 0, 0}, {0.25f, 0.5f});
    mesh.AddVertex({1, 0, 0}, {});
    mesh.AddVertex({0, 1, 0}, {});
    mesh.AddVertex({-0.0f, 0, 0}, {0.75f, 1});  // same place, seen as equal despite the sign
    mesh.faces = {{0, 1, 2}};
    // Vertices 0 and 3 coincide, so the face's corner 0 is redirected to 3, the higher index, and
    // the face then reads vertex 3's texcoords (0.75, 1).
    mesh.WeldVertices();
    EXPECT_EQ(mesh.faces[0].a, 3);
    const TTexCoord& t = mesh.texcoords[static_cast<size_t>(mesh.faces[0].a)];
    EXPECT_EQ(t.u, 0.75f);
    EXPECT_EQ(t.v, 1);
    EXPECT_EQ(mesh.VertexCount(), 4) << "welding does not compact";
    // Face {3,1,2} spans (−0,0,0), (1,0,0), (0,1,0), whose normal is +Z.
    EXPECT_FLOAT_EQ(mesh.normals[3].z, 1) << "normals are recomputed after welding";
}

// The welding and per-vertex normals as first written: quadratic scans.
void ReferenceWeld(const TVertexArray& v, std::vector<TFace>& faces)
{
    const int32_t n = static_cast<int32_t>(v.size());
    // For each ordered pair of coinciding vertices, corners naming j become i; as i rises, later
    // rewrites win, so with group {0,2,5} every such corner ends at 5.
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            // Float == makes −0 and +0 coincide, while a vertex with any non-number coordinate
            // coincides with no other vertex.
            if (i == j || v[i].x != v[j].x || v[i].y != v[j].y || v[i].z != v[j].z) {
                continue;
            }
            for (TFace& f : faces) {
                for (int32_t* corner : {&f.a, &f.b, &f.c}) {
                    if (*corner == j) {
                        *corner = i;
                    }
                }
            }
        }
    }
}

// Adds the face normal once per corner naming index, so a face listing the vertex twice counts
// twice; the FaceInRange check comes before any position is read.
Vec3 ReferenceVertexNormal(const TMeshDataN& mesh, int32_t index)
{
    Vec3 sum{};
    for (const TFace& f : mesh.faces) {
        if (!mesh.FaceInRange(f)) {
            continue;
        }
        for (const int32_t corner : {f.a, f.b, f.c}) {
            if (corner == index) {
                sum = Add(sum, FaceNormal(mesh.vertices[f.a], mesh.vertices[f.b], mesh.vertices[f.c]));
            }
        }
    }
    // An unused vertex keeps a zero sum, which normalises to non-numbers.
    Normalize(sum);
    return sum;
}

// Few distinct coordinates, so many vertices coincide; signed zeros and a
// rare non-number; now and then a corner that names no vertex.
TMeshDataN RandomDuplicatedMesh()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float palette[] = {0.0f, -0.0f, 1.0f, 2.5f, 0.0f, 1.0f, nan};
    // The non-number at the end of the palette is reachable only when the first draw is 0, which
    // widens the index range from 6 to 7; the repeated 0 and 1 entries make coincident vertices
    // common.
    auto coordinate = [&] { return palette[RandomInt(RandomInt(8) == 0 ? 7 : 6)]; };
    TMeshDataN mesh;
    const int32_t vertexCount = 1 + RandomInt(14);
    for (int32_t i = 0; i < vertexCount; ++i) {
        const float x = coordinate();
        const float y = coordinate();
        const float z = coordinate();
        // Texcoord u records each vertex's own index, so the texcoords a welded corner reads show
        // which vertex it now names.
        mesh.AddVertex({x, y, z}, {static_cast<float>(i), 0});
    }
    // Now and then a corner is vertexCount or beyond; both welds must leave it alone and the
    // normal code must skip its face.
    auto corner = [&] { return RandomInt(20) == 0 ? vertexCount + RandomInt(3) : RandomInt(vertexCount); };
    // The face count may be zero, covering the no-face path too.
    const int32_t faceCount = RandomInt(12);
    for (int32_t f = 0; f < faceCount; ++f) {
        const int32_t a = corner();
        const int32_t b = corner();
        const int32_t c = corner();
        mesh.faces.push_back({a, b, c});
    }
    return mesh;
}

TEST(MeshWeld, MatchesTheQuadraticWeldOnRandomMeshes)
{
    ResetRandom();
    for (int round = 0; round < 500; ++round) {
        TMeshDataN mesh = RandomDuplicatedMesh();
        std::vector<TFace> expected = mesh.faces;
        // The reference works on a copy, and both results must agree corner for corner, including
        // corners that name no vertex.
        ReferenceWeld(mesh.vertices, expected);
        mesh.WeldVertices();
        ASSERT_EQ(mesh.faces.size(), expected.size());
        for (size_t f = 0; f < expected.size(); ++f) {
            ASSERT_EQ(mesh.faces[f].a, expected[f].a) << "round " << round << " face " << f;
            ASSERT_EQ(mesh.faces[f].b, expected[f].b) << "round " << round << " face " << f;
            ASSERT_EQ(mesh.faces[f].c, expected[f].c) << "round " << round << " face " << f;
        }
    }
}

TEST(MeshWeld, PerVertexNormalsMatchTheScanBitForBit)
{
    ResetRandom();
    for (int round = 0; round < 500; ++round) {
        TMeshDataN mesh = RandomDuplicatedMesh();
        mesh.ComputeNormalsPerVertex();
        for (int32_t v = 0; v < mesh.VertexCount(); ++v) {
            const Vec3 expected = ReferenceVertexNormal(mesh, v);
            // Non-numbers from different paths can differ in their bits, so a non-number x on both
            // sides counts as a match.
            ASSERT_TRUE(SameBits(mesh.normals[v], expected) ||
                        (std::isnan(expected.x) && std::isnan(mesh.normals[v].x)))
                << "round " << round << " vertex " << v;
            // The single-vertex computation must reproduce the bulk pass exactly wherever the
            // expected normal is a number.
            ASSERT_TRUE(SameBits(mesh.ComputeVertexNormal(v), mesh.normals[v]) || std::isnan(expected.x));
        }
    }
}

TEST(MeshSize, SetSizeZeroFillsAndRecomputesNormals)
{
    TMeshDataN mesh = TwoUnequalFaces();
    // The added face is zero-filled to {0,0,0}, a degenerate face with zero normal, so vertex 2
    // stays +Z while the new vertex 5 lies on no face.
    mesh.SetSize(6, 3);
    EXPECT_EQ(mesh.VertexCount(), 6);
    EXPECT_EQ(mesh.FaceCount(), 3);
    EXPECT_EQ(mesh.texcoords.size(), 6u);
    EXPECT_EQ(mesh.faces[2].c, 0);
    EXPECT_FLOAT_EQ(mesh.normals[2].z, 1);
    EXPECT_TRUE(std::isnan(mesh.normals[5].x));
    mesh.Clear();
    EXPECT_EQ(mesh.VertexCount(), 0);
    EXPECT_TRUE(mesh.normals.empty() && mesh.texcoords.empty() && mesh.faces.empty());
}

TEST(MeshCopy, CopyFromTakesGeometryButKeepsMaterialAndName)
{
    TMeshDataNM source;
    source.AddVertex({1, 2, 3}, {0.5f, 0.5f});
    source.faces = {{0, 0, 0}};
    source.material.textureId = 9;
    source.name = "Box01";
    TMeshDataNM copy;
    copy.material.textureId = 4;
    // The copy gains the source's vertex, face and one normal per vertex, but keeps its own
    // texture id 4 and an empty name.
    copy.CopyFrom(source);
    EXPECT_EQ(copy.VertexCount(), 1);
    EXPECT_EQ(copy.FaceCount(), 1);
    EXPECT_EQ(copy.normals.size(), 1u);
    EXPECT_EQ(copy.vertices[0].z, 3);
    EXPECT_EQ(copy.material.textureId, 4);
    EXPECT_TRUE(copy.name.empty());
}

}  // namespace
