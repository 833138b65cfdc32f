/*
 * Draws edit mode's status strip as a translucent black band one line taller than the error lines
 * it holds, with the error's first lines in red and the transport text on the last line in white;
 * the split error lines are cached until the error string changes.
 */
#include "edit/TStatusLine.h"

#include "gl/BitmapFont.h"
#include "gl/Overlay2D.h"
#include "platform/Window.h"

#include <GL/gl.h>

#include <sstream>

std::vector<std::string> TStatusLine::ErrorLines(const std::string& error)
{
    // Splits at newlines and stops after MaxErrorLines; an empty error gives no lines, a trailing
    // newline adds none, and blank lines between others are kept.
    std::vector<std::string> lines;
    std::istringstream text(error);
    for (std::string line; std::getline(text, line) && lines.size() < MaxErrorLines;) {
        lines.push_back(line);
    }
    return lines;
}

void TStatusLine::Draw(const std::string& error, const std::string& transportText)
{
    const auto width = static_cast<float>(CurrentWindow.width);
    const auto height = static_cast<float>(CurrentWindow.height);
    constexpr float LineHeight = 18.0f;
    // Re-splitting only when the text differs lets an unchanged error cost one string comparison
    // per frame.
    if (error != error_) {
        error_ = error;
        errorLines_ = ErrorLines(error);
    }
    const std::vector<std::string>& errorLines = errorLines_;
    BeginOverlay();
    glDisable(GL_DEPTH_TEST);
    const float strip = LineHeight * static_cast<float>(1 + errorLines.size());
    FillRect({0.0f, 0.0f, 0.0f, 0.7f}, 0.0f, 0.0f, width, strip + 4.0f);
    for (size_t i = 0; i < errorLines.size(); ++i) {
        // With two error lines the strip is 54 pixels, so their baselines fall at height-40 and
        // height-22, above the transport text at height-6.
        const float baseline = height - strip + LineHeight * static_cast<float>(i + 1) - 4.0f;
        DrawText(errorLines[i], 6.0f, baseline, {1.0f, 0.35f, 0.3f, 1.0f});
    }
    DrawText(transportText, 6.0f, height - 6.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    glEnable(GL_DEPTH_TEST);
    EndOverlay();
}
