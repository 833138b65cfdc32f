// The shader effect's draw at 800 x 600 in the headless context (llvmpipe
// here): the starter demo's plasma over the picture, and a trail that reads
// its own previous output (F 1, RGBA16F, one more full-screen copy a frame).
// glFinish ends each iteration, so the time is the frame's, not the queue's.
#include "app/TStarterProject.h"
#include "demo/SharedValues.h"
#include "effects/EffectFixtures.h"
#include "effects/TShaderEffect.h"
#include "support/HeadlessGL.h"
#include "support/TempDir.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {
constexpr const char* TrailShader =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n"
    "{\n"
    "    vec2 uv = fragCoord / iResolution.xy;\n"
    "    vec2 spot = vec2(0.5 + 0.4 * sin(iTime * 1.3), 0.5 + 0.4 * cos(iTime * 0.9));\n"
    "    float glow = 0.02 / (0.02 + dot(uv - spot, uv - spot) * 40.0);\n"
    "    fragColor = vec4(texture(iChannel0, uv).rgb * 0.96 + vec3(glow, glow * 0.5, 0.2 * glow), 1.0);\n"
    "}\n";

void BM_ShaderDraw800x600(benchmark::State& state, bool feedback)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    UseCleanHeadlessGL(800, 600);
    TTempDir dir;
    const TWorkingDir inDir(dir.Path());
    std::ofstream("shader.frag") << (feedback ? std::string(TrailShader) : TStarterProject::Shader());
    TShaderEffect effect;
    effect.A = "shader.frag";
    effect.E = feedback ? 0 : 2;
    effect.F = feedback ? 1 : 0;
    effect.Load();
    TInputArray inputs{};
    DemoTime = 8.0f;
    BarTime = 0.0f;
    FrameTime = 1.0f / 60.0f;
    for (auto _ : state) {
        BarTime += FrameTime;
        DemoTime += FrameTime;
        inputs[0] = 0.5f + 0.5f * std::sin(BarTime * 12.0f);
        effect.Render(inputs);
        glFinish();
    }
}
BENCHMARK_CAPTURE(BM_ShaderDraw800x600, Plasma, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShaderDraw800x600, Feedback, true)->Unit(benchmark::kMillisecond);
}  // namespace
