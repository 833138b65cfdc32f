#pragma once
// Bitmap text: one GL display list per character code 0 to 199, rasterised
// once with FreeType from a system font found through fontconfig. Text is
// drawn at a window position whose y counts down from the top edge.
// GL context current, main thread.
#include "core/Types.h"

#include <cstdint>
#include <string>

#ifdef _WIN32
// windows.h (which Windows' GL header brings) makes DrawText a macro for its
// own function: taken in first and undone, every file means this one.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef DrawText
#endif

// Builds the 200 lists from the face (bold when asked), `height` pixels high;
// DejaVu Sans Bold stands in for a face the machine lacks: through
// fontconfig, else from fonts/DejaVuSans-Bold.ttf beside the program or
// Debian's copy. Returns the list base (0 when no font could be found; text
// then draws nothing, and standard error says so once).
uint32_t CreateBitmapFont(const std::string& face, int height, bool bold);

// The file chosen for the face, for tests and diagnostics.
[[nodiscard]] std::string FontFileFor(const std::string& face, bool bold);

// Draws the text in the colour with its left end at x and its baseline y
// pixels below the top edge. Characters 200 to 255 draw nothing.
void DrawText(const std::string& text, float x, float y, const TColor4& colour);
