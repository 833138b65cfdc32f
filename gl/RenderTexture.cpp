/*
 * Creates square RGB textures that a scene is drawn into and copied into. The caller draws into an
 * n x n viewport set by SetRenderViewport, then CopyToTexture copies the bottom-left n x n block
 * of the frame buffer into a texture from CreateRenderTexture. MaxRenderTextureSide bounds n for
 * both calls.
 */
#include "gl/RenderTexture.h"

#include "gl/TextureNames.h"
#include "platform/Window.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

int32_t CreateRenderTexture(int n)
{
    // The name is noted by NewTextureName, so a rebuild can delete it with the rest.
    const GLuint name = NewTextureName();
    glBindTexture(GL_TEXTURE_2D, name);
    // A zero-filled buffer of n*n*3 bytes gives level 0 its storage; a non-positive n makes the
    // buffer empty.
    const std::vector<uint8_t> scratch(static_cast<size_t>(n > 0 ? n : 0) * static_cast<size_t>(n > 0 ? n : 0) * 3, 0);
    // RGB rows are n*3 bytes, which need not be a multiple of 4 (n = 5 gives 15), so unpacking
    // must not expect padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, n, n, 0, GL_RGB, GL_UNSIGNED_BYTE, scratch.data());
    // No mipmaps are made, so the minifying filter must not use them, or GL treats the texture as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return static_cast<int32_t>(name);
}

void SetRenderViewport(int n)
{
    glViewport(0, 0, n, n);
}

void CopyToTexture(int32_t texture, int n)
{
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    // Copies from window position (0,0) into level 0 at offset (0,0), so the texture must be at
    // least n x n.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, n, n);
    UseLayoutViewport();
}

int MaxRenderTextureSide()
{
    constexpr GLint Cap = 4096;
    GLint texture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // GL_MAX_VIEWPORT_DIMS gives a width and a height; e.g. a texture limit of 16384 with 16384 x
    // 16384 viewports still yields 4096.
    return static_cast<int>(std::min({Cap, texture, viewport[0], viewport[1]}));
}
