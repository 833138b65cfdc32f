// The keys panel over a picture: in the room between the demotrack and
// script panels, with each track's curve drawn in its column.
#include "demo/TSDemo.h"
#include "edit/TImGuiLayer.h"
#include "edit/TKeysEditor.h"
#include "edit/TKeysPanel.h"
#include "support/Demotracks.h"
#include "support/FakeHost.h"
#include "support/HeadlessGL.h"
#include "support/TempDir.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
constexpr int Width = 800;
constexpr int Height = 600;

std::vector<uint8_t> ReadPicture()
{
    std::vector<uint8_t> rgba(static_cast<size_t>(Width) * Height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

TEST(KeysPanel, DrawsInItsOwnAreaWithACurvePerTrack)
{
    UseCleanHeadlessGL(Width, Height);
    TTempDir dir;
    TFakeHost host;
    TSDemo demo{host};
    demo.EchoWarnings = false;
    demo.ExecuteScriptText("INIT\nTRACKER " + dir.Write("demo.trk", DemotrackBytes(8, 64)) + "\nBPM 120\nTRACKS " +
                           dir.Path().string() + "/keys\nLOAD plaincolor 0\nW @w\nG @blue\n");
    demo.FinishStartUp();
    demo.SyncTracks.Track(0).SetKeys({{0, 0.0f, TKeyInterpolation::Linear},
                                      {16, 800.0f, TKeyInterpolation::Smooth},
                                      {32, 100.0f, TKeyInterpolation::Step}});
    demo.SyncTracks.Track(1).SetKeys({{4, 10.0f, TKeyInterpolation::Ramp}, {20, 250.0f, TKeyInterpolation::Step}});
    TKeysEditor keys;
    keys.Attach(demo);
    TKeysPanel panel;
    TImGuiLayer layer(nullptr);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<uint8_t> before = ReadPicture();
    for (int frame = 0; frame < 2; ++frame) {  // ImGui lays text out in its first frame
        glClear(GL_COLOR_BUFFER_BIT);
        layer.BeginFrame(Width, Height, 1.0f / 30.0f);
        panel.Draw(keys, demo.KeyedParameters, demo.EffectNames, 12, true,
                   TPanelRect{352.0f, 0.0f, 192.0f, static_cast<float>(Height)});
        layer.EndFrame();
    }
    const std::vector<uint8_t> shown = ReadPicture();
    size_t outside = 0;
    size_t inside = 0;
    size_t curve = 0;
    for (size_t i = 0; i < shown.size(); i += 4) {
        const auto x = static_cast<int>(i / 4 % Width);
        const bool changed = shown[i] != before[i] || shown[i + 1] != before[i + 1] || shown[i + 2] != before[i + 2];
        (x >= 352 && x < 544 ? inside : outside) += changed ? 1 : 0;
        curve += shown[i + 2] > 150 && shown[i] < 120 && shown[i + 1] > 90 ? 1 : 0;
    }
    EXPECT_EQ(outside, 0u);
    EXPECT_GT(inside, static_cast<size_t>(192 * 400));
    EXPECT_GT(curve, 50u);
}
}  // namespace
