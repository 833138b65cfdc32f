/*
 * Sets up fog and one fixed-function light. The GL light that the helpers address is kept here
 * (GL_LIGHT0 until SelectLight changes it), together with a four-float position whose w stays 1,
 * so the light is always positional.
 */
#include "gl/Lights.h"

namespace {
GLenum g_light = GL_LIGHT0;
// Only x, y and z are overwritten; the starting value reaches GL only through SetLightPosition.
GLfloat g_position[4] = {0.0f, 25.0f, 0.0f, 1.0f};
}  // namespace

void EnableFog()
{
    glEnable(GL_FOG);
}

// Fog is switched on even when mode is out of range. GL reads density only in the exponential
// modes and start and end only in linear mode.
void SetupFog(const TColor4& colour, int mode, float density, float start, float end)
{
    glEnable(GL_FOG);
    constexpr GLint Modes[] = {GL_LINEAR, GL_EXP, GL_EXP2};
    if (mode >= 0 && mode <= 2) {
        glFogi(GL_FOG_MODE, Modes[mode]);
    }
    const GLfloat rgba[4] = {colour.r, colour.g, colour.b, colour.a};
    glFogfv(GL_FOG_COLOR, rgba);
    glFogf(GL_FOG_DENSITY, density);
    glHint(GL_FOG_HINT, GL_DONT_CARE);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
}

void SelectLight(GLenum light)
{
    g_light = light;
}

void SetLightPosition(const Vec3& position)
{
    g_position[0] = position.x;
    g_position[1] = position.y;
    g_position[2] = position.z;
    // GL transforms the position by the model-view matrix current at this call, so set the camera
    // first for world coordinates.
    glLightfv(g_light, GL_POSITION, g_position);
}

void SetLightColors(const TColor4& ambient, const TColor4& diffuse)
{
    const GLfloat a[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
    const GLfloat d[4] = {diffuse.r, diffuse.g, diffuse.b, diffuse.a};
    glLightfv(g_light, GL_AMBIENT, a);
    glLightfv(g_light, GL_DIFFUSE, d);
}

void EnableLight()
{
    glEnable(g_light);
}

// Enables whichever light is selected, not necessarily GL_LIGHT0, with full white ambient.
void DefaultLight()
{
    EnableLight();
    SetLightPosition({10.0f, 10.0f, 10.0f});
    SetLightColors({1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.5f});
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
}
