/*
 * Turns a Material's fields into fixed-function GL state. Apply picks the plain-colour or texture
 * branch, and both branches begin with ResetMaterialState before setting their own state.
 */
#include "render/Material.h"

#include "gl/EGL2Materials.h"

#include <GL/gl.h>

void Material::Apply() const
{
    if (kind == kPlainColor) {
        ApplyPlainColor();
    } else if (kind == kTexture) {
        ApplyTexture();
    }
}

void Material::ApplyPlainColor() const
{
    ResetMaterialState();
    glColor4fv(color.data());
    if (!blend) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    // With blending on, blendColor replaces color as the current colour, and the blend is
    // additive.
    glColor4fv(blendColor.data());
    glBlendFunc(GL_ONE, GL_ONE);
}

void Material::ApplyTexture() const
{
    ResetMaterialState();
    UseTexture(textureId);
    if (texGen) {
        EnableTexGen();
    }
    if (!blend) {
        // Unlike the plain branch, this one leaves GL_BLEND untouched when blending is off.
        return;
    }
    glColor4fv(blendColor.data());
    if (alphaBlend) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glBlendFunc(GL_SRC_COLOR, GL_DST_COLOR);
    }
    glEnable(GL_BLEND);
}
