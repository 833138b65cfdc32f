#include "gl/Billboards.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "gl/BaseLevelSampling.h"
#include "gl/DrawShortcuts.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace {
// Offsets of the current batch, corner order (0,0), (1,0), (1,1), (0,1).
std::array<Vec3, 4> g_corners{};
// The current batch's outline (nullptr: whole quads) and its axes.
const TSpriteOutline* g_outline = nullptr;
Vec3 g_right{};
Vec3 g_up{};

constexpr float CornerU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
constexpr float CornerV[4] = {0.0f, 0.0f, 1.0f, 1.0f};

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

// The outline's point p on the sprite: the quad's own corner (-1,-1) sits at
// centre - size * (right + up) with texture coordinate (0, 0).
void EmitOutlinePoint(const Vec3& centre, float size, const TOutlinePoint& p)
{
    glTexCoord2f(0.5f * (p.x + 1.0f), 0.5f * (p.y + 1.0f));
    glVertex3f(centre.x + size * (p.x * g_right.x + p.y * g_up.x), centre.y + size * (p.x * g_right.y + p.y * g_up.y),
               centre.z + size * (p.x * g_right.z + p.y * g_up.z));
}

// What turns a half-size at eye depth z into pixels on the screen.
struct TScreenScale {
    GLfloat modelView[16] = {};
    float pixelsPerUnit = 0.0f;  // at depth 1 under a perspective
    bool perspective = true;
};
TScreenScale g_scale;

TScreenScale CurrentScreenScale()
{
    TScreenScale scale;
    GLfloat projection[16] = {};
    GLint viewport[4] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, scale.modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    scale.pixelsPerUnit = projection[5] * 0.5f * static_cast<float>(viewport[3]);
    scale.perspective = projection[11] != 0.0f;
    return scale;
}

// True when the sprite is drawn at least as large as its picture, so that
// only the base level is sampled and the outline's margin covers the filter.
bool DrawnFullSize(const Vec3& centre, float size, const TSpriteOutline& outline)
{
    const GLfloat* m = g_scale.modelView;
    const float depth = -(m[2] * centre.x + m[6] * centre.y + m[10] * centre.z + m[14]);
    if (g_scale.perspective && depth <= 0.0f) {
        return false;
    }
    const float halfPixels = size * g_scale.pixelsPerUnit / (g_scale.perspective ? depth : 1.0f);
    return 2.0f * halfPixels >= static_cast<float>(outline.Texels());
}

// The quad as two triangles, inside a GL_TRIANGLES batch.
void EmitQuadTriangles(const Vec3& centre, float size)
{
    static const TOutlinePoint quad[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (const int i : {0, 1, 2, 0, 2, 3}) {
        EmitOutlinePoint(centre, size, quad[i]);
    }
}

// Sprites of the batch drawn smaller than their picture, when the batch
// samples the base level only: they are drawn after it with the texture's own
// filter. Kept between batches so that its room is allocated once.
std::vector<Vec3> g_shrunk;
// True while the batch samples the bound texture's base level only.
bool g_sampleBaseLevel = false;

// Full-size sprites need no level below the base. The shrunk ones are put
// off to a second pass, which changes nothing where the sprites add or screen
// their whole colour: the order of such blends does not matter.
void SampleBaseLevelOnly()
{
    g_shrunk.clear();
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    g_sampleBaseLevel = source == GL_ONE && BeginBaseLevelSampling();
}

// The outline as a fan of triangles, inside a GL_TRIANGLES batch; the whole
// quad where the sprite is shrunk.
void EmitOutline(const Vec3& centre, float size, const TSpriteOutline& outline)
{
    if (!DrawnFullSize(centre, size, outline)) {
        if (g_sampleBaseLevel) {
            g_shrunk.push_back(centre);
        } else {
            EmitQuadTriangles(centre, size);
        }
        return;
    }
    const std::vector<TOutlinePoint>& corners = outline.Corners();
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        EmitOutlinePoint(centre, size, corners[0]);
        EmitOutlinePoint(centre, size, corners[i]);
        EmitOutlinePoint(centre, size, corners[i + 1]);
    }
}

