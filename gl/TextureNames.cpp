#include "gl/TextureNames.h"

#include "gl/Billboards.h"
#include "gl/RampTextures.h"

#include <GL/gl.h>

namespace {
std::vector<uint32_t>& Made()
{
    static std::vector<uint32_t> made;
    return made;
}
}  // namespace

uint32_t NewTextureName()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    Made().push_back(name);
    return name;
}

std::vector<uint32_t> TakeNewTextureNames()
{
    std::vector<uint32_t> taken;
    taken.swap(Made());
    return taken;
}

void DeleteTextureNames(const std::vector<uint32_t>& names)
{
    for (const uint32_t name : names) {
        // GL gives a deleted name out again: nothing read from this picture
        // may stay attached to it.
        ForgetSpriteOutline(static_cast<int32_t>(name));
        ForgetRamp(static_cast<int32_t>(name));
        const GLuint glName = name;
        glDeleteTextures(1, &glName);
    }
}
