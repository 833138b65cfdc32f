/*
 * Checks the fixed-function GL state set by Material::Apply, UseColorMaterial, SetDefaultMaterial
 * and UseTexture, under TextureGLTest. DirtyState switches on what these calls are expected to
 * switch off, so each check sees the call's own effect.
 */
#include "render/Material.h"

#include "tests/assets/TextureGLFixture.h"

#include <GL/gl.h>

#include <array>

namespace {

std::array<float, 4> CurrentColor()
{
    std::array<float, 4> rgba{};
    glGetFloatv(GL_CURRENT_COLOR, rgba.data());
    return rgba;
}

GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Leaves everything Apply is meant to reset switched on.
void DirtyState()
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
}

}  // namespace

using MaterialState = TextureGLTest;

TEST_F(MaterialState, NewMaterialDrawsUntexturedUnblendedInTransparentBlack)
{
    DirtyState();
    Material().Apply();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    // A new material expects every colour channel at zero, alpha included.
    EXPECT_EQ(CurrentColor(), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST_F(MaterialState, BlendedPlainColorIsAdditiveInTheBlendColour)
{
    Material material;
    material.blend = true;
    material.color = {1, 0, 0, 1};
    material.blendColor = {0.25f, 0.5f, 0.75f, 1};
    material.Apply();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(Integer(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE);
    // With blending on, the current colour is expected to be the blend colour, not the material's
    // red.
    EXPECT_EQ(CurrentColor(), material.blendColor);
}

TEST_F(MaterialState, TexturedMaterialBindsItsTextureWithGenerationAndAlphaBlend)
{
    const int32_t texture = LoadTexture(WriteTGA("skin.tga"));
    // Unbinding first means the binding check sees Apply's own bind.
    glBindTexture(GL_TEXTURE_2D, 0);
    Material material;
    material.kind = Material::kTexture;
    material.textureId = texture;
    material.texGen = true;
    material.blend = true;
    material.alphaBlend = true;
    material.blendColor = {1, 1, 1, 0.5f};
    material.Apply();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), texture);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(CurrentColor(), material.blendColor);
}

TEST_F(MaterialState, UnknownKindChangesNothing)
{
    DirtyState();
    Material material;
    // Kind 2 is expected to leave texturing and blending exactly as DirtyState left them.
    material.kind = 2;
    material.Apply();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(MaterialState, ColorMaterialSetsDiffuseAndBlackAmbient)
{
    DirtyState();
    UseColorMaterial(0.1f, 0.2f, 0.3f, 0.4f);
    std::array<float, 4> diffuse{};
    std::array<float, 4> ambient{};
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse.data());
    // Diffuse is read from the front face and ambient from the back, so both faces are expected to
    // be set.
    glGetMaterialfv(GL_BACK, GL_AMBIENT, ambient.data());
    EXPECT_EQ(diffuse, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(ambient, (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
}

TEST_F(MaterialState, DefaultMaterialIsGLsDefault)
{
    UseColorMaterial(1, 0, 0, 1);
    SetDefaultMaterial();
    std::array<float, 4> ambient{};
    std::array<float, 4> diffuse{};
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient.data());
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, diffuse.data());
    // These are GL's initial values: ambient 0.2 and diffuse 0.8, with alpha 1.
    EXPECT_EQ(ambient, (std::array<float, 4>{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(diffuse, (std::array<float, 4>{0.8f, 0.8f, 0.8f, 1}));
}

using TexturedDrawing = TextureGLTest;

TEST_F(TexturedDrawing, UseTextureDrawsTheLoadedPictureRightSideUp)
{
    const int32_t texture = LoadTexture(WriteJPG("bands.jpg"));  // red over blue
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    // The projection and modelview are identity, so the quad covers the whole viewport, with t = 1
    // along its top edge.
    UseTexture(texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    const auto top = ReadPixel(32, 56);
    const auto bottom = ReadPixel(32, 8);
    // The picture's red band is expected on top and blue below, which shows the picture is not
    // loaded upside down.
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 60);
    EXPECT_GT(bottom[2], 200);
    EXPECT_LT(bottom[0], 60);
}
