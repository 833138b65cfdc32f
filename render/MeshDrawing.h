#pragma once
// Drawing passes over whole meshes used by the cel-shading techniques. Each
// needs a current GL context on the main thread and leaves the state it
// describes behind.
#include "render/TMeshDataN.h"

// The silhouette pass: back faces as lines of the given width, drawn over
// the filled mesh (GL_LEQUAL), with the mesh's DrawArrays. Leaves culling
// off, back faces filled, depth test GL_LESS and the line width set.
void DrawOutline(const TMeshData& mesh, float width);

// One triangle per face lit with its first corner's normal only; texcoords
// per corner.
void DrawFlat(const TMeshDataN& mesh);
