/*
 * Draws camera-facing textured quads in immediate-mode GL. Corner offsets are built from the right
 * and up axes read out of the current model-view matrix; each centre is shifted by them and
 * emitted with its texture coordinates. DrawBillboard does one quad on its own. BeginBillboards
 * stores the offsets in shared state and opens a GL_QUADS block, BillboardAt calls fill it, and
 * EndBillboards closes it, so the three must come in that order.
 */
#include "platform/Billboards.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>

namespace {
// Offsets of the current batch, corner order (0,0), (1,0), (1,1), (0,1).
std::array<Vec3, 4> g_corners{};

constexpr float CornerU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
constexpr float CornerV[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// Size 2 with right (1,0,0) and up (0,1,0) gives corners (-2,-2,0), (2,-2,0), (2,2,0), (-2,2,0),
// the same order as CornerU and CornerV.
std::array<Vec3, 4> CornerOffsets(float size)
{
    Vec3 up;
    Vec3 right;
    CameraAxes(up, right);
    std::array<Vec3, 4> corners{};
    const float sx[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    const float sy[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        corners[i] = {size * (sx[i] * right.x + sy[i] * up.x), size * (sx[i] * right.y + sy[i] * up.y),
                      size * (sx[i] * right.z + sy[i] * up.z)};
    }
    return corners;
}

void EmitCorners(const Vec3& centre, const std::array<Vec3, 4>& corners)
{
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(CornerU[i], CornerV[i]);
        glVertex3f(centre.x + corners[i].x, centre.y + corners[i].y, centre.z + corners[i].z);
    }
}
}  // namespace

void CameraAxes(Vec3& up, Vec3& right)
{
    GLfloat m[16] = {};
    // GL returns the matrix column-major, so indices 0, 4 and 8 walk along its first row.
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    right = {m[0], m[4], m[8]};
    up = {m[1], m[5], m[9]};
}

void DrawBillboard(const Vec3& centre, float size)
{
    const std::array<Vec3, 4> corners = CornerOffsets(size);
    glBegin(GL_QUADS);
    EmitCorners(centre, corners);
    glEnd();
}

void BeginBillboards(float size)
{
    g_corners = CornerOffsets(size);
    glBegin(GL_QUADS);
}

void BillboardAt(const Vec3& centre)
{
    EmitCorners(centre, g_corners);
}

void EndBillboards()
{
    glEnd();
}

void LookAt(const Vec3& eye, const Vec3& centre, const Vec3& up)
{
    gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);
}
