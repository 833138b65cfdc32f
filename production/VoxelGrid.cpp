/*
 * Keeps a dense array of solid flags for nx·ny·nz cells and turns it into a quad mesh. Fill and
 * Set write the flags, and Surface reads them back through SolidOr, which chooses what cells
 * beyond the edge count as. Every solid cell gives one quad for each side whose neighbour reads as
 * empty. The quads are welded only once all of them have been added.
 */
#include "production/VoxelGrid.h"

#include "production/Shapes.h"

#include <array>
#include <cstddef>

// All cells start empty. The size is computed in size_t, so large grids do not overflow int.
TVoxelGrid::TVoxelGrid(int nx, int ny, int nz, const Vec3& origin, float cellSize)
    : nx_(nx),
      ny_(ny),
      nz_(nz),
      origin_(origin),
      cellSize_(cellSize),
      cells_(static_cast<size_t>(nx) * static_cast<size_t>(ny) * static_cast<size_t>(nz), false)
{
}

void TVoxelGrid::Fill(const Vec3& low, const Vec3& high, bool solid)
{
    // Every cell of the grid is tested, whatever the size of the box.
    for (int k = 0; k < nz_; ++k) {
        for (int j = 0; j < ny_; ++j) {
            for (int i = 0; i < nx_; ++i) {
                const Vec3 c = Corner(i, j, k);
                const float h = cellSize_ * 0.5f;
                // The test is strict, so a centre lying exactly on a face of the box is left out.
                // With cellSize 10, origin 0 and a box from 0 to 20, the cells with centres at 5
                // and 15 are filled and the one at 25 is not.
                const bool inside = c.x + h > low.x && c.x + h < high.x && c.y + h > low.y && c.y + h < high.y &&
                                    c.z + h > low.z && c.z + h < high.z;
                if (inside) {
                    Set(i, j, k, solid);
                }
            }
        }
    }
}

void TVoxelGrid::Set(int i, int j, int k, bool solid)
{
    // i varies fastest, then j, then k; the indices must lie inside the grid.
    cells_[(static_cast<size_t>(k) * static_cast<size_t>(ny_) + static_cast<size_t>(j)) * static_cast<size_t>(nx_) +
           static_cast<size_t>(i)] = solid;
}

bool TVoxelGrid::Solid(int i, int j, int k) const
{
    return SolidOr(i, j, k, false);
}

bool TVoxelGrid::SolidOr(int i, int j, int k, bool outside) const
{
    // This is the only bounds check: any index outside the grid gets the caller's answer.
    if (i < 0 || j < 0 || k < 0 || i >= nx_ || j >= ny_ || k >= nz_) {
        return outside;
    }
    return cells_[(static_cast<size_t>(k) * static_cast<size_t>(ny_) + static_cast<size_t>(j)) *
                      static_cast<size_t>(nx_) +
                  static_cast<size_t>(i)];
}

Vec3 TVoxelGrid::Corner(int i, int j, int k) const
{
    return {origin_.x + cellSize_ * static_cast<float>(i), origin_.y + cellSize_ * static_cast<float>(j),
            origin_.z + cellSize_ * static_cast<float>(k)};
}

TMeshBuilder TVoxelGrid::Surface(bool outsideSolid) const
{
    struct TSide {
        int di, dj, dk;
        // Each entry gives the neighbour offset, then the cell corner the quad starts at, then its
        // two edges in cell steps. For +x the edges are u = (0,0,−1) and v = (0,1,0), and u × v
        // points along +x, towards that neighbour.
        std::array<int, 3> origin;  // corner offset of the quad's first vertex
        std::array<int, 3> u;
        std::array<int, 3> v;
    };
    // The same side layouts as MakeBox, in cell steps.
    static const std::array<TSide, 6> sides = {{
        {1, 0, 0, {1, 0, 1}, {0, 0, -1}, {0, 1, 0}},
        {-1, 0, 0, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {0, 1, 0, {0, 1, 1}, {1, 0, 0}, {0, 0, -1}},
        {0, -1, 0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {0, 0, 1, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {0, 0, -1, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
    }};
    TMeshBuilder mesh;
    for (int k = 0; k < nz_; ++k) {
        for (int j = 0; j < ny_; ++j) {
            for (int i = 0; i < nx_; ++i) {
                if (!Solid(i, j, k)) {
                    continue;
                }
                for (const TSide& s : sides) {
                    // A single solid cell gives 6 quads with outsideSolid false and 0 with it
                    // true, since every neighbour then lies outside the grid.
                    if (SolidOr(i + s.di, j + s.dj, k + s.dk, outsideSolid)) {
                        continue;
                    }
                    const Vec3 o = Corner(i + s.origin[0], j + s.origin[1], k + s.origin[2]);
                    const Vec3 u{cellSize_ * static_cast<float>(s.u[0]), cellSize_ * static_cast<float>(s.u[1]),
                                 cellSize_ * static_cast<float>(s.u[2])};
                    const Vec3 v{cellSize_ * static_cast<float>(s.v[0]), cellSize_ * static_cast<float>(s.v[1]),
                                 cellSize_ * static_cast<float>(s.v[2])};
                    mesh.Append(MakePanel(o, u, v, 1));
                }
            }
        }
    }
    // Weld runs once, after every quad is in, so corners that come from neighbouring cells can be
    // joined.
    mesh.Weld();
    return mesh;
}