// True when a black texel leaves the picture as it is under the current
// state: blending keeps the destination for a black source, nothing writes
// depth, and neither fog nor lighting adds colour of its own.
bool BlackAddsNothing()
{
    GLint destination = 0;
    GLint depthWrites = 0;
    GLint environment = 0;
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetIntegerv(GL_DEPTH_WRITEMASK, &depthWrites);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    GLfloat fog[4] = {};
    glGetFloatv(GL_FOG_COLOR, fog);
    const bool blackFog = !glIsEnabled(GL_FOG) || (fog[0] == 0.0f && fog[1] == 0.0f && fog[2] == 0.0f);
    return glIsEnabled(GL_BLEND) && (destination == GL_ONE || destination == GL_ONE_MINUS_SRC_COLOR) &&
           depthWrites == GL_FALSE && glIsEnabled(GL_TEXTURE_2D) && environment == GL_MODULATE && blackFog &&
           !glIsEnabled(GL_LIGHTING) && !glIsEnabled(GL_STENCIL_TEST) && !glIsEnabled(GL_TEXTURE_GEN_S) &&
           !glIsEnabled(GL_TEXTURE_GEN_T);
}

const TSpriteOutline* Trimming(const TSpriteOutline* outline)
{
    return outline && DrawShortcuts().trimSprites && BlackAddsNothing() ? outline : nullptr;
}

float g_size = 0.0f;
}  // namespace

void CameraAxes(Vec3& up, Vec3& right)
{
    GLfloat m[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    right = {m[0], m[4], m[8]};
    up = {m[1], m[5], m[9]};
}

void DrawBillboard(const Vec3& centre, float size, const TSpriteOutline* outline)
{
    BeginBillboards(size, outline);
    BillboardAt(centre);
    EndBillboards();
}

void BeginBillboards(float size, const TSpriteOutline* outline)
{
    g_outline = Trimming(outline);
    if (g_outline) {
        CameraAxes(g_up, g_right);
        g_scale = CurrentScreenScale();
        g_size = size;
        SampleBaseLevelOnly();
        glBegin(GL_TRIANGLES);
    } else {
        g_corners = CornerOffsets(size);
        glBegin(GL_QUADS);
    }
}

void BillboardAt(const Vec3& centre)
{
    if (g_outline) {
        EmitOutline(centre, g_size, *g_outline);
    } else {
        EmitCorners(centre, g_corners);
    }
}

void EndBillboards()
{
    glEnd();
    if (!g_outline || !g_sampleBaseLevel) {
        return;
    }
    EndBaseLevelSampling();
    g_sampleBaseLevel = false;
    if (g_shrunk.empty()) {
        return;
    }
    glBegin(GL_TRIANGLES);
    for (const Vec3& centre : g_shrunk) {
        EmitQuadTriangles(centre, g_size);
    }
    glEnd();
}

void LookAt(const Vec3& eye, const Vec3& centre, const Vec3& up)
{
    gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);
}

namespace {
std::map<int32_t, TSpriteOutline>& Outlines()
{
    static std::map<int32_t, TSpriteOutline> outlines;
    return outlines;
}
}  // namespace

void ForgetSpriteOutline(int32_t textureId)
{
    Outlines().erase(textureId);
}

void ForgetSpriteOutlines()
{
    Outlines().clear();
}

const TSpriteOutline& SpriteOutlineOf(int32_t textureId)
{
    std::map<int32_t, TSpriteOutline>& outlines = Outlines();
    const auto known = outlines.find(textureId);
    if (known != outlines.end()) {
        return known->second;
    }
    GLint width = 0;
    GLint height = 0;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureId));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> rgb(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 3);
    if (!rgb.empty()) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    // No picture (a failed load): the whole quad, as before.
    return outlines.emplace(textureId, TSpriteOutline::Of(rgb, width, height, 3)).first->second;
}
