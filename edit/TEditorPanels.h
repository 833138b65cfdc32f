#pragma once
// The editor's panels drawn with Dear ImGui around the demo's view: the
// timeline (entries as blocks on a time axis, grid, playhead, loop, seek,
// zoom and scroll), the demotrack tracker grid with envelope curves under
// its bound columns, and the script panel (messages, the selected entry's
// parameters). A thin layer: the state and its behaviour are TEditor's.
// Call between TImGuiLayer's BeginFrame and EndFrame; main thread only.
#include "edit/TEditor.h"
#include "edit/TEnvelopeCurve.h"
#include "edit/TPanelLayout.h"
#include "edit/TTimelineView.h"

#include <array>
#include <string>
#include <vector>

class TEditorPanels {
public:
    // Lays the panels out around the demo's view in a window of width x
    // height (ImGui's coordinates), with the status strip's text; the
    // question before quitting shows even while the panels are hidden.
    void Draw(TEditor& editor, int width, int height, const std::string& status = {}, bool withKeys = false);
    // Where the last Draw put everything, the demo's view among them.
    [[nodiscard]] const TPanelLayout& Layout() const { return layout_; }

private:
    void DrawPanels(TEditor& editor, const std::string& status);
    void DrawTimeline(TEditor& editor);
    void DrawTimelineAxis(TEditor& editor, float axisHeight);
    void DrawTimelineEntries(TEditor& editor, float rowHeight);
    void DrawTracker(TEditor& editor);
    void DrawTrackerHeader(TEditor& editor, int32_t firstTrack, int32_t columns, float columnWidth);
    void DrawTrackerRows(TEditor& editor, int32_t firstTrack, int32_t columns, float columnWidth, int32_t visibleRows);
    void DrawCurves(TEditor& editor, int32_t firstTrack, int32_t columns, float columnWidth, int32_t firstRow,
                    int32_t lastRow);
    void DrawScriptPanel(TEditor& editor);
    void DrawQuitQuestion(TEditor& editor, float width, float height);

    std::array<TGridLine, 512> gridLines_{};
    TEnvelopeCurve curve_;
    int32_t firstTrack_ = 0;
    TPanelLayout layout_;  // the tracker's horizontal scroll, in tracks
};
