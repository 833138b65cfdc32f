/*
 * Draws the edit panels with Dear ImGui in immediate mode, rebuilding them every frame from the
 * state of a TEditor. Draw first recomputes the docked layout from the display size. While the
 * editor is visible it then draws the timeline, demotrack, script and status panels, and it draws
 * the quit dialog whenever the editor asks. Input is written straight back into the editor: seek
 * requests, the selected entry, cursor moves, synthesised key presses and quit answers. The
 * timeline shows a zoomable axis, grid, loop band, playhead and one row per entry. The demotrack
 * shows a hex grid around the cursor with envelope curves below it. The script panel lists
 * messages and the selected entry's values. The layout, grid-line buffer, first shown track and
 * curve sampler persist in members between frames.
 */
#include "edit/TEditorPanels.h"

#include "edit/TImGuiLayer.h"
#include "edit/TPanelLayout.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Fixed in place and size, and not raised by focus. The background is off because PanelBackdrop
// paints its own.
constexpr ImGuiWindowFlags PanelFlags =
    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoBringToFrontOnFocus;
// Opaque: the panels are docked beside the picture, not over it.
constexpr ImU32 PanelBackground = IM_COL32(15, 15, 18, 255);
// Height kept free below the demotrack rows for the envelope curves.
constexpr float CurveHeight = 36.0f;

// Indexed by a grid line's level cast to size_t, so the order follows TGridLevel's values.
constexpr ImU32 GridColour[] = {IM_COL32(80, 80, 90, 255), IM_COL32(120, 120, 140, 255), IM_COL32(190, 190, 220, 255)};
constexpr ImU32 EntryColour = IM_COL32(60, 90, 140, 230);
constexpr ImU32 RunningColour = IM_COL32(70, 170, 110, 240);
constexpr ImU32 SelectedOutline = IM_COL32(255, 220, 90, 255);
constexpr ImU32 PlayheadColour = IM_COL32(255, 70, 60, 255);
constexpr ImU32 LoopColour = IM_COL32(255, 200, 60, 50);
constexpr ImU32 TextColour = IM_COL32(230, 230, 230, 255);
constexpr ImU32 DimText = IM_COL32(130, 130, 140, 255);
constexpr ImU32 BeatText = IM_COL32(240, 240, 150, 255);
constexpr ImU32 PatternRow = IM_COL32(70, 70, 110, 160);
constexpr ImU32 BarRow = IM_COL32(45, 45, 60, 140);
constexpr ImU32 PlayheadRow = IM_COL32(140, 40, 40, 170);
constexpr ImU32 CursorCell = IM_COL32(200, 120, 30, 255);
constexpr ImU32 SelectionCell = IM_COL32(60, 100, 170, 200);
constexpr ImU32 CurveColour = IM_COL32(120, 230, 160, 255);
constexpr ImU32 ErrorText = IM_COL32(255, 110, 100, 255);
constexpr ImU32 WarningText = IM_COL32(255, 210, 90, 255);

// The background, drawn without the font texture. The panels have no title
// bars: each names itself in its first line, which costs fewer pixels.
void PanelBackdrop()
{
    // Added to the window's draw list right after Begin, so the rectangle lies under everything
    // the panel draws later.
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    draw->AddCallback(TImGuiLayer::UntexturedBegin, nullptr);
    draw->AddRectFilled(pos, {pos.x + size.x, pos.y + size.y}, PanelBackground);
    draw->AddCallback(TImGuiLayer::UntexturedEnd, nullptr);
}

void BeginPanel(const char* name, ImVec2 pos, ImVec2 size, ImGuiWindowFlags extra = 0)
{
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    // Begin has to come first: the backdrop reads this window's position and size.
    ImGui::Begin(name, nullptr, PanelFlags | extra);
    PanelBackdrop();
}

bool MouseIn(ImVec2 min, ImVec2 max)
{
    // false ignores the current clip rectangle, so a bar reaching past the child's clip can still
    // be hit.
    return ImGui::IsMouseHoveringRect(min, max, false);
}
}  // namespace

