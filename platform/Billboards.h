#pragma once
// Camera-facing quads and the look-at camera. The camera axes are read from
// the current model-view matrix, so set the camera before drawing. GL
// context current, main thread.
#include "render/Types.h"

// Right = first row of the model-view rotation, up = second row.
void CameraAxes(Vec3& up, Vec3& right);

// One quad centred on centre, half-size `size` along the camera axes.
void DrawBillboard(const Vec3& centre, float size);

// A batch of quads of one size: the corner offsets are computed once.
void BeginBillboards(float size);
void BillboardAt(const Vec3& centre);
void EndBillboards();

// Standard look-at on the current matrix.
void LookAt(const Vec3& eye, const Vec3& centre, const Vec3& up);
