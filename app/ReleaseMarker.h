#pragma once
// The marker file of a release folder: `make release` writes it beside the
// player, naming the script to play. The player started without a script
// finds it in its own folder and plays that script from there with the
// party's defaults; the release tool replaces only a folder that has one.
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* ReleaseMarkerName = "quorvane-release.txt";

// The script the marker names (its line "script NAME"), or nothing when the
// text names none, or names one outside the folder.
[[nodiscard]] std::optional<std::string> ReleaseScript(std::string_view markerText);
