/*
 * Finds the first line of the marker text that starts with "script " and returns the rest of that
 * line, dropping the CR of a CRLF line. The result is kept only if the path is relative and, once
 * normalized, does not climb above the folder. The first such line decides even when refused.
 */
#include "app/ReleaseMarker.h"

#include <algorithm>
#include <filesystem>

std::optional<std::string> ReleaseScript(std::string_view markerText)
{
    constexpr std::string_view Key = "script ";
    size_t start = 0;
    while (start < markerText.size()) {
        const size_t end = std::min(markerText.find('\n', start), markerText.size());
        std::string_view line = markerText.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.substr(0, Key.size()) == Key) {
            const std::filesystem::path script(std::string(line.substr(Key.size())));
            // The player trusts the folder it ships in, and nothing beyond.
            const bool inside = !script.empty() && script.is_relative() && !script.lexically_normal().empty() &&
                                *script.lexically_normal().begin() != "..";
            return inside ? std::optional<std::string>(script.string()) : std::nullopt;
        }
        start = end + 1;
    }
    return std::nullopt;
}
