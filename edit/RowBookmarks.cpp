/*
 * Turns a set of bookmarked rows into text and back. BookmarksBytes writes each row in the set's
 * ascending order as decimal digits followed by "\n". ReadBookmarks splits the bytes at newlines,
 * trims each line and parses it as one whole non-negative int32. The rows are gathered into a set,
 * so their order in the file does not matter and duplicates collapse.
 */
#include "edit/RowBookmarks.h"

#include <charconv>
#include <string_view>

std::string BookmarksFileName(const std::string& tracksBase)
{
    return tracksBase + ".bookmarks";
}

std::vector<std::byte> BookmarksBytes(const TRowBookmarks& rows)
{
    std::string text;
    for (const int32_t row : rows) {
        text += std::to_string(row) + "\n";
    }
    const auto* begin = reinterpret_cast<const std::byte*>(text.data());
    return {begin, begin + text.size()};
}

TRowBookmarks ReadBookmarks(std::span<const std::byte> bytes, const std::string& fileName,
                            std::vector<std::string>& warnings)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    TRowBookmarks rows;
    size_t start = 0;
    // Blank and rejected lines still advance `line`, so a warning's number is the line's place in
    // the file.
    for (int line = 1; start < text.size(); ++line) {
        // A last line without "\n" gets npos from find, clamped to the text's end. The next start
        // then passes the size and ends the loop: "3\n5" reads as 3 and 5.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view content = text.substr(start, end - start);
        start = end + 1;
        // Files edited on Windows keep their carriage returns; spaces around
        // the number are no fault either.
        const size_t first = content.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) {
            continue;
        }
        // find_last_not_of cannot be npos here, because `first` already found a kept character.
        content = content.substr(first, content.find_last_not_of(" \t\r") - first + 1);
        int32_t row = -1;
        const auto [past, error] = std::from_chars(content.data(), content.data() + content.size(), row);
        // The number must fill the whole trimmed line: "3x" stops short, a value past int32 fails
        // with an error, and "-2" parses but is below 0.
        if (error != std::errc{} || past != content.data() + content.size() || row < 0) {
            warnings.push_back(fileName + ":" + std::to_string(line) + ": \"" + std::string(content) +
                               "\" is not a row number (0 or more): left out");
            continue;
        }
        rows.insert(row);
    }
    return rows;
}
