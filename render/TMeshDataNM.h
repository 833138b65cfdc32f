#pragma once
// A mesh with normals and its own Material, the unit the 3DS loader and the
// brushes hand around. Owned by its brush or effect; the material lives and
// dies with the mesh. Drawing needs a current GL context on the main thread.
#include "render/Material.h"
#include "render/TMeshDataN.h"

class TMeshDataNM : public TMeshDataN {
public:
    // Applies the material, then draws as TMeshDataN does. (DrawArrays does
    // not apply it: the caller sets the state.)
    void Draw() const override;

    // Takes the source's positions, normals, texcoords and faces; the
    // material and the name stay this mesh's own.
    void CopyFrom(const TMeshDataN& source);

    Material material;
};
