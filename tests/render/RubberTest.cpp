/*
 * Tests the soft-body simulation in TRubber: springs between nearby points, floor contact against
 * a sine-shaped height field, mass integration, spring impulses, and stability over many steps.
 * Bodies are built in a fixed order: vertices or TakeMesh, then CreateMasses, then CreateFloor.
 * Step gives the per-frame order of force, springs, integration, floor contact and vertex sync.
 * CloseSprings is checked against a plain double loop, and the floor tests place a single mass
 * over chosen cells.
 */
#include "render/TRubber.h"

#include "core/Random.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The plain double loop over every ordered pair.
std::vector<TSpring> ReferenceSprings(const TVertexArray& p)
{
    std::vector<TSpring> springs;
    for (int32_t i = 0; i < static_cast<int32_t>(p.size()); ++i) {
        for (int32_t j = 0; j < static_cast<int32_t>(p.size()); ++j) {
            const float d = Distance(p[i], p[j]);
            // Keeps only distances strictly between 0 and 5, so coincident points and points
            // exactly 5 apart get no spring; each close pair appears in both orders, sorted by a
            // then b.
            if (j != i && d < 5.0f && d > 0.0f) {
                springs.push_back({i, j, d});
            }
        }
    }
    return springs;
}

float Spread(float scale)
{
    // Centres the draw on zero: a draw of 0.25 with scale 40 gives 10 − 20 = −10.
    return static_cast<float>(Random() * scale) - scale / 2;
}

TEST(SpringNetwork, MatchesTheDoubleLoopOnARandomCloud)
{
    ResetRandom();
    TVertexArray cloud;
    for (int i = 0; i < 400; ++i) {
        cloud.push_back({Spread(40), Spread(30), Spread(20)});
    }
    // Exactly on the reach, coincident, and across a cell border.
    cloud.push_back({0, 0, 0});
    // This point is exactly 5 from the origin point just added, the boundary the reference
    // excludes.
    cloud.push_back({5, 0, 0});
    // A copy of point 3 coincides with it and must get no spring to it.
    cloud.push_back(cloud[3]);
    // These two are 0.002 apart on either side of x = 0, so they must be joined even if they fall
    // in different cells.
    cloud.push_back({-0.001f, 2, 2});
    cloud.push_back({0.001f, 2, 2});
    const std::vector<TSpring> springs = CloseSprings(cloud, kSpringReach);
    const std::vector<TSpring> expected = ReferenceSprings(cloud);
    ASSERT_EQ(springs.size(), expected.size());
    for (size_t s = 0; s < expected.size(); ++s) {
        EXPECT_EQ(springs[s].a, expected[s].a) << "spring " << s;
        EXPECT_EQ(springs[s].b, expected[s].b) << "spring " << s;
        // Rest lengths are compared exactly, so CloseSprings must compute distance with the same
        // arithmetic as Distance.
        EXPECT_EQ(springs[s].restLength, expected[s].restLength) << "spring " << s;
    }
}

TEST(SpringNetwork, JoinsEachClosePairTwiceAndCoincidentPairsNever)
{
    const TVertexArray points{{0, 0, 0}, {10, 0, 0}, {3, 0, 0}, {0, 0, 0}};
    const std::vector<TSpring> springs = CloseSprings(points, kSpringReach);
    // Points 0 and 3 coincide and point 1 is 10 away, so only point 2, 3 units from both, gets
    // springs: (0,2), (2,0), (2,3), (3,2).
    ASSERT_EQ(springs.size(), 4u);
    const std::vector<std::pair<int, int>> ends{{0, 2}, {2, 0}, {2, 3}, {3, 2}};
    for (size_t s = 0; s < ends.size(); ++s) {
        EXPECT_EQ(springs[s].a, ends[s].first);
        EXPECT_EQ(springs[s].b, ends[s].second);
        EXPECT_FLOAT_EQ(springs[s].restLength, 3.0f);
    }
}

// One mass over a 50 × 50 floor of 5-unit cells; cell (i, j) lies under
// x = 5 (i − 25), z = 5 (j − 25).
class FloorContact : public testing::Test {
protected:
    void SetUp() override
    {
        rubber.vertices = {{}};
        rubber.CreateMasses(1.0f);
        // CreateMasses leaves mass 0 fixed, as the integration test asserts, so it is released
        // here for the collision to act on.
        rubber.masses[0].fixed = false;
        rubber.CreateFloor(50, 50);
    }
    // Places the mass above cell (i,j) at the given offset from its floor height: cell (10,12)
    // gives x = 5·(10−25) = −75 and z = 5·(12−25) = −65.
    TMass& Place(int32_t i, int32_t j, float aboveFloor, Vec3 velocity)
    {
        TMass& m = rubber.masses[0];
        m.position = {5.0f * static_cast<float>(i - 25), rubber.FloorHeight(i, j) + aboveFloor,
                      5.0f * static_cast<float>(j - 25)};
        m.velocity = velocity;
        return m;
    }
    TRubber rubber;
};

