// The drawing shortcuts keep the picture: scenes of the production, with its
// own models and pictures, drawn with a shortcut and without it give the same
// pixels.
#include "assets/EGL2Materials.h"
#include "demo/SharedValues.h"
#include "effects/CelshadeEffects.h"
#include "platform/Music.h"
#include "production/GeneratedData.h"
#include "render/DrawShortcuts.h"
#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {
// Small, so that many moments can be compared; the overlays keep their
// 800 x 600 layout and fall partly outside.
constexpr int kWidth = 200;
constexpr int kHeight = 150;

std::vector<uint8_t> ReadFrame()
{
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// How many channel values differ between two frames, and by how much at most.
struct TDifference {
    size_t values = 0;
    int largest = 0;
};

// Single specks at most: one pixel in 2,000.
constexpr size_t kSpeckValues = static_cast<size_t>(kWidth) * kHeight * 3 / 2000;

TDifference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    TDifference d;
    for (size_t i = 0; i < a.size(); ++i) {
        const int delta = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
        d.values += delta != 0;
        d.largest = std::max(d.largest, delta);
    }
    return d;
}

class ShortcutPicture : public testing::Test {
protected:
    void SetUp() override
    {
        UseCleanHeadlessGL(kWidth, kHeight);
        ClearTextureRegistryForTests();
        previousDir_ = std::filesystem::current_path();
        std::filesystem::current_path(GeneratedDir());
        std::fill(std::begin(Spectrum), std::end(Spectrum), 0.0f);
    }
    void TearDown() override
    {
        DrawShortcuts() = {};
        std::filesystem::current_path(previousDir_);
    }

    // The frame an effect draws at a bar time, from a cleared screen.
    static std::vector<uint8_t> FrameAt(TSEffect& effect, float barTime, const TInputArray& inputs = {})
    {
        BarTime = barTime;
        DemoTime = barTime;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        effect.Render(inputs);
        return ReadFrame();
    }

private:
    std::filesystem::path previousDir_;
};

TEST_F(ShortcutPicture, CylinderFieldIsTheSameWithHiddenFacesCulled)
{
    TCylinderPlasma effect;
    // Loud and lifted: the upper field rises round the camera, which then
    // passes through cylinders now and then.
    Spectrum[0] = 1.0f;
    Spectrum[4] = 0.3f;
    for (float t = 0.0f; t < 8.0f; t += 0.2f) {
        DrawShortcuts().cullHiddenFaces = false;
        const std::vector<uint8_t> plain = FrameAt(effect, t, {1.0f});
        DrawShortcuts().cullHiddenFaces = true;
        const std::vector<uint8_t> culled = FrameAt(effect, t, {1.0f});
        const TDifference d = Compare(plain, culled);
        // Where a cylinder's front and back meet at its outline, the plain
        // way lets an unlit back face win the depth tie in a few lone pixels;
        // culling leaves those specks out and changes nothing else.
        EXPECT_LE(d.values, kSpeckValues) << "t " << t << ", largest difference " << d.largest;
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "later entries find culling off, as before";
    }
}
}  // namespace
