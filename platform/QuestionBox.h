#pragma once
// A modal question with buttons ("Save", "Cancel", ...) on the demo's window.
// Main thread only.
#include <string>
#include <vector>

// The index of the button the user chose. A run without a visible window
// (the offscreen driver), or one where SDL cannot show the box, cannot ask:
// it gets `unanswered`, and the caption and text go to standard error.
[[nodiscard]] int AskQuestion(const std::string& caption, const std::string& text,
                              const std::vector<std::string>& buttons, int unanswered);