TEST_F(FloorContact, AMassRestingAtFloorHeightIsLeftAlone)
{
    const TMass before = Place(10, 12, 0.0f, {1, -3, 2});
    // At exactly floor height nothing changes, even while falling, so contact needs the mass
    // strictly below the floor.
    rubber.CollideFloor(5.0f);
    const TMass& after = rubber.masses[0];
    EXPECT_EQ(after.position.y, before.position.y);
    EXPECT_EQ(after.velocity.y, -3.0f);
}

TEST_F(FloorContact, AMassBelowMovingUpIsOnlyLifted)
{
    Place(10, 12, -2.0f, {1, 3, 2});
    // Below the floor but rising: only the height is clamped to the floor and the velocity is kept
    // unchanged.
    rubber.CollideFloor(5.0f);
    const TMass& m = rubber.masses[0];
    EXPECT_EQ(m.position.y, rubber.FloorHeight(10, 12));
    EXPECT_EQ(m.velocity.x, 1.0f);
    EXPECT_EQ(m.velocity.y, 3.0f);
    EXPECT_EQ(m.velocity.z, 2.0f);
}

TEST_F(FloorContact, AFallingMassBelowBouncesOffTheSlope)
{
    Place(10, 12, -2.0f, {0, -4, 0});
    // With v = (0,−4,0), v·n = −4·n.y, so mirroring about n gives v + 8·n.y·n: x = 8·n.y·n.x and y
    // = −4 + 8·n.y².
    rubber.CollideFloor(5.0f);
    const TMass& m = rubber.masses[0];
    const Vec3 n = rubber.FloorNormal(10, 12);
    EXPECT_EQ(m.position.y, rubber.FloorHeight(10, 12));
    EXPECT_NEAR(m.velocity.x, 8.0f * n.y * n.x, 1e-5f);
    EXPECT_NEAR(m.velocity.y, -4.0f + 8.0f * n.y * n.y, 1e-5f);
    EXPECT_GT(m.velocity.y, 0.0f);
}

TEST_F(FloorContact, TheBounceAtTheFarEdgeStaysInsideTheField)
{
    Place(49, 49, -2.0f, {0, -4, 0});
    // With an upward normal (0,1,0) the mirrored velocity is −4 + 8·1 = 4.
    rubber.CollideFloor(5.0f);
    const TMass& m = rubber.masses[0];
    EXPECT_EQ(m.position.y, rubber.FloorHeight(49, 49));
    EXPECT_FLOAT_EQ(m.velocity.y, 4.0f);  // the clamped neighbours make the floor flat there
}

TEST_F(FloorContact, MassesOffTheFieldOrOnItsFirstRowAreNotTouched)
{
    // Row or column 0, and columns 50 or −3 off a 50-wide field, must leave the mass untouched
    // even 100 units down.
    for (const auto& [i, j] : {std::pair{0, 10}, {10, 0}, {50, 10}, {-3, 10}}) {
        TMass& m = rubber.masses[0];
        m.position = {5.0f * static_cast<float>(i - 25), -100.0f, 5.0f * static_cast<float>(j - 25)};
        m.velocity = {0, -4, 0};
        rubber.CollideFloor(5.0f);
        EXPECT_EQ(m.position.y, -100.0f) << i << "," << j;
        EXPECT_EQ(m.velocity.y, -4.0f) << i << "," << j;
    }
}

TEST(FloorField, HeightsFollowTheTwoSinesAndTheBorderHasNoNormal)
{
    TRubber rubber;
    rubber.CreateFloor(50, 40);
    // Each height is 2·sin(i/2.5) + 2·sin(j/2.8) − 15.
    EXPECT_FLOAT_EQ(rubber.FloorHeight(7, 9), 2 * std::sin(7 / 2.5f) + 2 * std::sin(9 / 2.8f) - 15);
    // Normals on the first and last row and column (49 of 50, 39 of 40) have y = 0, while (48,38)
    // just inside has a positive y.
    EXPECT_EQ(rubber.FloorNormal(0, 5).y, 0.0f);
    EXPECT_EQ(rubber.FloorNormal(49, 5).y, 0.0f);
    EXPECT_EQ(rubber.FloorNormal(5, 39).y, 0.0f);
    EXPECT_GT(rubber.FloorNormal(48, 38).y, 0.0f);
}

