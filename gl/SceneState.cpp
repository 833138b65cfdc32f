/*
 * Enables blending with one of three blend functions, or clears colour and depth and resets the
 * model-view matrix; none of them restores earlier state.
 */
#include "gl/SceneState.h"

#include <GL/gl.h>

namespace {

void EnableBlend(GLenum source, GLenum destination)
{
    glEnable(GL_BLEND);
    glBlendFunc(source, destination);
}

}  // namespace

void BlendAdditive()
{
    EnableBlend(GL_ONE, GL_ONE);
}

void BlendAlphaAdditive()
{
    EnableBlend(GL_SRC_ALPHA, GL_ONE);
}

void BlendAlpha()
{
    EnableBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void ClearScene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
