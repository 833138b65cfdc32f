#pragma once
// Whole-mesh geometry that needs no GL: rotation and normals from borrowed
// positions. Load-time work on the main thread.
#include "render/TMeshDataN.h"

// RotateVec with the same angles applied to every position; normals are left alone.
void RotateMesh(TMeshData& mesh, const Vec3& angles);

// ComputeNormals with the corner positions taken from positions (indexed as
// the mesh's vertices) instead of the mesh's own. The normals are sized to
// the mesh's vertex count; a face with a corner that names no position, or
// no vertex, is left out rather than read out of bounds.
void ComputeNormalsFrom(TMeshDataN& mesh, const TVertexArray& positions);
