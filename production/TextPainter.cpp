/*
 * Paints text into a TCanvas through FreeType: the constructor opens the font face once, and each
 * call sets the pixel size, loads glyphs one byte at a time and either sums their advances (Width)
 * or blends their grey coverage into the canvas (Paint). PaintCentred puts the two together and
 * relies on Paint moving the pen exactly as Width measures. Each call first sets the pixel size on
 * the shared face, so calls at different sizes do not affect one another.
 */
#include "production/TextPainter.h"

#include "gl/BitmapFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

// Holds the FreeType handles, so the header needs no FreeType types.
struct TTextPainter::TFreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

TTextPainter::TTextPainter() : ft_(std::make_unique<TFreeType>())
{
    const std::string file = FontFileFor("DejaVu Sans", true);
    // When the lookup returns no file, FreeType is never started, so there is nothing to release
    // before throwing.
    if (file.empty() || FT_Init_FreeType(&ft_->library) != 0) {
        throw std::runtime_error("no font for the pictures' text");
    }
    if (FT_New_Face(ft_->library, file.c_str(), 0, &ft_->face) != 0) {
        // The destructor does not run for a constructor that throws, so the library started just
        // above is released by hand here.
        FT_Done_FreeType(ft_->library);
        throw std::runtime_error("cannot open font " + file);
    }
}

TTextPainter::~TTextPainter()
{
    FT_Done_Face(ft_->face);
    FT_Done_FreeType(ft_->library);
}

int TTextPainter::Width(const std::string& text, int pixelHeight) const
{
    FT_Set_Pixel_Sizes(ft_->face, 0, static_cast<FT_UInt>(pixelHeight));
    long width = 0;
    // Each byte is loaded as its own character code, and glyphs that fail to load add nothing.
    for (const unsigned char c : text) {
        if (FT_Load_Char(ft_->face, c, FT_LOAD_DEFAULT) == 0) {
            // advance.x is in 26.6 fixed point: shifting by 6 truncates each glyph to whole
            // pixels, the same way Paint moves its pen.
            width += ft_->face->glyph->advance.x >> 6;
        }
    }
    return static_cast<int>(width);
}

void TTextPainter::Paint(TCanvas& canvas, const std::string& text, int pixelHeight, int x, int y,
                         const float* colour) const
{
    FT_Set_Pixel_Sizes(ft_->face, 0, static_cast<FT_UInt>(pixelHeight));
    int penX = x;
    for (const unsigned char c : text) {
        if (FT_Load_Char(ft_->face, c, FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot glyph = ft_->face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned col = 0; col < bitmap.width; ++col) {
                // Coverage 0..255 becomes the blend weight; fully empty pixels are skipped.
                const unsigned char level = bitmap.buffer[static_cast<long>(row) * bitmap.pitch + col];
                if (level != 0) {
                    canvas.Blend(penX + glyph->bitmap_left + static_cast<int>(col),
                                 y - glyph->bitmap_top + static_cast<int>(row), colour,
                                 static_cast<float>(level) / 255.0f);
                }
            }
        }
        penX += static_cast<int>(glyph->advance.x >> 6);
    }
}

void TTextPainter::PaintCentred(TCanvas& canvas, const std::string& text, int pixelHeight, int x, int y,
                                const float* colour) const
{
    // Integer halving: a 101-pixel-wide text at x = 320 starts at 270.
    Paint(canvas, text, pixelHeight, x - Width(text, pixelHeight) / 2, y, colour);
}
