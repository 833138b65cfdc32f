/*
 * Draws the keys panel each frame from a TKeysEditor's read-only state into a fixed, borderless
 * ImGui window at the given area. The first column is chosen so the cursor track stays in sight,
 * and the rows are centred on the playhead row. A header line names the visible tracks; then the
 * row numbers and bookmarks, then each column's selection, value curve, key texts and cursor cell
 * go through the window's draw list, and a closing dummy item gives the window its content height.
 */
#include "edit/TKeysPanel.h"

#include "edit/TImGuiLayer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Position and size come from the layout every frame, so moving, resizing, saved settings and the
// title bar are off; the background is drawn by hand.
constexpr ImGuiWindowFlags PanelFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                        ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoTitleBar;
constexpr float ColumnWidth = 70.0f;

constexpr ImU32 PanelBackground = IM_COL32(15, 15, 18, 255);
constexpr ImU32 FocusedBackground = IM_COL32(25, 22, 12, 215);
constexpr ImU32 TextColour = IM_COL32(230, 230, 230, 255);
constexpr ImU32 DimText = IM_COL32(130, 130, 140, 255);
constexpr ImU32 BeatText = IM_COL32(240, 240, 150, 255);
constexpr ImU32 PlayheadRow = IM_COL32(140, 40, 40, 170);
constexpr ImU32 CursorCell = IM_COL32(200, 120, 30, 255);
constexpr ImU32 BookmarkColour = IM_COL32(90, 200, 120, 255);
constexpr ImU32 SelectedCells = IM_COL32(70, 90, 140, 150);
constexpr ImU32 CurveColour = IM_COL32(90, 170, 255, 200);

// Indexed by a key's interpolation value, printed before its number.
constexpr const char* InterpolationMark[] = {" ", "/", "~", "^"};
constexpr const char* FieldNames[] = {"X", "Y", "Z", "H", "W", "D", "VX", "VY", "VZ", "S", "SS", "E", "F", "G"};
}  // namespace

