#include "gl/EGL2Textures.h"

#include "assets/ImageDecoders.h"
#include "core/FileBytes.h"
#include "core/MessageBox.h"
#include "gl/Billboards.h"
#include "gl/RampTextures.h"
#include "gl/TextureNames.h"

#include <GL/glu.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <vector>

namespace {

void SetFilters(uint8_t filter)
{
    if (filter > 2) {
        return;  // an unknown mode leaves GL's defaults
    }
    const GLint magnify = filter == 0 ? GL_NEAREST : GL_LINEAR;
    const GLint minify = filter == 0 ? GL_NEAREST : filter == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
}

bool Report(const TImageFailure& failure)
{
    ShowMessageBox(failure.caption, failure.text);
    return false;
}

bool Upload(const TImage& image, int32_t& textureId)
{
    const GLenum format = image.hasAlpha ? GL_RGBA : GL_RGB;
    textureId = static_cast<int32_t>(CreateTexture(static_cast<uint16_t>(image.width),
                                                   static_cast<uint16_t>(image.height), format, image.pixels.data()));
    return true;
}

bool UploadDecoded(const TDecodeResult& result, int32_t& textureId)
{
    return result.Ok() ? Upload(*result.image, textureId) : Report(result.failure);
}

// The reason every format gives for a file it could not read.
std::string CannotOpen(const std::string& fileName)
{
    return "the file cannot be opened (" + UnreadableReason(fileName) + ")";
}

// Reading, decoding and uploading one picture. The decoders refuse pictures
// too large for any texture before allocating, but a machine short of memory
// can still refuse a smaller one: that fails this picture, with its name, and
// the demo goes on without it.
template <typename Load>
bool WithinMemory(const TImageFailure& outOfMemory, Load load)
{
    try {
        return load();
    } catch (const std::bad_alloc&) {
        return Report(outOfMemory);
    }
}

constexpr const char* kOutOfMemory = "there is not enough memory to decode it";

std::string UpperTail(const std::string& fileName, size_t length)
{
    std::string tail = fileName.substr(fileName.size() - std::min<size_t>(length, fileName.size()));
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return tail;
}

}  // namespace

namespace {
// Non-zero while ReloadTextureFile runs: the upload goes into this texture.
GLuint g_reloadTarget = 0;
}  // namespace

GLuint CreateTexture(uint16_t width, uint16_t height, GLenum format, const uint8_t* pixels)
{
    GLuint id = g_reloadTarget;
    if (id == 0) {
        id = NewTextureName();
    }
    // New pixels under this name, reloaded or a freed name given again.
    ForgetSpriteOutline(static_cast<int32_t>(id));
    ForgetRamp(static_cast<int32_t>(id));
    glBindTexture(GL_TEXTURE_2D, id);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    SetFilters(TextureFilter);
    // Rows are tightly packed; GL's default 4-byte row alignment would skew
    // RGB pictures whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool rgba = format == GL_RGBA;
    const size_t bytes = size_t{width} * height * (rgba ? 4u : 3u);
    const bool powerOfTwo = (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
    if (powerOfTwo || bytes == 0) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, rgba ? GL_RGBA : 3, width, height, rgba ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                          pixels);
        return id;
    }
    // GLU's scaling to a power of two reads a little past the last row (seen
    // with valgrind): give it a zeroed row more, so the picture cannot depend
    // on whatever lies behind the buffer.
    std::vector<uint8_t> padded(bytes + size_t{width} * 4u, 0);
    std::copy_n(pixels, bytes, padded.begin());
    gluBuild2DMipmaps(GL_TEXTURE_2D, rgba ? GL_RGBA : 3, width, height, rgba ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                      padded.data());
    return id;
}

