#pragma once
// Bookmarked rows of the keys panel and their file beside the track files
// (BASE.bookmarks): plain text, one row number per line, ascending. No GL,
// no SDL.
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

using TRowBookmarks = std::set<int32_t>;

[[nodiscard]] std::string BookmarksFileName(const std::string& tracksBase);
[[nodiscard]] std::vector<std::byte> BookmarksBytes(const TRowBookmarks& rows);
// Blank lines are skipped; a line that is not a row number is left out with
// a warning "FILE:LINE: text" added to `warnings`.
[[nodiscard]] TRowBookmarks ReadBookmarks(std::span<const std::byte> bytes, const std::string& fileName,
                                          std::vector<std::string>& warnings);
