#pragma once
// Paints text into a canvas with FreeType's grey antialiasing, from the font
// file the engine's own font lookup picks. Owns its FreeType library and
// face; not copyable.
#include "production/Canvas.h"

#include <memory>
#include <string>

class TTextPainter {
public:
    // Throws std::runtime_error when the font cannot be found or opened.
    TTextPainter();
    ~TTextPainter();
    TTextPainter(const TTextPainter&) = delete;
    TTextPainter& operator=(const TTextPainter&) = delete;

    // Advance width of the text in pixels at that pixel height.
    [[nodiscard]] int Width(const std::string& text, int pixelHeight) const;
    // Paints with the left end at x and the baseline at y (pixels, y down).
    void Paint(TCanvas& canvas, const std::string& text, int pixelHeight, int x, int y, const float* colour) const;
    // The same, centred on x.
    void PaintCentred(TCanvas& canvas, const std::string& text, int pixelHeight, int x, int y,
                      const float* colour) const;

private:
    struct TFreeType;
    std::unique_ptr<TFreeType> ft_;
};