void TKeysPanel::Draw(const TKeysEditor& keys, std::span<const TKeyedParameter> bindings,
                      std::span<const std::string> effectNames, int32_t playRow, bool focused, const TPanelRect& area)
{
    const TSyncTrackSet& tracks = keys.Tracks();
    // With no tracks there is nothing to show, and no window is opened at all.
    if (tracks.Count() == 0) {
        return;
    }
    const float left = area.x;
    const float top = area.y;
    // At least one unit each way, so the column count below never works from a zero or negative
    // width.
    const ImVec2 size{std::max(area.width, 1.0f), std::max(area.height, 1.0f)};
    ImGui::SetNextWindowPos({left, top});
    ImGui::SetNextWindowSize(size);
    ImGui::Begin("Keys", nullptr, PanelFlags);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    {
        const ImVec2 pos = ImGui::GetWindowPos();
        // The window's own background is off; this rectangle, tinted when focused, stands in for
        // it, wrapped in TImGuiLayer's UntexturedBegin and UntexturedEnd callbacks.
        draw->AddCallback(TImGuiLayer::UntexturedBegin, nullptr);
        draw->AddRectFilled(pos, {pos.x + size.x, pos.y + size.y}, focused ? FocusedBackground : PanelBackground);
        draw->AddCallback(TImGuiLayer::UntexturedEnd, nullptr);
    }
    ImGui::TextUnformatted(focused ? "Keys (F2: demotrack)" : "Keys (F2)");
    if (!keys.Entry().empty()) {
        ImGui::SameLine();
        ImGui::Text("value: %s_", keys.Entry().c_str());
    } else if (!keys.Status().empty()) {
        ImGui::SameLine();
        ImGui::TextUnformatted(keys.Status().c_str());
    }
    const float rowNumberWidth = ImGui::CalcTextSize("0").x * 6.0f;
    const float lineHeight = ImGui::GetTextLineHeight();
    // Columns that fit beside the row numbers, at least one: a 400-wide panel with a 48-wide
    // number gutter gives (400 - 48) / 70 = 5.
    const int32_t columns = std::max(1, static_cast<int32_t>((size.x - rowNumberWidth) / ColumnWidth));
    // Past the first screenful the cursor track is the last column: 10 tracks, 4 columns, cursor 6
    // gives 3, so columns 3 to 6; cursor 1 gives -2, clamped to 0.
    const int32_t first = std::clamp(keys.CursorTrack() - columns + 1, 0, std::max(tracks.Count() - columns, 0));
    // The names, each with the parameters that follow it on hover.
    const ImVec2 header = ImGui::GetCursorScreenPos();
    for (int32_t c = 0; c < columns && first + c < tracks.Count(); ++c) {
        const int32_t track = first + c;
        const float x = header.x + rowNumberWidth + static_cast<float>(c) * ColumnWidth;
        ImGui::SetCursorScreenPos({x, header.y});
        const std::string& name = tracks.Track(track).Name();
        // Names are cut to nine characters to fit the column; the cursor track's is highlighted.
        ImGui::TextColored(ImColor(track == keys.CursorTrack() ? BeatText : TextColour), "%.9s", name.c_str());
        if (ImGui::IsItemHovered()) {
            std::string readers;
            for (const TKeyedParameter& binding : bindings) {
                if (binding.track == track) {
                    // The effect number is always printed, its name only when it indexes
                    // effectNames.
                    const auto effect = static_cast<size_t>(binding.effect);
                    readers += (readers.empty() ? "" : "\n") +
                               std::string(FieldNames[static_cast<int>(binding.field)]) + " of effect " +
                               std::to_string(binding.effect) +
                               (effect < effectNames.size() ? " (" + effectNames[effect] + ")" : "") + ", line " +
                               std::to_string(binding.line);
                }
            }
            ImGui::SetTooltip("%s\n%s", name.c_str(), readers.empty() ? "read by no parameter" : readers.c_str());
        }
    }
    ImGui::SetCursorScreenPos({header.x, header.y + lineHeight});
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const auto visibleRows =
        std::max(1, static_cast<int32_t>((origin.y + ImGui::GetContentRegionAvail().y - origin.y) / lineHeight));
    // Half the rows lie above the playhead row, so it sits mid panel; rows before 0 are skipped,
    // leaving blank lines at the top.
    const int32_t firstRow = playRow - visibleRows / 2;
    for (int32_t i = 0; i < visibleRows; ++i) {
        const int32_t row = firstRow + i;
        if (row < 0) {
            continue;
        }
        const float y = origin.y + static_cast<float>(i) * lineHeight;
        if (row == playRow) {
            draw->AddRectFilled({origin.x, y}, {origin.x + size.x, y + lineHeight}, PlayheadRow);
        }
        char text[32];
        std::snprintf(text, sizeof text, "%5d", row);
        // Every fourth row (0, 4, 8, ...) is drawn in the brighter colour.
        draw->AddText({origin.x, y}, row % 4 == 0 ? BeatText : DimText, text);
        if (keys.Bookmarks().contains(row)) {
            // A bar at the row number's right, clear of the digits.
            const float bar = rowNumberWidth - 6.0f;
            draw->AddRectFilled({origin.x + bar, y + 1.0f}, {origin.x + bar + 4.0f, y + lineHeight - 1.0f},
                                BookmarkColour);
        }
    }
    for (int32_t c = 0; c < columns && first + c < tracks.Count(); ++c) {
        const int32_t track = first + c;
        const TSyncTrack& keyed = tracks.Track(track);
        const float x = origin.x + rowNumberWidth + static_cast<float>(c) * ColumnWidth;
        if (const auto selected = keys.Selection(playRow); selected && track == keys.CursorTrack()) {
            const float y0 = origin.y + static_cast<float>(std::max(selected->first - firstRow, 0)) * lineHeight;
            const float y1 =
                origin.y + static_cast<float>(std::min(selected->second - firstRow + 1, visibleRows)) * lineHeight;
            if (y1 > y0) {
                draw->AddRectFilled({x - 2.0f, y0}, {x + ColumnWidth - 6.0f, y1}, SelectedCells);
            }
        }
        // The curve first, under the numbers: the track's value at every
        // row shown, scaled to the column.
        curve_.assign(static_cast<size_t>(visibleRows), 0.0f);
        for (int32_t i = 0; i < visibleRows; ++i) {
            // Sampled at each row's middle, row + 0.5.
            curve_[static_cast<size_t>(i)] = keyed.ValueAt(static_cast<double>(firstRow + i) + 0.5);
        }
        const auto range = std::minmax_element(curve_.begin(), curve_.end());
        const float low = *range.first;
        const float span = *range.second - low;
        // A flat track (span 0) draws no curve, which also keeps the division off zero; each
        // segment joins the previous row's sample to this one's, line middle to line middle,
        // scaled across the column from a 4-unit inset.
        for (int32_t i = 1; span > 0.0f && i < visibleRows; ++i) {
            const auto at = [&](int32_t k) {
                return x + 4.0f + (curve_[static_cast<size_t>(k)] - low) / span * (ColumnWidth - 12.0f);
            };
            const float y0 = origin.y + (static_cast<float>(i) - 0.5f) * lineHeight;
            draw->AddLine({at(i - 1), y0}, {at(i), y0 + lineHeight}, CurveColour, 1.5f);
        }
        for (const TSyncKey& key : keyed.Keys()) {
            // Only keys on rows shown get a number; the others still shape the curve.
            const int32_t i = key.row - firstRow;
            if (i < 0 || i >= visibleRows) {
                continue;
            }
            char text[32];
            std::snprintf(text, sizeof text, "%s%.6g", InterpolationMark[static_cast<int>(key.interpolation)],
                          static_cast<double>(key.value));
            draw->AddText({x, origin.y + static_cast<float>(i) * lineHeight}, TextColour, text);
        }
        if (track == keys.CursorTrack()) {
            const float y = origin.y + static_cast<float>(playRow - firstRow) * lineHeight;
            draw->AddRect({x - 2.0f, y}, {x + ColumnWidth - 6.0f, y + lineHeight}, CursorCell);
        }
    }
    // The rows went through the draw list, which ImGui does not count as content; this item
    // reserves their height.
    ImGui::Dummy({1.0f, static_cast<float>(visibleRows) * lineHeight});
    ImGui::End();
}
