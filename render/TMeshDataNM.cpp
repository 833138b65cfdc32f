/*
 * Draws a normal-carrying mesh under its own material and takes another mesh's geometry.
 */
#include "render/TMeshDataNM.h"

void TMeshDataNM::Draw() const
{
    material.Apply();
    TMeshDataN::Draw();
}

void TMeshDataNM::CopyFrom(const TMeshDataN& source)
{
    vertices = source.vertices;
    normals = source.normals;
    texcoords = source.texcoords;
    faces = source.faces;
}
