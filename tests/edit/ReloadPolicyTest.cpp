/*
 * Tests TReloadPolicy::Plan, which turns a set of changed files into a plan: rebuild the demo,
 * upload textures again in place, reload the demotrack, or a mix of these. The policy is built
 * with a predicate that tells which paths the texture registry holds. Each case gives the changed
 * files, whether a demo is playing, and the expected plan.
 */
#include "edit/TReloadPolicy.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {
// The registry holds two textures; the demo's demotrack is /d/song.qvt.
const std::string Track = "/d/song.qvt";

TReloadPolicy Policy()
{
    // The registry lookup predicate; only these two paths count as registered textures, so
    // /d/other.png does not.
    return TReloadPolicy([](const std::string& path) { return path == "/d/wall.png" || path == "/d/sky.jpg"; });
}

struct ReloadCase {
    const char* name;
    std::set<std::string> changed;
    bool demoPlaying;
    // Expected plan: whether the demo is rebuilt, which textures are uploaded in place, and
    // whether the demotrack is reloaded.
    bool rebuild;
    std::set<std::string> textures;
    bool demotrack;
};

void PrintTo(const ReloadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReloadPolicy : public testing::TestWithParam<ReloadCase> {};

TEST_P(ReloadPolicy, PlansWhatTheChangeNeeds)
{
    const ReloadCase& c = GetParam();
    // The demotrack name is passed only while a demo plays; with no demo it is empty, which no
    // changed file matches.
    const TReloadPlan plan = Policy().Plan(c.changed, c.demoPlaying, c.demoPlaying ? Track : "");
    EXPECT_EQ(plan.rebuild, c.rebuild);
    EXPECT_EQ(plan.textures, c.textures);
    EXPECT_EQ(plan.demotrack, c.demotrack);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ReloadPolicy,
    testing::Values(
        ReloadCase{"ScriptRebuilds", {"/d/demo.qvn"}, true, true, {}, false},
        ReloadCase{"ModelRebuilds", {"/d/ship.3ds"}, true, true, {}, false},
        ReloadCase{"RegisteredTextureReloadsInPlace", {"/d/wall.png"}, true, false, {"/d/wall.png"}, false},
        ReloadCase{"TwoTexturesReloadTogether",
                   {"/d/wall.png", "/d/sky.jpg"},
                   true,
                   false,
                   {"/d/sky.jpg", "/d/wall.png"},
                   false},
        ReloadCase{"UncachedTextureRebuilds", {"/d/other.png"}, true, true, {}, false},
        ReloadCase{"DemotrackReloadsIntoTheDemo", {Track}, true, false, {}, true},
        ReloadCase{"DemotrackAndTextureBothInPlace", {Track, "/d/wall.png"}, true, false, {"/d/wall.png"}, true},
        // The registry keeps a texture across builds: it is uploaded again
        // even when the script changed with it.
        ReloadCase{
            "TextureWithScriptReloadsThenRebuilds", {"/d/wall.png", "/d/demo.qvn"}, true, true, {"/d/wall.png"}, false},
        ReloadCase{"RebuildReadsTheDemotrackAfresh", {Track, "/d/demo.qvn"}, true, true, {}, false},
        ReloadCase{"NoDemoRebuildsForAnyFile", {"/d/wall.png"}, false, true, {}, false},
        ReloadCase{"NoDemoRebuildsForItsScript", {"/d/demo.qvn"}, false, true, {}, false},
        ReloadCase{"NothingChangedDoesNothing", {}, true, false, {}, false}),
    [](const testing::TestParamInfo<ReloadCase>& info) { return info.param.name; });

TEST(ReloadPolicyNoDemotrack, EmptyNameMatchesNoFile)
{
    // A demo without a demotrack has no file whose change reloads one.
    const TReloadPlan plan = Policy().Plan({"/d/demo.qvn"}, true, "");
    // The script change still rebuilds, while the empty demotrack name leaves the demotrack flag
    // false.
    EXPECT_TRUE(plan.rebuild);
    EXPECT_FALSE(plan.demotrack);
}
}  // namespace
