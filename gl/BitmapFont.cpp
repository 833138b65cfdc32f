#include "gl/BitmapFont.h"

#include "core/TextEncoding.h"
#include "gl/Overlay2D.h"
#include "platform/ProgramFolder.h"
#include "platform/Window.h"

#include <GL/gl.h>
#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {
constexpr int GlyphCount = 200;
// The face the engine falls back on: shipped beside the program in a
// release, installed by Debian's fonts-dejavu-core elsewhere.
constexpr const char* ShippedFontName = "fonts/DejaVuSans-Bold.ttf";
constexpr const char* SystemDejaVuFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

uint32_t g_fontBase = 0;
TColor4 g_textColour{};
float g_textX = 0.0f;
float g_textY = 0.0f;

// Character codes are the script's code page (cp1252).
uint32_t CodePoint(int code)
{
    return Cp1252CodePoint(static_cast<unsigned char>(code));
}

#ifdef _WIN32
// Windows has no fontconfig: a release ships its font beside the player,
// which the fallback below finds.
std::string MatchFontFile(const std::string&, bool, std::string*)
{
    return {};
}
#else
std::string MatchFontFile(const std::string& face, bool bold, std::string* family)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face.c_str()));
    if (!pattern) {
        return {};
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        return {};
    }
    std::string file;
    FcChar8* text = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch) {
        file = reinterpret_cast<const char*>(text);
    }
    if (family && FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch) {
        *family = reinterpret_cast<const char*>(text);
    }
    FcPatternDestroy(match);
    return file;
}
#endif

// A glyph that only moves the raster position. An empty bitmap would do, but
// Mesa reports GL_OUT_OF_MEMORY when one is compiled into a list; one clear
// bit draws nothing either.
void CompileBlankGlyph(float advance)
{
    static const GLubyte clear = 0;
    glBitmap(1, 1, 0.0f, 0.0f, advance, 0.0f, &clear);
}

// One glyph as a glBitmap in the current list: rows bottom to top, one bit a
// pixel, as GL's bitmap expects.
void CompileGlyph(FT_Face face, int code)
{
    const FT_UInt index = FT_Get_Char_Index(face, CodePoint(code));
    if (code < 32 || index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0 ||
        face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        CompileBlankGlyph(code < 32 ? 0.0f : static_cast<float>(face->size->metrics.x_ppem) / 3.0f);
        return;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0) {
        CompileBlankGlyph(static_cast<float>(face->glyph->advance.x) / 64.0f);  // the space
        return;
    }
    const int rowBytes = static_cast<int>((bitmap.width + 7) / 8);
    std::vector<GLubyte> bits(static_cast<size_t>(rowBytes) * bitmap.rows, 0);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + rowBytes, bits.begin() + static_cast<ptrdiff_t>((bitmap.rows - 1 - row) * rowBytes));
    }
    const float xorig = static_cast<float>(-face->glyph->bitmap_left);
    const float yorig = static_cast<float>(static_cast<int>(bitmap.rows) - face->glyph->bitmap_top);
    const float advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    glBitmap(static_cast<GLsizei>(bitmap.width), static_cast<GLsizei>(bitmap.rows), xorig, yorig, advance, 0.0f,
             bits.data());
}

// Once a run: text is drawn by the timer overlay and the editor, so a
// missing font takes something from the picture that should not go unsaid.
void SayNoFontOnce(const std::string& file)
{
    static bool said = false;
    if (said) {
        return;
    }
    said = true;
    if (file.empty()) {
        std::fprintf(stderr,
                     "quorvane: no font found for text (fontconfig knows none, and neither %s%s nor %s is there): "
                     "text is not drawn\n",
                     ProgramFolder().c_str(), ShippedFontName, SystemDejaVuFile);
    } else {
        std::fprintf(stderr, "quorvane: the font %s cannot be read: text is not drawn\n", file.c_str());
    }
}

struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() { FT_Init_FreeType(&library); }
    ~FreeTypeLibrary() { FT_Done_FreeType(library); }
};
}  // namespace

namespace {
std::string ShippedFontFile()
{
    const std::string candidates[] = {ProgramFolder() + ShippedFontName, std::string(SystemDejaVuFile)};
    for (const std::string& candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return {};
}
}  // namespace

std::string FontFileFor(const std::string& face, bool bold)
{
    std::string family;
    std::string file = MatchFontFile(face, bold, &family);
    if (file.empty() || family != face) {
        const std::string fallback = MatchFontFile("DejaVu Sans", true, nullptr);
        if (!fallback.empty()) {
            file = fallback;
        }
    }
    // Without a fontconfig configuration (a bare system, FONTCONFIG_FILE
    // naming nothing) fontconfig finds no file at all.
    if (file.empty()) {
        file = ShippedFontFile();
    }
    return file;
}

uint32_t CreateBitmapFont(const std::string& face, int height, bool bold)
{
    const std::string file = FontFileFor(face, bold);
    const FreeTypeLibrary freetype;
    FT_Face ftFace = nullptr;
    if (file.empty() || !freetype.library || FT_New_Face(freetype.library, file.c_str(), 0, &ftFace) != 0) {
        SayNoFontOnce(file);
        g_fontBase = 0;
        return 0;
    }
    // A font height names the whole cell, ascent plus descent, not the em.
    const int cell = ftFace->ascender - ftFace->descender;
    const double em = cell > 0 ? static_cast<double>(height) * ftFace->units_per_EM / cell : height;
    FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(std::max(1.0, std::nearbyint(em))));
    const GLuint base = glGenLists(GlyphCount);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int code = 0; code < GlyphCount; ++code) {
        glNewList(base + static_cast<GLuint>(code), GL_COMPILE);
        CompileGlyph(ftFace, code);
        glEndList();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    FT_Done_Face(ftFace);
    g_fontBase = base;
    return base;
}

void DrawText(const std::string& text, float x, float y, const TColor4& colour)
{
    g_textColour = colour;
    g_textX = x;
    g_textY = y;
    glDisable(GL_DEPTH_TEST);
    glPushAttrib(GL_LIGHTING_BIT);
    glColor4f(colour.r, colour.g, colour.b, colour.a);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    BeginOrtho();
    glLoadIdentity();
    glRasterPos2f(x, static_cast<float>(CurrentWindow.height) - y);
    glPushAttrib(GL_LIST_BIT);
    if (g_fontBase != 0) {
        glListBase(g_fontBase);
        // Codes 200 to 255 have no list: skip them rather than call stray lists.
        GLubyte codes[256];
        GLsizei count = 0;
        for (const char c : text) {
            const auto code = static_cast<GLubyte>(c);
            if (code < GlyphCount) {
                codes[count++] = code;
            }
            if (count == 256) {
                glCallLists(count, GL_UNSIGNED_BYTE, codes);
                count = 0;
            }
        }
        glCallLists(count, GL_UNSIGNED_BYTE, codes);
    }
    glPopAttrib();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glPopAttrib();
    EndOrtho();
    glEnable(GL_DEPTH_TEST);
}
