#pragma once
// A block of cubic cells, each solid or empty, turned into the surface
// between them: one quad per cell side that faces an empty cell, turned
// towards it. Solid blocks seen from outside and rooms seen from inside (the
// walls are the solid cells) come out of the same rule. Corners are shared,
// so the quads of one plane join without cracks and crease edges pair up.
#include "production/MeshBuilder.h"

#include <vector>

class TVoxelGrid {
public:
    // Cells [0, nx) x [0, ny) x [0, nz); cell (i, j, k) spans
    // origin + cellSize * (i..i+1, j..j+1, k..k+1). All cells start empty.
    TVoxelGrid(int nx, int ny, int nz, const Vec3& origin, float cellSize);

    // Sets every cell whose centre lies in the box.
    void Fill(const Vec3& low, const Vec3& high, bool solid);
    void Set(int i, int j, int k, bool solid);
    [[nodiscard]] bool Solid(int i, int j, int k) const;

    // Cells outside the grid count as solid when outsideSolid is set (rooms),
    // as empty otherwise (objects).
    [[nodiscard]] TMeshBuilder Surface(bool outsideSolid) const;

private:
    [[nodiscard]] bool SolidOr(int i, int j, int k, bool outside) const;
    [[nodiscard]] Vec3 Corner(int i, int j, int k) const;

    int nx_;
    int ny_;
    int nz_;
    Vec3 origin_;
    float cellSize_;
    std::vector<bool> cells_;
};