void TEditorPanels::Draw(TEditor& editor, int width, int height, const std::string& status, bool withKeys)
{
    // Recomputed even while hidden, since the overlay reads Layout() after this call for the
    // picture and the keys panel.
    layout_ = DockedPanels(static_cast<float>(width), static_cast<float>(height), withKeys);
    if (editor.Visible()) {
        DrawPanels(editor, status);
    }
    // The dialog is drawn even with the panels hidden, so a quit question is always visible.
    if (editor.AskingQuit()) {
        DrawQuitQuestion(editor, static_cast<float>(width), static_cast<float>(height));
    }
}

void TEditorPanels::DrawPanels(TEditor& editor, const std::string& status)
{
    const auto place = [](const char* name, const TPanelRect& rect, ImGuiWindowFlags extra = 0) {
        BeginPanel(name, {rect.x, rect.y}, {rect.width, rect.height}, extra);
    };
    place("Timeline", layout_.timeline);
    DrawTimeline(editor);
    ImGui::End();
    place("Demotrack", layout_.tracker);
    DrawTracker(editor);
    ImGui::End();
    place("Script", layout_.script);
    ImGui::TextUnformatted("Script");
    DrawScriptPanel(editor);
    ImGui::End();
    // One line of status; a scrollbar would only take width.
    place("Status", layout_.status, ImGuiWindowFlags_NoScrollbar);
    ImGui::TextUnformatted(status.c_str());
    ImGui::End();
}

