#pragma once
// Warnings about a script line: things the demo carries on past (an unknown
// keyword, a parameter the effect does not read) but that are most likely a
// mistake. They are written to standard error as "FILE:LINE: warning: ..."
// and never change what the demo does. No GL, no SDL.
#include <span>
#include <string>
#include <string_view>

struct TScriptWarning {
    int line = 0;  // 1-based script line
    std::string message;
};

// "FILE:LINE: warning: message" on standard error.
void PrintScriptWarning(const std::string& scriptName, const TScriptWarning& warning);

// Edit distance: insertions, deletions and substitutions of one byte, and
// swaps of two neighbouring bytes, one step each.
[[nodiscard]] size_t EditDistance(std::string_view a, std::string_view b);

// The candidate closest to word when it is close enough to be a plausible
// misspelling (at most a third of its letters off, at least one), or "".
[[nodiscard]] std::string NearestWord(std::string_view word, std::span<const std::string_view> candidates);
