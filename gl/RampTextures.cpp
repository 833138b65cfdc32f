// First: the texture base and max levels are past GL 1.1.
#include "platform/GLFunctions.h"

#include "gl/RampTextures.h"

#include "gl/DrawShortcuts.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Texture name to its 1D copy; 0 for a picture that is no ramp.
std::map<int32_t, GLuint>& Copies()
{
    // A function-local static built on first use; entries of 0 are kept too, so a texture found to
    // be no ramp is read back only once.
    static std::map<int32_t, GLuint> copies;
    return copies;
}

// Copies filtering, wrap along s, the level range, the LOD settings and the border colour from the
// bound 2D texture to the bound 1D one, so the copy samples as the picture did.
void CopyParameters()
{
    for (const GLenum name : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_BASE_LEVEL,
                              GL_TEXTURE_MAX_LEVEL}) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        glTexParameteri(GL_TEXTURE_1D, name, value);
    }
    for (const GLenum name : {GL_TEXTURE_MIN_LOD, GL_TEXTURE_MAX_LOD, GL_TEXTURE_LOD_BIAS}) {
        GLfloat value = 0.0f;
        glGetTexParameterfv(GL_TEXTURE_2D, name, &value);
        glTexParameterf(GL_TEXTURE_1D, name, value);
    }
    GLfloat border[4] = {};
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameterfv(GL_TEXTURE_1D, GL_TEXTURE_BORDER_COLOR, border);
}

// The first row of every level of the bound 2D texture, or nothing when a
// level's rows differ, or the levels are not those of a 1D chain (a picture
// taller than wide keeps halving its height after its width is 1).
std::vector<std::vector<uint8_t>> RampRows()
{
    std::vector<std::vector<uint8_t>> rows;
    GLint width0 = 0;
    GLint height0 = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width0);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height0);
    // An empty level 0, or a picture taller than wide, is refused at once.
    if (width0 <= 0 || height0 <= 0 || height0 > width0) {
        return {};
    }
    std::vector<uint8_t> pixels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (GLint level = 0;; ++level) {
        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        // A level with no image reports a size of 0 and ends the chain; the rows gathered so far
        // are the result.
        if (width <= 0 || height <= 0) {
            return rows;
        }
        // Each level must have the width a full mip chain gives: for 256 x 4, levels 0..8 are 256,
        // 128, …, 1 wide, so level 3 must be 32.
        if (width != std::max(1, width0 >> level)) {
            return {};
        }
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        pixels.resize(rowBytes * static_cast<size_t>(height));
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Every row is compared with row 0; a single differing byte makes the picture no ramp and
        // drops every level gathered so far.
        for (GLint y = 1; y < height; ++y) {
            if (!std::equal(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes),
                            pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<size_t>(y)))) {
                return {};
            }
        }
        rows.emplace_back(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes));
    }
}

// Reads the picture back through GL_TEXTURE_2D and builds a 1D texture of the same internal
// format, level by level. Both bindings are restored afterwards; 0 is returned, and nothing is
// created, when RampRows is empty.
GLuint MakeCopy(int32_t textureId)
{
    GLint bound2D = 0;
    GLint bound1D = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound2D);
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound1D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureId));
    const std::vector<std::vector<uint8_t>> rows = RampRows();
    GLuint copy = 0;
    if (!rows.empty()) {
        GLint internalFormat = GL_RGBA;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
        glGenTextures(1, &copy);
        glBindTexture(GL_TEXTURE_1D, copy);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (size_t level = 0; level < rows.size(); ++level) {
            // Each level's width is its row length divided by the 4 RGBA bytes per texel.
            glTexImage1D(GL_TEXTURE_1D, static_cast<GLint>(level), internalFormat,
                         static_cast<GLsizei>(rows[level].size() / 4), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         rows[level].data());
        }
        CopyParameters();
    }
    glBindTexture(GL_TEXTURE_1D, static_cast<GLuint>(bound1D));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound2D));
    return copy;
}

}  // namespace

GLuint RampCopyOf(int32_t textureId)
{
    // Names of 0 or less are never looked up or cached.
    if (textureId <= 0) {
        return 0;
    }
    std::map<int32_t, GLuint>& copies = Copies();
    const auto known = copies.find(textureId);
    if (known != copies.end()) {
        return known->second;
    }
    return copies.emplace(textureId, MakeCopy(textureId)).first->second;
}

bool BeginRampSampling(int32_t textureId)
{
    // With the shortcut off no copy is made, so the map stays empty.
    if (!DrawShortcuts().oneDimensionalRamps) {
        return false;
    }
    const GLuint copy = RampCopyOf(textureId);
    if (copy == 0) {
        return false;
    }
    // Only the enables and the 1D binding change; the 2D binding stays, for EndRampSampling to
    // return to.
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_1D);
    glBindTexture(GL_TEXTURE_1D, copy);
    return true;
}

void EndRampSampling()
{
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
}

void ForgetRamp(int32_t textureId)
{
    std::map<int32_t, GLuint>& copies = Copies();
    const auto known = copies.find(textureId);
    if (known == copies.end()) {
        return;
    }
    // A 0 entry means no copy was made, so nothing is deleted, but the entry still goes and the
    // next request reads the new pixels.
    if (known->second != 0) {
        glDeleteTextures(1, &known->second);
    }
    copies.erase(known);
}

void ForgetRamps()
{
    // Entries are dropped without glDeleteTextures; the next request for any texture makes a fresh
    // copy.
    Copies().clear();
}