void TEditorPanels::DrawQuitQuestion(TEditor& editor, float width, float height)
{
    // In the window, whatever the desktop can show: the panels' own dialog.
    const ImVec2 size{std::min(width, 360.0f), std::min(height, 110.0f)};
    ImGui::SetNextWindowPos({(width - size.x) / 2.0f, (height - size.y) / 2.0f});
    ImGui::SetNextWindowSize(size);
    // Focused every frame so it stays in front of the docked panels.
    ImGui::SetNextWindowFocus();
    ImGui::Begin("Unsaved demotrack", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextWrapped("The demotrack has changes that are not saved.");
    if (ImGui::Button("Save and quit")) {
        editor.AnswerQuit(TQuitChoice::SaveAndQuit);
    }
    ImGui::SameLine();
    if (ImGui::Button("Quit without saving")) {
        editor.AnswerQuit(TQuitChoice::QuitWithoutSaving);
    }
    ImGui::SameLine();
    if (ImGui::Button("Keep editing")) {
        editor.AnswerQuit(TQuitChoice::KeepEditing);
    }
    ImGui::TextDisabled("Enter: save and quit   N: quit   Esc: keep editing");
    ImGui::End();
}

void TEditorPanels::DrawTimeline(TEditor& editor)
{
    TTimelineView& view = editor.View();
    // Updated before any x conversion this frame, so XOf and SecondsAt match the panel's width.
    view.SetWidth(ImGui::GetContentRegionAvail().x);
    const ImGuiIO& io = ImGui::GetIO();
    // Shift or a horizontal wheel scrolls 40 px per notch. A vertical wheel zooms by 1.25 per
    // notch around the mouse x, so one notch down scales by 0.8.
    if (ImGui::IsWindowHovered() && (io.MouseWheel != 0.0f || io.MouseWheelH != 0.0f)) {
        const float x = io.MousePos.x - ImGui::GetCursorScreenPos().x;
        if (io.KeyShift || io.MouseWheelH != 0.0f) {
            view.ScrollBy(-(io.MouseWheelH + io.MouseWheel) * 40.0f);
        } else {
            view.ZoomAround(x, std::pow(1.25f, io.MouseWheel));
        }
    }
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float contentHeight = ImGui::GetContentRegionAvail().y;
    // A 16 px axis above the entry rows, each row a text line plus 3 px.
    DrawTimelineAxis(editor, 16.0f);
    DrawTimelineEntries(editor, ImGui::GetTextLineHeight() + 3.0f);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Drawn last so it crosses the axis and the entries, and only when its x lies within the view.
    const float x = origin.x + view.XOf(editor.Play().seconds);
    if (x >= origin.x && x <= origin.x + view.Width()) {
        draw->AddLine({x, origin.y}, {x, origin.y + contentHeight}, PlayheadColour, 2.0f);
    }
}

void TEditorPanels::DrawTimelineAxis(TEditor& editor, float axisHeight)
{
    TTimelineView& view = editor.View();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float height = ImGui::GetContentRegionAvail().y;
    // At least 1 px wide, since ImGui does not accept a zero-size button.
    ImGui::InvisibleButton("axis", {std::max(view.Width(), 1.0f), axisHeight});
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Click or drag on the axis: the seek happens where the button is let go
    // (a seek rebuilds the demo, too much to do on every frame of a drag).
    const float mouseX = ImGui::GetIO().MousePos.x;
    if (ImGui::IsItemActive()) {
        draw->AddLine({mouseX, origin.y}, {mouseX, origin.y + height}, SelectedOutline);
    }
    if (ImGui::IsItemDeactivated()) {
        // Clamped at 0, so a release left of the start seeks to the start.
        editor.RequestSeek(std::max(view.SecondsAt(mouseX - origin.x), 0.0f));
    }
    draw->AddRectFilled(origin, {origin.x + view.Width(), origin.y + axisHeight}, IM_COL32(30, 30, 40, 255));
    // The band is clipped to the view's left and right edges.
    if (editor.LoopEnd > editor.LoopStart) {
        draw->AddRectFilled({origin.x + std::max(view.XOf(editor.LoopStart), 0.0f), origin.y},
                            {origin.x + std::min(view.XOf(editor.LoopEnd), view.Width()), origin.y + height},
                            LoopColour);
    }
    const float bpm = editor.Live() ? editor.Live()->bpm : 0.0f;
    const size_t count = view.GridLines(bpm, gridLines_);
    // Wide enough for the last pattern number in view, and a gap.
    char widest[16];
    // Pattern numbers are rows divided by 64; the last one in view sizes the label. For example,
    // row 1280 gives "20".
    std::snprintf(widest, sizeof widest, "%d", count > 0 ? gridLines_[count - 1].row / 64 : 0);
    // The step keeps pattern labels from overlapping; with a step of 4, only patterns 0, 4, 8 and
    // so on are labelled.
    const int32_t labelStep = view.PatternLabelStep(bpm, ImGui::CalcTextSize(widest).x + 8.0f);
    for (size_t i = 0; i < count; ++i) {
        const TGridLine& line = gridLines_[i];
        const float x = origin.x + line.x;
        const auto level = static_cast<size_t>(line.level);
        // Only patterns and bars cross the entries; beats mark the axis.
        const float bottom = line.level == TGridLevel::Beat ? axisHeight : height;
        draw->AddLine({x, origin.y + (line.level == TGridLevel::Beat ? axisHeight * 0.6f : 0.0f)},
                      {x, origin.y + bottom}, GridColour[level]);
        if (line.level == TGridLevel::Pattern && (line.row / 64) % labelStep == 0) {
            char label[16];
            std::snprintf(label, sizeof label, "%d", line.row / 64);
            draw->AddText({x + 2.0f, origin.y}, TextColour, label);
        }
    }
}

void TEditorPanels::DrawTimelineEntries(TEditor& editor, float rowHeight)
{
    TTimelineView& view = editor.View();
    const TTimelineModel& timeline = editor.Timeline();
    // A child window, so the entry rows scroll vertically under a fixed axis.
    ImGui::BeginChild("entries", {0.0f, 0.0f}, false, ImGuiWindowFlags_NoBackground);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const int32_t row = editor.Play().row;
    const double now = ImGui::GetTime();
    const auto& entries = timeline.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const TTimelineEntry& entry = entries[i];
        const float y = origin.y + static_cast<float>(i) * rowHeight;
        // Clamped 10 px beyond each edge, so far-off bars give bounded coordinates with their ends
        // just out of view.
        const float x0 = origin.x + std::max(view.XOf(entry.startSeconds), -10.0f);
        const float x1 = origin.x + std::min(view.XOf(entry.endSeconds), view.Width() + 10.0f);
        // Entries wholly outside the view are neither drawn nor clickable.
        if (x1 < origin.x || x0 > origin.x + view.Width()) {
            continue;
        }
        const ImVec2 min{x0, y + 1.0f};
        // At least 2 px wide, so a very short entry still shows and can be clicked.
        const ImVec2 max{std::max(x1, x0 + 2.0f), y + rowHeight - 1.0f};
        draw->AddRectFilled(min, max, timeline.RunningAt(i, row) ? RunningColour : EntryColour);
        if (static_cast<int>(i) == editor.SelectedEntry) {
            draw->AddRect(min, max, SelectedOutline);
        }
        // Selection persists in the editor until another bar is clicked.
        if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0) && MouseIn(min, max)) {
            editor.SelectedEntry = static_cast<int>(i);
        }
        if (max.x - min.x < 24.0f) {
            continue;  // no room for a label
        }
        char text[160];
        // A negative mean means no samples in the last second, so the time is left off.
        const double mean = editor.Timing().MeanOfLastSecond(i, now);
        if (mean >= 0.0) {
            std::snprintf(text, sizeof text, "%s  #%d %s  %.2f ms", entry.label.c_str(), entry.effect,
                          entry.effectName.c_str(), mean * 1000.0);
        } else {
            std::snprintf(text, sizeof text, "%s  #%d %s", entry.label.c_str(), entry.effect, entry.effectName.c_str());
        }
        const ImVec4 clip{min.x, min.y, max.x, max.y};
        // The text starts at the visible left edge when the bar begins off view, and is clipped to
        // the bar.
        draw->AddText(nullptr, 0.0f, {std::max(min.x, origin.x) + 3.0f, y + 1.0f}, TextColour, text, nullptr, 0.0f,
                      &clip);
    }
    // Reserves the height of all rows so the child can scroll to them, since the draw-list calls
    // do not move the ImGui cursor.
    ImGui::Dummy({view.Width(), static_cast<float>(entries.size()) * rowHeight});
    // While playing, the entries that run stay in view.
    for (size_t i = 0; editor.Play().playing && i < entries.size(); ++i) {
        if (timeline.RunningAt(i, row)) {
            const float y = static_cast<float>(i) * rowHeight;
            const float top = ImGui::GetScrollY();
            if (y < top || y + rowHeight > top + ImGui::GetWindowHeight()) {
                ImGui::SetScrollY(y);
            }
            break;
        }
    }
    ImGui::EndChild();
}

