/*
 * Keeps the texture registry as a list built on first use. LoadTexture looks a name up before
 * loading and records the result, even a failure, while LoadAlphaTexture bypasses the registry.
 * The remaining routines put material, texturing, blending and texture-coordinate generation into
 * known states before drawing.
 */
#include "gl/EGL2Materials.h"

#include "gl/EGL2Textures.h"

#include <GL/gl.h>

namespace {

// A function-local static, so the list exists from its first use and lives for the rest of the
// run.
std::vector<TTexRegItem>& Registry()
{
    static std::vector<TTexRegItem> registry;
    return registry;
}

// Black ambient for UseColorMaterial: the light's ambient term adds nothing, and the diffuse
// colour alone gives the hue.
constexpr GLfloat kColorMaterialAmbient[4] = {0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

// A failed load leaves id at NoTexture and still registers it; FindTexture then answers NoTexture,
// so the next request loads again and appends one more entry.
int32_t LoadTexture(const std::string& fileName)
{
    int32_t id = FindTexture(fileName);
    if (id != NoTexture) {
        return id;
    }
    LoadTextureFile(fileName, id);
    RegisterTexture(fileName, id);
    return id;
}

// The loader's result is ignored because id stays NoTexture on failure; nothing is registered, so
// each call builds its own texture.
int32_t LoadAlphaTexture(const std::string& colourFileName, const std::string& alphaFileName)
{
    int32_t id = NoTexture;
    (void)LoadJPGAlphaTexture(colourFileName, alphaFileName, id);
    return id;
}

int32_t FindTexture(const std::string& fileName)
{
    int32_t id = NoTexture;
    for (const TTexRegItem& item : Registry()) {
        if (item.name == fileName) {
            id = item.id;  // no early exit: the last match wins
        }
    }
    return id;
}

void RegisterTexture(const std::string& fileName, int32_t id)
{
    Registry().push_back(TTexRegItem{fileName, id});
}

const std::vector<TTexRegItem>& TextureRegistry()
{
    return Registry();
}

void ForgetTextures()
{
    Registry().clear();
}

void ClearTextureRegistryForTests()
{
    Registry().clear();
}

void SetDefaultMaterial()
{
    constexpr GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    constexpr GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    constexpr GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glDisable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
}

void ResetMaterialState()
{
    DisableTexGen();
    // Colour material is switched on around the colour change so the material
    // tracks white too, then off again for the defaults.
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_COLOR_MATERIAL);
    SetDefaultMaterial();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

// Colour material stays off: lit faces take the colour from the diffuse material, and unlit
// drawing takes it from the current colour.
void UseColorMaterial(float r, float g, float b, float a)
{
    const GLfloat colour[4] = {r, g, b, a};
    DisableTexGen();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kColorMaterialAmbient);
    glColor4f(r, g, b, a);
}

// Under the modulate mode that CreateTexture sets, the white current colour leaves texels as
// stored when lighting is off.
void UseTexture(int32_t textureId)
{
    ResetMaterialState();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureId));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void EnableTexGen()
{
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

void DisableTexGen()
{
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}
