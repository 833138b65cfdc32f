#include "edit/TEditor.h"
#include "edit/TEditorPanels.h"
#include "edit/TImGuiLayer.h"
#include "support/HeadlessGL.h"
#include "support/TempDir.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
constexpr int Width = 800;
constexpr int Height = 600;

using TPicture = std::vector<uint8_t>;

TPicture ReadPicture()
{
    TPicture rgba(static_cast<size_t>(Width) * Height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

size_t DifferentPixels(const TPicture& a, const TPicture& b, int fromX = 0, int toX = Width)
{
    size_t count = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        const auto x = static_cast<int>(i / 4 % Width);
        if (x >= fromX && x < toX) {
            count += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
        }
    }
    return count;
}

// A demo frame that sets nothing but its clear colour: it draws with whatever
// colour, matrices, texturing, blending, scissor and viewport it finds, as an
// effect that relies on the previous frame's state would.
void DemoFrame()
{
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glVertex3f(-0.9f, -0.9f, 0.0f);
    glVertex3f(0.9f, -0.9f, 0.0f);
    glVertex3f(0.0f, 0.9f, 0.0f);
    glEnd();
}

// Eight tracks of 256 rows at 120 bpm with a kick every beat on track 1,
// two entries, one reading track 1.
class EditorPanels : public testing::Test {
protected:
    void SetUp() override
    {
        UseCleanHeadlessGL(Width, Height);
        // State a demo might leave for its next frame, which the panels must keep.
        glColor4f(0.9f, 0.5f, 0.1f, 1.0f);
        glViewport(50, 40, 600, 400);
        glMatrixMode(GL_PROJECTION);
        glOrtho(-1.5, 1.5, -1.2, 1.2, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glRotatef(15.0f, 0.0f, 0.0f, 1.0f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        TDemotrackDoc doc(8, 256);
        for (int32_t r = 0; r < 256; r += 4) {
            doc.Set(1, r, 1);
        }
        doc.ApplyTo(tracker_);
        tracker_.bpm = 120.0f;
        std::vector<TScriptBar> bars(2);
        bars[0].name = "intro";
        bars[0].length = 128;
        bars[0].effect = 0;
        bars[1].name = "rubber";
        bars[1].start = 64;
        bars[1].length = 128;
        bars[1].effect = 1;
        bars[1].inputs[3] = {1, 1, 0.25f, 0.0f, true};
        editor_.Open("", tracker_);
        editor_.SetScript(bars, {"flash", "quorvane::rubber"}, nullptr);
        editor_.SetMessages({{"velmorak.qvn:12", "unknown keyword", true}});
        editor_.SelectedEntry = 1;
        editor_.Update({true, 9.0f, 120.0f, 72});
        layer_ = std::make_unique<TImGuiLayer>(nullptr);
    }

    void DrawPanels()
    {
        layer_->BeginFrame(Width, Height, 1.0f / 30.0f);
        panels_.Draw(editor_, Width, Height);
        layer_->EndFrame();
    }

    TDemoTracker tracker_;
    TEditor editor_;
    TEditorPanels panels_;
    std::unique_ptr<TImGuiLayer> layer_;
};
}  // namespace

TEST_F(EditorPanels, DrawOverTheDemoAndHiddenLeaveItsPictureAlone)
{
    DemoFrame();
    const TPicture demo = ReadPicture();
    DrawPanels();
    const TPicture shown = ReadPicture();
    // The panels cover most of the window.
    EXPECT_GT(DifferentPixels(demo, shown), static_cast<size_t>(Width * Height / 2));
    // The playhead row of the tracker and the timeline's running entry.
    size_t red = 0;
    size_t green = 0;
    for (size_t i = 0; i < shown.size(); i += 4) {
        red += shown[i] > 200 && shown[i + 1] < 100 && shown[i + 2] < 100 ? 1 : 0;
        green += shown[i + 1] > 150 && shown[i] < 120 && shown[i + 2] < 150 ? 1 : 0;
    }
    EXPECT_GT(red, 100u);
    EXPECT_GT(green, 100u);

    editor_.SetVisible(false);
    DemoFrame();
    DrawPanels();
    EXPECT_EQ(DifferentPixels(demo, ReadPicture()), 0u);
}

TEST_F(EditorPanels, LeaveNoGLStateForTheDemosNextFrame)
{
    DemoFrame();
    const TPicture before = ReadPicture();
    for (int i = 0; i < 2; ++i) {  // the first frame also uploads the font
        DrawPanels();
    }
    DemoFrame();
    EXPECT_EQ(DifferentPixels(before, ReadPicture()), 0u);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLint texture = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    EXPECT_EQ(texture, 0);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

// Two failed saves whose reasons differ only far past the tracker panel's
// width: the panel shows the reason whole, so the pictures differ there.
TEST_F(EditorPanels, ShowAFailedSavesReasonWhole)
{
    const TTempDir dir;
    const std::string folder = dir.File(std::string(120, 'f'));
    const auto Shown = [&](const std::string& name) {
        editor_.Open(folder + "/" + name, tracker_);
        EXPECT_FALSE(editor_.Save());
        for (int i = 0; i < 2; ++i) {  // the script panel sizes itself on the first frame
            DemoFrame();
            DrawPanels();
        }
        return ReadPicture();
    };
    const TPicture first = Shown("beat-one.trk");
    const TPicture second = Shown("beat-two.trk");
    const auto trackerWidth = static_cast<int>(Width * 0.44f);
    EXPECT_GT(DifferentPixels(first, second, 0, trackerWidth), 20u);
}
