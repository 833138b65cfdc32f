// Sampler objects are past GL 1.1.
#include "platform/GLFunctions.h"

#include "gl/BaseLevelSampling.h"

#include "gl/DrawShortcuts.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {
// The one sampler object: made on the first Begin and reused by every later one.
GLuint g_sampler = 0;

// Only these four minifying filters read levels below the base; GL_NEAREST and GL_LINEAR already
// sample level 0 alone.
bool Mipmapped(GLint filter)
{
    return filter == GL_NEAREST_MIPMAP_NEAREST || filter == GL_LINEAR_MIPMAP_NEAREST ||
           filter == GL_NEAREST_MIPMAP_LINEAR || filter == GL_LINEAR_MIPMAP_LINEAR;
}

// Sampler objects came with GL 3.3; without them the texture's own filter
// stays in use.
bool SamplersAvailable()
{
    // Worked out once per process: "4.6 ..." gives true, "3.2" gives false, and an unreadable
    // string gives false.
    static const bool available = [] {
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        int major = 0;
        int minor = 0;
        if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2) {
            return false;
        }
        return major > 3 || (major == 3 && minor >= 3);
    }();
    return available;
}

GLuint ActiveUnit()
{
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    // GL reports the unit as GL_TEXTURE0 + n, but glBindSampler takes n, so GL_TEXTURE2 becomes 2.
    return static_cast<GLuint>(unit - GL_TEXTURE0);
}
}  // namespace

bool BeginBaseLevelSampling()
{
    if (!DrawShortcuts().baseLevelWhenMagnified || !SamplersAvailable()) {
        return false;
    }
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    // A texture that is not mipmapped reads only its base level already, so there is nothing to
    // switch.
    if (!Mipmapped(filter)) {
        return false;
    }
    if (g_sampler == 0 || !glIsSampler(g_sampler)) {  // none yet, or made in an earlier context
        glGenSamplers(1, &g_sampler);
    }
    // A bound sampler replaces all of the texture's sampling state, so the texture's own
    // magnifying filter and wrapping are copied over to draw as before.
    for (const GLenum parameter : {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        glSamplerParameteri(g_sampler, parameter, value);
    }
    glSamplerParameteri(g_sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindSampler(ActiveUnit(), g_sampler);
    return true;
}

void EndBaseLevelSampling()
{
    // Unbinding on the same unit as Begin brings back the texture's own parameters.
    glBindSampler(ActiveUnit(), 0);
}

bool DrawnAtLeastTexelSize(float width, float height, float uRange, float vRange)
{
    GLfloat projection[16] = {};
    GLfloat modelView[16] = {};
    GLint viewport[4] = {};
    GLint texelsWide = 0;
    GLint texelsHigh = 0;
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texelsWide);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texelsHigh);
    // Orthographic, and no turn in either matrix: the rectangle's pixels
    // are its units scaled along each axis.
    const bool orthographic = projection[3] == 0.0f && projection[7] == 0.0f && projection[11] == 0.0f &&
                              projection[1] == 0.0f && projection[4] == 0.0f;
    // The off-diagonal x/y terms and the projective row must be zero.
    const bool unturned = modelView[1] == 0.0f && modelView[4] == 0.0f && modelView[3] == 0.0f && modelView[7] == 0.0f;
    // A texture with no level-0 image reports zero texels and gives false.
    if (!orthographic || !unturned || texelsWide <= 0 || texelsHigh <= 0) {
        return false;
    }
    // Clip space spans 2 across the viewport: with 2 units, scale 1, projection[0] = 2/640 and a
    // 640-pixel viewport this gives 2 pixels, enough for a 2-texel texture with uRange 1.
    const float pixelsWide = std::fabs(width * modelView[0] * projection[0]) * 0.5f * static_cast<float>(viewport[2]);
    const float pixelsHigh = std::fabs(height * modelView[5] * projection[5]) * 0.5f * static_cast<float>(viewport[3]);
    return pixelsWide >= std::fabs(uRange) * static_cast<float>(texelsWide) &&
           pixelsHigh >= std::fabs(vRange) * static_cast<float>(texelsHigh);
}