void TEditorPanels::DrawTracker(TEditor& editor)
{
    TTrackerEditor& tracker = editor.Tracker();
    const TDemotrackDoc& doc = editor.Doc();
    ImGui::Text("Demotrack%s  row %d  track %d%s", editor.Modified() ? " (unsaved)" : "", tracker.CursorRow(),
                tracker.CursorTrack(), tracker.Recording() ? "  REC (keys 1-8)" : "");
    if (ImGui::SmallButton("+track")) {
        // Synthesised presses send the buttons through the same HandleKey path as typed keys.
        editor.HandleKey({0, 't', false, true}, editor.Play());
    }
    ImGui::SameLine();
    if (ImGui::SmallButton("+pattern")) {
        editor.HandleKey({0, 'p', false, true}, editor.Play());
    }
    // Whole, however long: a failed save's reason is what to act on.
    if (!editor.StatusLine().empty()) {
        ImGui::TextWrapped("%s", editor.StatusLine().c_str());
    }
    const float charWidth = ImGui::CalcTextSize("0").x;
    const float columnWidth = std::max(charWidth * 8.0f, 52.0f);
    const float rowNumberWidth = charWidth * 6.0f;
    const float lineHeight = ImGui::GetTextLineHeight();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // At least one column, however narrow the panel.
    const auto columns = std::max(static_cast<int32_t>((avail.x - rowNumberWidth) / columnWidth), 1);
    // Keep the cursor's column in view.
    firstTrack_ = std::clamp(firstTrack_, tracker.CursorTrack() - columns + 1, tracker.CursorTrack());
    firstTrack_ = std::clamp(firstTrack_, 0, std::max(doc.Tracks() - columns, 0));
    // Fewer than columns when the last tracks are reached; 0 with no tracks.
    const int32_t shown = std::min(columns, doc.Tracks() - firstTrack_);
    DrawTrackerHeader(editor, firstTrack_, shown, columnWidth);
    // The rows get what is left after the header, minus the curve strip and a 4 px gap.
    const float rowsHeight = ImGui::GetContentRegionAvail().y - CurveHeight - 4.0f;
    const auto visibleRows = std::max(static_cast<int32_t>(rowsHeight / lineHeight), 1);
    DrawTrackerRows(editor, firstTrack_, shown, columnWidth, visibleRows);
}

