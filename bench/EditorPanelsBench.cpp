#include "edit/TEditor.h"
#include "edit/TEditorPanels.h"
#include "edit/TImGuiLayer.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdlib>
#include <vector>

namespace {
constexpr int Width = 800;
constexpr int Height = 600;

// An offscreen 800 x 600 context on Mesa, made once.
bool MakeContext()
{
    static bool made = false;
    if (!made) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return false;
        }
        SDL_Window* window = SDL_CreateWindow("bench", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        made = window && SDL_GL_CreateContext(window);
    }
    return made;
}

// A production-sized session: 16 tracks of 2048 rows with a beat, 30
// entries, a third of them reading a track.
void FillSession(TEditor& editor, TDemoTracker& tracker)
{
    TDemotrackDoc doc(16, 2048);
    for (int32_t r = 0; r < 2048; r += 4) {
        doc.Set(r % 16, r, static_cast<uint8_t>(1 + r % 7));
    }
    doc.ApplyTo(tracker);
    tracker.bpm = 125.0f;
    std::vector<TScriptBar> bars(30);
    for (size_t i = 0; i < bars.size(); ++i) {
        bars[i].name = "entry " + std::to_string(i);
        bars[i].start = static_cast<int32_t>(i) * 64;
        bars[i].length = 128;
        bars[i].effect = static_cast<int32_t>(i % 5);
        if (i % 3 == 0) {
            bars[i].inputs[0] = {static_cast<int32_t>(i % 16), 1, 0.3f, 0.1f, true};
        }
    }
    editor.Open("", tracker);
    editor.SetScript(bars, {"flash", "object", "quorvane::rubber", "quorvane::synth", "plaincolor"}, nullptr);
    editor.SelectedEntry = 4;
}

// Builds the panels every iteration; with `draw`, also hands them to GL and
// waits for the rasteriser, whose share counts too.
void RunPanels(benchmark::State& state, bool draw)
{
    if (!MakeContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    TDemoTracker tracker;
    TEditor editor;
    FillSession(editor, tracker);
    TImGuiLayer layer(nullptr);
    TEditorPanels panels;
    float seconds = 20.0f;
    for (auto _ : state) {
        seconds += 1.0f / 60.0f;
        editor.Update({true, seconds, 125.0f, tracker.RowAt(seconds)});
        layer.BeginFrame(Width, Height, 1.0f / 60.0f);
        panels.Draw(editor, Width, Height);
        if (draw) {
            layer.EndFrame();
            glFinish();
        } else {
            ImGui::Render();
        }
    }
    if (draw) {
        const ImDrawData* data = ImGui::GetDrawData();
        state.counters["triangles"] = data ? data->TotalIdxCount / 3 : 0;
        state.counters["draw_lists"] = data ? data->CmdListsCount : 0;
    }
}

void BM_EditorPanelsDraw800x600(benchmark::State& state)
{
    RunPanels(state, true);
}
// Process CPU time: Mesa's rasteriser threads do most of the work.
BENCHMARK(BM_EditorPanelsDraw800x600)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The share of building the panels, without drawing them.
void BM_EditorPanelsBuild800x600(benchmark::State& state)
{
    RunPanels(state, false);
}
BENCHMARK(BM_EditorPanelsBuild800x600)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The floor under it: clearing and finishing an empty 800 x 600 frame.
void BM_EmptyFrame800x600(benchmark::State& state)
{
    if (!MakeContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
    }
}
BENCHMARK(BM_EmptyFrame800x600)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}  // namespace
