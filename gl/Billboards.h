#pragma once
// Camera-facing quads and the look-at camera. The camera axes are read from
// the current model-view matrix, so set the camera before drawing. GL
// context current, main thread.
#include "core/Types.h"
#include "gl/TSpriteOutline.h"

#include <cstdint>

// Right = first row of the model-view rotation, up = second row.
void CameraAxes(Vec3& up, Vec3& right);

// One quad centred on centre, half-size `size` along the camera axes. With
// an outline, only the lit part of the bound texture inside the quad is
// drawn: for additive sprites, whose black adds nothing (unless the
// trimming shortcut is switched off).
void DrawBillboard(const Vec3& centre, float size, const TSpriteOutline* outline = nullptr);

// A batch of quads of one size: the corner offsets are computed once.
void BeginBillboards(float size, const TSpriteOutline* outline = nullptr);
void BillboardAt(const Vec3& centre);
void EndBillboards();

// Standard look-at on the current matrix.
void LookAt(const Vec3& eye, const Vec3& centre, const Vec3& up);

// The outline of the lit part of a texture's picture (level 0 read back
// once, then kept for the run).
[[nodiscard]] const TSpriteOutline& SpriteOutlineOf(int32_t textureId);
// A new texture under this id: its outline is read again when asked for.
void ForgetSpriteOutline(int32_t textureId);
// A new GL context: no id read so far names the same texture in it.
void ForgetSpriteOutlines();