void TEditorPanels::DrawTrackerHeader(TEditor& editor, int32_t firstTrack, int32_t columns, float columnWidth)
{
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The same formula as in DrawTracker, so the header lines up with the rows.
    const float rowNumberWidth = ImGui::CalcTextSize("0").x * 6.0f;
    const float lineHeight = ImGui::GetTextLineHeight();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const TTimelineModel& timeline = editor.Timeline();
    for (int32_t c = 0; c < columns; ++c) {
        const int32_t track = firstTrack + c;
        const float x = origin.x + rowNumberWidth + static_cast<float>(c) * columnWidth;
        char text[96];
        std::snprintf(text, sizeof text, "%d", track);
        draw->AddText({x, origin.y}, TextColour, text);
        const auto& readers = timeline.ReadersOf(track);
        if (readers.empty()) {
            continue;
        }
        // "in 3 of bar 'rubber'" in two short lines; the tooltip lists them all.
        const TTrackReader& first = readers.front();
        // Clipped to the column and to the header's three lines.
        const ImVec4 clip{x, origin.y, x + columnWidth - 4.0f, origin.y + 3.0f * lineHeight};
        // " +" marks further readers, which only the tooltip lists.
        std::snprintf(text, sizeof text, "in %d%s", first.slot, readers.size() > 1 ? " +" : "");
        draw->AddText(nullptr, 0.0f, {x, origin.y + lineHeight}, DimText, text, nullptr, 0.0f, &clip);
        std::snprintf(text, sizeof text, "'%s'", timeline.Entries()[first.entry].label.c_str());
        draw->AddText(nullptr, 0.0f, {x, origin.y + 2.0f * lineHeight}, DimText, text, nullptr, 0.0f, &clip);
        if (MouseIn({clip.x, clip.y}, {clip.z, clip.w})) {
            ImGui::BeginTooltip();
            for (const TTrackReader& reader : readers) {
                ImGui::Text("in %d of bar '%s'", reader.slot, timeline.Entries()[reader.entry].label.c_str());
            }
            ImGui::EndTooltip();
        }
    }
    // Advances the ImGui cursor past the three header lines, since draw-list text does not move
    // it.
    ImGui::Dummy({1.0f, 3.0f * lineHeight});
}