TEST(MassIntegration, TheFixedMassGetsImpulsesButNeverMoves)
{
    TRubber rubber;
    rubber.vertices = {{0, 0, 0}, {3, 0, 0}};
    rubber.CreateMasses(2.0f);
    ASSERT_TRUE(rubber.masses[0].fixed);
    ASSERT_FALSE(rubber.masses[1].fixed);
    // Force (0,−10,0) on mass 2 changes velocity by −5, so the impulse is divided by mass; fixed
    // mass 0 still receives it.
    rubber.ApplyForce({0, -10, 0});
    EXPECT_EQ(rubber.masses[0].velocity.y, -5.0f);
    // Fixed mass 0 keeps its position and velocity; mass 1 moves by 0.6·(−5)·0.5/2 = −0.75 and its
    // velocity is scaled to −4.8.
    rubber.Integrate(0.5f);
    EXPECT_EQ(rubber.masses[0].position.y, 0.0f);
    EXPECT_EQ(rubber.masses[0].velocity.y, -5.0f);
    EXPECT_FLOAT_EQ(rubber.masses[1].position.y, 0.6f * -5.0f * 0.5f / 2.0f);
    EXPECT_FLOAT_EQ(rubber.masses[1].velocity.y, -5.0f * 0.96f);
}

TEST(SpringImpulse, AStretchedSpringPullsItsOwnMassOnly)
{
    TRubber rubber;
    rubber.vertices = {{0, 0, 0}, {4, 0, 0}};
    rubber.CreateMasses(1.0f);
    rubber.masses[1].position.x = 8.0f;
    // CreateMasses joined the two masses in both directions; removing the last spring leaves only
    // the one acting on mass 0.
    rubber.springs.pop_back();  // keep only the spring acting on mass 0
    // Rest length 4 stretched to 8 gives a stretch of (8−4)/4 = 1.
    rubber.ApplySprings(4.8f);
    // stretch 1, so 15 · 1 · (4.8 / 8) · 8 along +x.
    EXPECT_FLOAT_EQ(rubber.masses[0].velocity.x, 72.0f);
    EXPECT_EQ(rubber.masses[1].velocity.x, 0.0f);
}

// Any infinite or non-number position or velocity counts as the body having blown up.
bool AllFinite(const TRubber& rubber)
{
    for (const TMass& m : rubber.masses) {
        for (const float v : {m.position.x, m.position.y, m.position.z, m.velocity.x, m.velocity.y, m.velocity.z}) {
            if (!std::isfinite(v)) {
                return false;
            }
        }
    }
    return true;
}

// One frame in this order: gravity, spring impulses with factor 4.8, integration over 0.001, floor
// contact, then copying mass positions back to vertices.
void Step(TRubber& rubber)
{
    rubber.ApplyForce({0, -9.8f, 0});
    rubber.ApplySprings(4.8f);
    rubber.Integrate(0.001f);
    rubber.CollideFloor(5.0f);
    rubber.SyncVertices();
}

TEST(SoftBody, ABodyWithCoincidentVerticesStaysFinite)
{
    TMeshData mesh;
    const TMesh3DS torus = TorusMesh3DS(6, 2, 8, 6);
    for (int copy = 0; copy < 2; ++copy) {  // every vertex twice, as an unwelded seam leaves it
        for (const TPoint3DS& p : torus.vertices) {
            // The torus's z becomes y, so the ring stands upright.
            mesh.AddVertex({p.x, p.z, p.y}, {});
        }
    }
    // Faces name only the first copy, so each second-copy vertex coincides exactly with a
    // first-copy one and lies on no face.
    for (const TFace3DS& f : torus.faces) {
        mesh.faces.push_back({f.v1, f.v2, f.v3});
    }
    TRubber rubber;
    rubber.TakeMesh(mesh);
    rubber.CreateMasses(1.0f);
    rubber.CreateFloor(50, 50);
    ASSERT_FALSE(rubber.springs.empty());
    for (int frame = 0; frame < 1000; ++frame) {
        // Mass 0 is the fixed one, so it moves only because it is shifted by hand each frame.
        rubber.masses[0].position.x += 0.05f;
        Step(rubber);
    }
    EXPECT_TRUE(AllFinite(rubber));
    // It sags from its pinned mass and never sinks through the floor.
    EXPECT_LT(rubber.masses[5].position.y, 0.0f);
    EXPECT_GT(rubber.masses[5].position.y, -30.0f);
}

TEST(SoftBody, SyncedVerticesFollowTheMassesWithOutwardNormals)
{
    TRubber rubber;
    const TMesh3DS torus = TorusMesh3DS(6, 2, 12, 8);
    TMeshData mesh;
    for (const TPoint3DS& p : torus.vertices) {
        mesh.AddVertex({p.x, p.y, p.z}, {});
    }
    for (const TFace3DS& f : torus.faces) {
        mesh.faces.push_back({f.v1, f.v2, f.v3});
    }
    rubber.TakeMesh(mesh);
    rubber.CreateMasses(1.0f);
    rubber.masses[0].position = {6.0f, 0.0f, 5.0f};
    // Syncing copies mass positions into vertices and also fills the normals read below.
    rubber.SyncVertices();
    EXPECT_EQ(rubber.vertices[0].z, 5.0f);
    // Vertex 4 sits on the inner equator of the first ring: its normal points at the axis.
    EXPECT_NEAR(rubber.normals[4].x, -1.0f, 1e-4f);
}

}  // namespace
