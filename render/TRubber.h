#pragma once
// A soft body: every vertex of a triangle mesh becomes a mass, every pair of
// vertices closer than 5 units is joined by a spring in each direction, and
// the masses fall under gravity onto a wavy height-field floor. Mass 0 is
// pinned: only its owner moves it. The body advances by one fixed step per
// call sequence, not by the frame time. Per frame the owner calls, in order:
// move mass 0, ApplyForce, ApplySprings, Integrate, CollideFloor,
// SyncVertices, then draws (DrawFloor in render/RubberDrawing.h).
//
// Owned by its effect for the whole run. Pure arithmetic, no GL; nothing
// here allocates after CreateMasses and CreateFloor.
#include "render/TMeshData.h"

#include <cstdint>
#include <string>
#include <vector>

struct TMass {
    Vec3 position;
    Vec3 velocity;
    float mass = 0.0f;
    bool fixed = false;  // never moved by Integrate
};

struct TSpring {
    int32_t a = 0;  // the mass the spring acts on
    int32_t b = 0;  // the other end
    float restLength = 0.0f;
};

// Joining distance of the springs.
inline constexpr float kSpringReach = 5.0f;

// A spring (i, j, distance) for every ordered pair of distinct positions
// closer than reach, ordered by i, then j: each close pair twice. Coincident
// positions get none, as their rest length 0 would give an undefined pull.
// A grid of reach-sized cells finds the pairs without comparing them all.
[[nodiscard]] std::vector<TSpring> CloseSprings(const TVertexArray& positions, float reach);

class TRubber {
public:
    // Mesh meshIndex of the 3DS file, welded: its positions and faces. A
    // file with fewer meshes gives an empty body. The reader's errors come
    // out as they are.
    void LoadMesh(const std::string& fileName, int32_t meshIndex);
    // The positions and faces of a mesh as they are (no welding).
    void TakeMesh(const TMeshData& mesh);
    // A free mass per vertex (mass 0 fixed) and the springs between them.
    void CreateMasses(float massValue);
    // The height field: rows along x, cols along z.
    void CreateFloor(int32_t rows, int32_t cols);

    // A per-frame impulse: velocity += f / mass on every mass.
    void ApplyForce(const Vec3& f);
    // Each spring pushes or pulls its mass a along the spring, in list order.
    void ApplySprings(float k);
    // Moves the free masses by their velocity and damps it.
    void Integrate(float step);
    // Lifts masses that sank below the floor onto it, bouncing the falling ones.
    void CollideFloor(float cellSize);
    // vertices from the masses, then area-weighted normals.
    void SyncVertices();

    [[nodiscard]] int32_t FloorRows() const { return rows_; }
    [[nodiscard]] int32_t FloorCols() const { return cols_; }
    [[nodiscard]] float FloorHeight(int32_t i, int32_t j) const { return floorHeights[Cell(i, j)]; }
    [[nodiscard]] const Vec3& FloorNormal(int32_t i, int32_t j) const { return floorNormals[Cell(i, j)]; }

    std::vector<TMass> masses;
    std::vector<TSpring> springs;
    std::vector<TFace> faces;
    TVertexArray vertices;  // the positions handed to the renderer
    TVertexArray normals;
    std::vector<float> floorHeights;  // rows × cols, i along x outer, j along z inner
    TVertexArray floorNormals;        // same layout; the border keeps (0, 0, 0)

private:
    [[nodiscard]] size_t Cell(int32_t i, int32_t j) const
    {
        return static_cast<size_t>(i) * static_cast<size_t>(cols_) + static_cast<size_t>(j);
    }
    // The floor's slope normal at (i, j); neighbours past the far edge are
    // read at the edge instead.
    [[nodiscard]] Vec3 SlopeNormal(int32_t i, int32_t j) const;
    void BounceOffFloor(TMass& mass, int32_t i, int32_t j) const;

    int32_t rows_ = 0;
    int32_t cols_ = 0;
};
