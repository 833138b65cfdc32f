// A run started inside a scene shows what a run that played the scene from
// its start shows at the same time: the scenes whose state grows frame by
// frame (camera cuts on the demotrack, rising sparks, a light that turns,
// the arm's orbit) keep it as a function of the demo's time.
#include "production/GeneratedData.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int Width = 160;
constexpr int Height = 120;

struct InsideCase {
    const char* name;
    const char* before;  // a second before the scene's entry starts
    const char* at;      // a time well inside it
    int frames;          // frames at 10 a second from `before` to `at`
};

void PrintTo(const InsideCase& c, std::ostream* os)
{
    *os << c.name;
}

double Psnr(const TPicture& a, const TPicture& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        const double d = static_cast<double>(a.rgb[i]) - static_cast<double>(b.rgb[i]);
        sum += d * d;
    }
    const double mse = sum / static_cast<double>(a.rgb.size());
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

class ProductionStartInside : public testing::TestWithParam<InsideCase> {};

TEST_P(ProductionStartInside, LastFrameOfARunThroughTheStartEqualsARunStartedThere)
{
    const InsideCase& c = GetParam();
    const fs::path dir = fs::path(MakeTempDir(std::string("production-inside-") + c.name));
    fs::create_directory_symlink(GeneratedDir(), dir / "data");
    fs::copy_file(fs::path(QV_SOURCE_DIR) / "production" / "velmorak.qvn", dir / "velmorak.qvn");
    const std::string size = std::to_string(Width) + "x" + std::to_string(Height);
    const TProgramResult through = RunQuorvane(
        {"--capture", "through", "--size", size, "--fps", "10", "--from", c.before, "--to", c.at}, dir.string());
    ASSERT_EQ(through.exitStatus, 0) << through.err;
    const TProgramResult inside =
        RunQuorvane({"--capture", "inside", "--size", size, "--fps", "10", "--from", c.at, "--to", c.at}, dir.string());
    ASSERT_EQ(inside.exitStatus, 0) << inside.err;
    char last[32];
    std::snprintf(last, sizeof last, "frame-%06d.png", c.frames);
    const TPicture played = ReadPicture((dir / "through" / last).string(), Width, Height);
    const TPicture started = ReadPicture((dir / "inside" / "frame-000000.png").string(), Width, Height);
    ASSERT_EQ(played.rgb.size(), started.rgb.size());
    EXPECT_GE(Psnr(played, started), 40.0);
}

// 146 beats a minute: the synthesizer enters at 164.38 s, the greetings at
// 190.68 s, the arms at 223.56 s.
INSTANTIATE_TEST_SUITE_P(Scenes, ProductionStartInside,
                         testing::Values(InsideCase{"Synth", "163.4", "171.4", 80},
                                         InsideCase{"Greetings", "189.7", "195.7", 60},
                                         InsideCase{"Arms", "222.6", "229.6", 70}),
                         [](const testing::TestParamInfo<InsideCase>& info) { return info.param.name; });

}  // namespace