void TEditorPanels::DrawTrackerRows(TEditor& editor, int32_t firstTrack, int32_t columns, float columnWidth,
                                    int32_t visibleRows)
{
    TTrackerEditor& tracker = editor.Tracker();
    const TDemotrackDoc& doc = editor.Doc();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float rowNumberWidth = ImGui::CalcTextSize("0").x * 6.0f;
    const float lineHeight = ImGui::GetTextLineHeight();
    const float width = rowNumberWidth + static_cast<float>(columns) * columnWidth;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The cursor row (the playhead's while playing) in the middle.
    const int32_t firstRow = tracker.CursorRow() - visibleRows / 2;
    const int32_t playRow = editor.Play().row;
    ImGui::InvisibleButton("grid", {std::max(width, 1.0f), static_cast<float>(visibleRows) * lineHeight});
    // Four rows per wheel notch; wheeling up moves the cursor to earlier rows.
    if (ImGui::IsItemHovered() && ImGui::GetIO().MouseWheel != 0.0f) {
        tracker.MoveCursorTo(tracker.CursorTrack(),
                             tracker.CursorRow() - static_cast<int32_t>(ImGui::GetIO().MouseWheel * 4.0f));
    }
    if (ImGui::IsItemClicked(0)) {
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        // Clicks in the row-number area map to a negative column, which is raised to the first
        // shown track.
        const auto column = static_cast<int32_t>(std::floor((mouse.x - origin.x - rowNumberWidth) / columnWidth));
        const auto line = static_cast<int32_t>(std::floor((mouse.y - origin.y) / lineHeight));
        tracker.MoveCursorTo(firstTrack + std::max(column, 0), firstRow + line);
    }
    const auto pending = tracker.PendingDigit();
    for (int32_t i = 0; i < visibleRows; ++i) {
        const int32_t row = firstRow + i;
        if (row < 0 || row >= doc.Rows()) {
            continue;
        }
        const float y = origin.y + static_cast<float>(i) * lineHeight;
        // The playhead row wins over a pattern row (a multiple of 64), which wins over a bar row
        // (a multiple of 16).
        const ImU32 band = row == playRow ? PlayheadRow : row % 64 == 0 ? PatternRow : row % 16 == 0 ? BarRow : 0;
        if (band != 0) {
            draw->AddRectFilled({origin.x, y}, {origin.x + width, y + lineHeight}, band);
        }
        char text[16];
        std::snprintf(text, sizeof text, "%5d", row);
        // Every fourth row number is drawn in BeatText.
        draw->AddText({origin.x, y}, row % 4 == 0 ? BeatText : DimText, text);
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t track = firstTrack + c;
            const float x = origin.x + rowNumberWidth + static_cast<float>(c) * columnWidth;
            const bool cursor = track == tracker.CursorTrack() && row == tracker.CursorRow();
            if (cursor || tracker.Selected(track, row)) {
                draw->AddRectFilled({x - 2.0f, y}, {x + columnWidth - 6.0f, y + lineHeight},
                                    cursor ? CursorCell : SelectionCell);
            }
            const uint8_t value = doc.At(track, row);
            // A half-typed value shows its digit and an underscore; for example, pending 3 shows
            // "3_".
            if (cursor && pending) {
                std::snprintf(text, sizeof text, "%X_", *pending);
            } else if (value != 0) {
                // Two hex digits; a zero cell shows "..".
                std::snprintf(text, sizeof text, "%02X", value);
            } else {
                std::snprintf(text, sizeof text, "..");
            }
            draw->AddText({x, y}, value != 0 || cursor ? TextColour : DimText, text);
        }
    }
    // The curves span exactly the rows shown above them.
    DrawCurves(editor, firstTrack, columns, columnWidth, firstRow, firstRow + visibleRows - 1);
}

void TEditorPanels::DrawCurves(TEditor& editor, int32_t firstTrack, int32_t columns, float columnWidth,
                               int32_t firstRow, int32_t lastRow)
{
    TDemoTracker* live = editor.Live();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // Space is reserved even when no curve is drawn, so the layout does not jump.
    ImGui::Dummy({1.0f, CurveHeight});
    // !(bpm > 0) also rejects a NaN bpm.
    if (!live || !(live->bpm > 0.0f)) {
        return;
    }
    const float rowNumberWidth = ImGui::CalcTextSize("0").x * 6.0f;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The rows in view, so the curve reads against the grid above it.
    const float from = live->TimeOfRow(std::max(firstRow, 0));
    const float to = live->TimeOfRow(std::max(lastRow, 1));
    std::array<ImVec2, TEnvelopeCurve::SampleCount> points{};
    for (int32_t c = 0; c < columns; ++c) {
        const auto& readers = editor.Timeline().ReadersOf(firstTrack + c);
        if (readers.empty()) {
            continue;
        }
        // Only the first reader's input is plotted for each track.
        const TTrackReader& reader = readers.front();
        curve_.Sample(*live, editor.Bars()[reader.entry].inputs[static_cast<size_t>(reader.slot)], from, to);
        const float x0 = origin.x + rowNumberWidth + static_cast<float>(c) * columnWidth;
        const float span = columnWidth - 8.0f;
        const auto values = curve_.Values();
        for (size_t i = 0; i < values.size(); ++i) {
            // Spreads the samples evenly from 0 to 1 across the span.
            const float fx = static_cast<float>(i) / static_cast<float>(values.size() - 1);
            // Scaled by Peak() so the tallest sample reaches 2 px below the top and zero sits 2 px
            // above the bottom.
            points[i] = {x0 + fx * span,
                         origin.y + CurveHeight - 2.0f - (values[i] / curve_.Peak()) * (CurveHeight - 4.0f)};
        }
        draw->AddRect({x0 - 1.0f, origin.y}, {x0 + span + 1.0f, origin.y + CurveHeight}, DimText);
        draw->AddPolyline(points.data(), static_cast<int>(points.size()), CurveColour, 0, 1.5f);
    }
}