void LoadTextureFile(const std::string& fileName, int32_t& textureId)
{
    const std::string extension = UpperTail(fileName, 4);
    if (extension == ".BMP") {
        (void)LoadBMPTexture(fileName, textureId);
    } else if (extension == ".JPG" || UpperTail(fileName, 5) == ".JPEG") {
        (void)LoadJPGTexture(fileName, textureId);
    } else if (extension == ".TGA") {
        (void)LoadTGATexture(fileName, textureId);
    } else if (extension == ".PNG") {
        (void)LoadPNGTexture(fileName, textureId);
    } else if (!fileName.empty()) {
        // An empty name is a picture the script did not ask for (no
        // LOADINGSCREEN); anything else was meant to show something.
        (void)Report({kTextureCaption, "Couldn't load \"" + fileName +
                                           "\": not a picture format the demo reads (.bmp, .jpg, .jpeg, .png, "
                                           ".tga)"});
    }
}

bool LoadPNGTexture(const std::string& fileName, int32_t& textureId)
{
    return WithinMemory(PNGDecodeFailure(fileName, kOutOfMemory), [&] {
        const auto bytes = ReadFileBytes(fileName);
        if (!bytes) {
            return Report(PNGDecodeFailure(fileName, CannotOpen(fileName)));
        }
        return UploadDecoded(DecodePNG(*bytes, fileName), textureId);
    });
}

bool LoadBMPTexture(const std::string& fileName, int32_t& textureId)
{
    return WithinMemory(BMPDataFailure(fileName, kOutOfMemory), [&] {
        const auto bytes = ReadFileBytes(fileName);
        if (!bytes) {
            return Report({kBMPCaption, "Error opening " + fileName + " (" + UnreadableReason(fileName) + ")"});
        }
        return UploadDecoded(DecodeBMP(*bytes, fileName), textureId);
    });
}

bool LoadJPGTexture(const std::string& fileName, int32_t& textureId)
{
    return WithinMemory(JPGFailure(fileName, kOutOfMemory), [&] {
        const auto bytes = ReadFileBytes(fileName);
        if (!bytes) {
            return Report(JPGFailure(fileName, CannotOpen(fileName)));
        }
        return UploadDecoded(DecodeJPG(*bytes, fileName), textureId);
    });
}

bool LoadJPGAlphaTexture(const std::string& colourFileName, const std::string& alphaFileName, int32_t& textureId)
{
    return WithinMemory(JPGFailure(colourFileName, kOutOfMemory), [&] {
        const auto colourBytes = ReadFileBytes(colourFileName);
        if (!colourBytes) {
            return Report(JPGFailure(colourFileName, CannotOpen(colourFileName)));
        }
        const auto alphaBytes = ReadFileBytes(alphaFileName);
        if (!alphaBytes) {
            // The colour file's own failure comes first, whichever way it fails.
            const TDecodeResult colour = DecodeJPG(*colourBytes, colourFileName);
            return Report(colour.Ok() ? JPGFailure(alphaFileName, CannotOpen(alphaFileName)) : colour.failure);
        }
        return UploadDecoded(DecodeJPGAlpha(*colourBytes, colourFileName, *alphaBytes, alphaFileName), textureId);
    });
}

bool LoadTGATexture(const std::string& fileName, int32_t& textureId)
{
    if (!FileExists(fileName)) {
        return Report({kTGANotFoundCaption, "File not found  - " + fileName});
    }
    return WithinMemory(TGAReadFailure(fileName, kOutOfMemory), [&] {
        const auto bytes = ReadFileBytes(fileName);
        if (!bytes) {
            return Report(TGAReadFailure(fileName, CannotOpen(fileName)));
        }
        return UploadDecoded(DecodeTGA(*bytes, fileName), textureId);
    });
}

bool ReloadTextureFile(const std::string& fileName, int32_t textureId)
{
    if (textureId <= 0) {
        return false;
    }
    g_reloadTarget = static_cast<GLuint>(textureId);
    int32_t loaded = -1;  // stays so when the loader refuses the file
    try {
        LoadTextureFile(fileName, loaded);
    } catch (...) {
        g_reloadTarget = 0;
        throw;
    }
    g_reloadTarget = 0;
    return loaded == textureId;
}
