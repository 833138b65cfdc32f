/*
 * Draws 2D overlays over the 3D scene. BeginOrtho swaps in a window-pixel orthographic projection,
 * origin bottom-left, with an identity model-view. EndOrtho then loads a fixed perspective instead
 * of the previous projection. Each fill or texture helper sets its own lighting, depth, texture
 * and blend state, and all of them draw through Quad.
 */
#include "gl/Overlay2D.h"

#include "gl/BaseLevelSampling.h"
#include "gl/DrawShortcuts.h"
#include "gl/EGL2Materials.h"
#include "platform/Window.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {
// Texture coordinates run from t0 to t1 on both axes. Because && short-circuits,
// BeginBaseLevelSampling is tried only for a textured quad whose size DrawnAtLeastTexelSize
// accepts, and its true result is what pairs it with EndBaseLevelSampling.
void Quad(float x, float y, float width, float height, float t0, float t1)
{
    const bool baseLevel = glIsEnabled(GL_TEXTURE_2D) && DrawnAtLeastTexelSize(width, height, t1 - t0, t1 - t0) &&
                           BeginBaseLevelSampling();
    glBegin(GL_QUADS);
    glTexCoord2f(t0, t0);
    glVertex3f(x, y, 0.0f);
    glTexCoord2f(t1, t0);
    glVertex3f(x + width, y, 0.0f);
    glTexCoord2f(t1, t1);
    glVertex3f(x + width, y + height, 0.0f);
    glTexCoord2f(t0, t1);
    glVertex3f(x, y + height, 0.0f);
    glEnd();
    if (baseLevel) {
        EndBaseLevelSampling();
    }
}
}  // namespace

// Pushes whatever matrix mode is current and moves one unit back, so z = 0 lies in front of the
// eye; EndOverlay must follow to pop it.
void BeginOverlay()
{
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -1.0f);
}

void EndOverlay()
{
    glPopMatrix();
}

// Near -1 and far 100 keep vertices at z = 0 inside the clip volume.
void BeginOrtho()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, CurrentWindow.width, 0.0, CurrentWindow.height, -1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Always a 45-degree, 4:3 perspective out to FarPlane: a projection set before BeginOrtho is lost.
void EndOrtho()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 4.0 / 3.0, 1.0, FarPlane);
    glMatrixMode(GL_MODELVIEW);
}

// Blend gives colour times alpha plus the old pixel times one minus alpha, e.g. alpha 0.25 keeps
// 75 percent. glPopAttrib undoes the enables that follow, but the projection from EndOrtho
// remains.
void FillRect(const TColor4& colour, float x, float y, float width, float height)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    BeginOrtho();
    glColor4f(colour.r, colour.g, colour.b, colour.a);
    // With no alpha the blend keeps every pixel as it was (and the depth
    // test is off, so nothing is written): a flash at rest, most frames.
    // The projection left behind is the same either way.
    const bool empty = colour.a <= 0.0f && DrawShortcuts().skipEmptyFills && !glIsEnabled(GL_STENCIL_TEST) &&
                       !glIsEnabled(GL_COLOR_LOGIC_OP);
    if (!empty) {
        Quad(x, y, width, height, 0.0f, 1.0f);
    }
    EndOrtho();
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glPopAttrib();
}

// Must be paired with EndAlphaTexturedOverlay, which leaves texturing on and the texture bound.
void BeginAlphaTexturedOverlay(int32_t texture)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    BeginOrtho();
}

void EndAlphaTexturedOverlay()
{
    EndOrtho();
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);
    SetDefaultMaterial();
}

void DrawTexture(int32_t texture, float x, float y, float width, float height)
{
    BeginAlphaTexturedOverlay(texture);
    // The inset keeps linear filtering from wrapping the far edge in.
    Quad(x, y, width, height, 0.0001f, 0.9999f);
    EndAlphaTexturedOverlay();
}

// Adds the texel, tinted by colour, times the colour's alpha to what is there; alpha 0.5 adds
// half.
void DrawTextureAdditive(int32_t texture, const TColor4& colour, float x, float y, float width, float height)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glColor4f(colour.r, colour.g, colour.b, colour.a);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    BeginOrtho();
    Quad(x, y, width, height, 0.0f, 1.0f);
    EndOrtho();
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

// Takes height before width. Leaves lighting and depth test off and does not touch texturing or
// blending.
void DrawQuad(float x, float y, float height, float width)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    BeginOrtho();
    Quad(x, y, width, height, 0.0f, 1.0f);
    EndOrtho();
}