void TEditorPanels::DrawScriptPanel(TEditor& editor)
{
    if (editor.Messages().empty()) {
        ImGui::TextDisabled("no errors or warnings");
    }
    for (const TScriptMessage& message : editor.Messages()) {
        ImGui::PushStyleColor(ImGuiCol_Text, message.warning ? WarningText : ErrorText);
        if (message.where.empty()) {
            ImGui::TextWrapped("%s%s", message.warning ? "warning: " : "", message.text.c_str());
        } else {
            ImGui::TextWrapped("%s: %s%s", message.where.c_str(), message.warning ? "warning: " : "",
                               message.text.c_str());
        }
        ImGui::PopStyleColor();
    }
    ImGui::Separator();
    const auto& entries = editor.Timeline().Entries();
    int selected = editor.SelectedEntry;
    // Without a click, the first entry running at the playhead.
    for (size_t i = 0; selected < 0 && i < entries.size(); ++i) {
        selected = editor.Timeline().RunningAt(i, editor.Play().row) ? static_cast<int>(i) : -1;
    }
    // This also covers a selection index no longer within the entries.
    if (selected < 0 || static_cast<size_t>(selected) >= entries.size()) {
        ImGui::TextDisabled("no entry runs here; click one in the timeline");
        return;
    }
    const TTimelineEntry& entry = entries[static_cast<size_t>(selected)];
    ImGui::TextWrapped("bar '%s'  effect %d %s", entry.label.c_str(), entry.effect, entry.effectName.c_str());
    ImGui::Text("rows %d-%d  (%.2f-%.2f s)", entry.startRow, entry.endRow - 1, entry.startSeconds, entry.endSeconds);
    if (const TSEffect* effect = editor.EffectOf(static_cast<size_t>(selected))) {
        ImGui::Text("X %g  Y %g  Z %g", effect->X, effect->Y, effect->Z);
        ImGui::Text("H %g  W %g  D %g", effect->H, effect->W, effect->D);
        ImGui::Text("VX %g  VY %g  VZ %g", effect->VX, effect->VY, effect->VZ);
        ImGui::Text("S %g  SS %g", effect->S, effect->SS);
        ImGui::Text("E %d  F %d  G %d", effect->E, effect->F, effect->G);
        ImGui::TextWrapped("A %s", effect->A.c_str());
        ImGui::TextWrapped("B %s", effect->B.c_str());
        ImGui::TextWrapped("C %s", effect->C.c_str());
    }
    // Bars() is indexed by the entry index, so the bars and the timeline entries must line up one
    // to one.
    const TScriptBar& bar = editor.Bars()[static_cast<size_t>(selected)];
    for (size_t k = 0; k < bar.inputs.size(); ++k) {
        const InputSlot& slot = bar.inputs[k];
        // Only active slots are listed; width and lookahead are shown in ms, scaled from seconds
        // by 1000.
        if (slot.active) {
            ImGui::TextWrapped("INPUT %zu: track %d value %d width %g ms lookahead %g ms", k, slot.track, slot.value,
                               slot.width * 1000.0f, slot.lookahead * 1000.0f);
        }
    }
}
