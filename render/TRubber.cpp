/*
 * Builds and steps a mass-spring soft body: mesh positions become masses, pairs of positions
 * closer than a reach become springs, and a sine-wave height field is the floor. Masses, vertices
 * and normals share one index space, springs index masses and faces index vertices, so a mesh must
 * be taken before CreateMasses. The force and spring steps change velocities; Integrate and
 * CollideFloor move positions, and SyncVertices copies them into vertices and rebuilds normals.
 * Close pairs come from a hash grid of reach-sized cells.
 */
#include "render/TRubber.h"

#include "render/TEGLBrush.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

namespace {

struct TGridCell {
    int64_t x = 0, y = 0, z = 0;
    bool operator==(const TGridCell&) const = default;
};

struct TGridCellHash {
    size_t operator()(const TGridCell& c) const
    {
        uint64_t h = static_cast<uint64_t>(c.x);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(c.y);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(c.z);
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

using TGrid = std::unordered_map<TGridCell, std::vector<int32_t>, TGridCellHash>;

bool IsFinite(const Vec3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// In double, so two coordinates less than one cell apart never land two
// cells apart; far-out coordinates are clamped, which only crowds cells.
int64_t GridCoordinate(float value, float cellSize)
{
    constexpr double kLimit = 1e15;
    // Example with cellSize 5: 7 gives 1.4 and cell 1; -0.5 gives -0.1 and cell -1, as floor
    // rounds down. The clamp keeps the value well inside int64, so the conversion is defined.
    return static_cast<int64_t>(std::floor(std::clamp(static_cast<double>(value) / cellSize, -kLimit, kLimit)));
}

TGridCell CellOf(const Vec3& p, float cellSize)
{
    return {GridCoordinate(p.x, cellSize), GridCoordinate(p.y, cellSize), GridCoordinate(p.z, cellSize)};
}

TGrid BuildGrid(const TVertexArray& positions, float cellSize)
{
    TGrid grid;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (IsFinite(positions[i])) {
            grid[CellOf(positions[i], cellSize)].push_back(static_cast<int32_t>(i));
        }
    }
    return grid;
}

// The partners of position i closer than reach (and not on top of it), in
// ascending order.
void FindPartners(const TVertexArray& positions, const TGrid& grid, int32_t i, float reach,
                  std::vector<int32_t>& partners)
{
    partners.clear();
    const Vec3& p = positions[static_cast<size_t>(i)];
    const TGridCell centre = CellOf(p, reach);
    // Cells have edge reach, so a point closer than reach lies at most one cell away on each axis,
    // and these 27 cells hold every candidate.
    for (int64_t dx = -1; dx <= 1; ++dx) {
        for (int64_t dy = -1; dy <= 1; ++dy) {
            for (int64_t dz = -1; dz <= 1; ++dz) {
                const auto cell = grid.find({centre.x + dx, centre.y + dy, centre.z + dz});
                if (cell == grid.end()) {
                    continue;
                }
                for (const int32_t j : cell->second) {
                    const float d = Distance(p, positions[static_cast<size_t>(j)]);
                    if (j != i && d < reach && d > 0.0f) {
                        partners.push_back(j);
                    }
                }
            }
        }
    }
    std::sort(partners.begin(), partners.end());
}

}  // namespace

std::vector<TSpring> CloseSprings(const TVertexArray& positions, float reach)
{
    std::vector<TSpring> springs;
    if (!(reach > 0.0f)) {
        return springs;
    }
    const TGrid grid = BuildGrid(positions, reach);
    std::vector<int32_t> partners;
    for (int32_t i = 0; i < static_cast<int32_t>(positions.size()); ++i) {
        if (!IsFinite(positions[static_cast<size_t>(i)])) {
            continue;
        }
        FindPartners(positions, grid, i, reach, partners);
        // Distance is symmetric, so j also finds i later and the pair gets a reversed spring.
        // Example with reach 5: (0,0,0), (3,0,0), (10,0,0) give (0,1,3) and (1,0,3); the third
        // point, 10 and 7 away, gets none.
        for (const int32_t j : partners) {
            const size_t a = static_cast<size_t>(i);
            const size_t b = static_cast<size_t>(j);
            springs.push_back({i, j, Distance(positions[a], positions[b])});
        }
    }
    return springs;
}

void TRubber::LoadMesh(const std::string& fileName, int32_t meshIndex)
{
    TEGLBrush brush(fileName);
    if (meshIndex < 0 || meshIndex >= brush.MeshCount()) {
        TakeMesh(TMeshData{});
        return;
    }
    // The reference points into brush, which is destroyed when this call returns; TakeMesh copies
    // what it needs first.
    TMeshDataNM& mesh = *brush.meshes[static_cast<size_t>(meshIndex)];
    // Welding leaves the duplicates in place, so they still become masses; no face names them
    // afterwards, so SyncVertices gives them non-number normals.
    mesh.WeldVertices();
    TakeMesh(mesh);
}

void TRubber::TakeMesh(const TMeshData& mesh)
{
    vertices = mesh.vertices;
    normals.assign(vertices.size(), Vec3{});
    // SyncVertices trusts every corner; a face naming no vertex is dropped here.
    faces.clear();
    std::copy_if(mesh.faces.begin(), mesh.faces.end(), std::back_inserter(faces),
                 [&mesh](const TFace& face) { return mesh.FaceInRange(face); });
}

void TRubber::CreateMasses(float massValue)
{
    masses.clear();
    masses.reserve(vertices.size());
    for (const Vec3& p : vertices) {
        masses.push_back({p, {}, massValue, false});
    }
    if (!masses.empty()) {
        masses[0].fixed = true;
    }
    springs = CloseSprings(vertices, kSpringReach);
}

void TRubber::CreateFloor(int32_t rows, int32_t cols)
{
    rows_ = std::max(rows, 0);
    cols_ = std::max(cols, 0);
    floorHeights.assign(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), 0.0f);
    floorNormals.assign(floorHeights.size(), Vec3{});
    for (int32_t i = 0; i < rows_; ++i) {
        for (int32_t j = 0; j < cols_; ++j) {
            // Example: i = 0, j = 0 gives -15; every height lies between -19 and -11.
            floorHeights[Cell(i, j)] = static_cast<float>(2.0 * std::sin(i / 2.5) + 2.0 * std::sin(j / 2.8) - 15.0);
        }
    }
    // Runs only after every height is set, since SlopeNormal reads the next row and column; border
    // cells keep a zero normal.
    for (int32_t i = 1; i < rows_ - 1; ++i) {
        for (int32_t j = 1; j < cols_ - 1; ++j) {
            floorNormals[Cell(i, j)] = SlopeNormal(i, j);
        }
    }
}

Vec3 TRubber::SlopeNormal(int32_t i, int32_t j) const
{
    // The height steps are not divided by the cell size: the floor shades
    // and bounces as if it were steeper than it is.
    const float h = FloorHeight(i, j);
    // The y component 1 keeps the length nonzero, so Normalize is defined for finite heights.
    // Example: a flat floor gives (0, 1, 0).
    Vec3 n{h - FloorHeight(std::min(i + 1, rows_ - 1), j), 1.0f, h - FloorHeight(i, std::min(j + 1, cols_ - 1))};
    Normalize(n);
    return n;
}

void TRubber::ApplyForce(const Vec3& f)
{
    for (TMass& m : masses) {
        m.velocity = {m.velocity.x + f.x / m.mass, m.velocity.y + f.y / m.mass, m.velocity.z + f.z / m.mass};
    }
}

void TRubber::ApplySprings(float k)
{
    for (const TSpring& spring : springs) {
        TMass& a = masses[static_cast<size_t>(spring.a)];
        const Vec3 d = Sub(a.position, masses[static_cast<size_t>(spring.b)].position);
        const float length = std::sqrt(Dot(d, d));
        if (!(length > 0.0f)) {
            continue;  // ends that meet give no direction to push along
        }
        // d runs from a toward b, as Sub returns its second argument minus the first; rest lengths
        // are positive because CloseSprings never joins coincident points. Example: rest 2, length
        // 3, k 1 give stretch 0.5 and scale 2.5, so a gains speed 7.5 toward b; a compressed
        // spring pushes a away.
        const float stretch = length / spring.restLength - 1.0f;
        const float scale = 15.0f * stretch * (k / length);
        // Only a moves; the reversed spring in the list acts on b.
        a.velocity = {a.velocity.x + scale * d.x, a.velocity.y + scale * d.y, a.velocity.z + scale * d.z};
    }
}

void TRubber::Integrate(float step)
{
    for (TMass& m : masses) {
        if (m.fixed) {
            continue;
        }
        m.position.x += 0.6f * m.velocity.x * step / m.mass;
        m.position.y += 0.6f * m.velocity.y * step / m.mass;
        m.position.z += 0.6f * m.velocity.z * step / m.mass;
        m.velocity = {m.velocity.x * 0.96f, m.velocity.y * 0.96f, m.velocity.z * 0.96f};
    }
}

void TRubber::CollideFloor(float cellSize)
{
    const float halfRows = static_cast<float>(rows_) / 2.0f;
    const float halfCols = static_cast<float>(cols_) / 2.0f;
    for (TMass& m : masses) {
        // Range-checked while still float: a non-number or a far-away mass
        // must not reach the integer conversion.
        const float i = std::nearbyint(m.position.x / cellSize + halfRows);
        const float j = std::nearbyint(m.position.z / cellSize + halfCols);
        // A NaN fails every comparison and is skipped; row 0 and column 0 are left out, the last
        // row and column are not.
        if (!(i > 0.0f && i < static_cast<float>(rows_) && j > 0.0f && j < static_cast<float>(cols_))) {
            continue;
        }
        const float h = FloorHeight(static_cast<int32_t>(i), static_cast<int32_t>(j));
        if (m.position.y < h) {
            BounceOffFloor(m, static_cast<int32_t>(i), static_cast<int32_t>(j));
            m.position.y = h;
        }
    }
}

void TRubber::BounceOffFloor(TMass& mass, int32_t i, int32_t j) const
{
    if (mass.velocity.y < 0.0f) {
        // Example on a flat cell: (1, -2, 0) reflects to (1, 2, 0).
        mass.velocity = Reflect(mass.velocity, SlopeNormal(i, j));
    }
}

void TRubber::SyncVertices()
{
    const size_t count = std::min(vertices.size(), masses.size());
    for (size_t i = 0; i < count; ++i) {
        vertices[i] = masses[i].position;
    }
    std::fill(normals.begin(), normals.end(), Vec3{});
    for (const TFace& face : faces) {
        // Unnormalised face normals make the sum area-weighted; a vertex on no face keeps a zero
        // sum and becomes non-numbers.
        const Vec3 n = FaceNormal(vertices[static_cast<size_t>(face.a)], vertices[static_cast<size_t>(face.b)],
                                  vertices[static_cast<size_t>(face.c)]);
        for (const int32_t corner : {face.a, face.b, face.c}) {
            normals[static_cast<size_t>(corner)] = Add(normals[static_cast<size_t>(corner)], n);
        }
    }
    for (Vec3& n : normals) {
        Normalize(n);
    }
}
