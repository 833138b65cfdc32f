/*
 * Stores a triangle mesh as parallel position and texcoord arrays plus faces of index triples, and
 * draws it through fixed-function GL, corner by corner or from client-side arrays. Welding takes
 * two passes: WeldTargets maps each position to the highest index with the same bit-level key,
 * then WeldVertices re-points the face corners that name a vertex. Neither draw path checks
 * indices, which is what the range queries are for.
 */
#include "render/TMeshData.h"

#include <GL/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

// DrawArrays passes the vectors' storage to GL with stride 0, so each element must be exactly its
// packed components with no padding between them.
static_assert(sizeof(Vec3) == 3 * sizeof(float), "GL vertex arrays need packed positions");
static_assert(sizeof(TTexCoord) == 2 * sizeof(float), "GL texcoord arrays need packed pairs");
static_assert(sizeof(TFace) == 3 * sizeof(GLuint), "glDrawElements reads faces as index triples");

namespace {

// Bit patterns that are equal exactly when the floats compare equal:
// -0 is folded onto +0. Non-numbers never get here.
struct PositionKey {
    uint32_t x, y, z;
    bool operator==(const PositionKey&) const = default;
};

struct PositionKeyHash {
    size_t operator()(const PositionKey& k) const
    {
        uint64_t h = k.x;
        h = h * 0x9E3779B97F4A7C15ull ^ k.y;
        h = h * 0x9E3779B97F4A7C15ull ^ k.z;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

uint32_t KeyBits(float f)
{
    // The == test is true for -0 as well, which is how the fold happens; any other value keeps its
    // own bit pattern.
    return f == 0.0f ? 0u : std::bit_cast<uint32_t>(f);
}

bool HasNaN(const Vec3& p)
{
    return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
}

PositionKey KeyOf(const Vec3& p)
{
    return {KeyBits(p.x), KeyBits(p.y), KeyBits(p.z)};
}

bool InRange(int32_t index, int32_t count)
{
    return index >= 0 && index < count;
}

}  // namespace

std::vector<int32_t> WeldTargets(const TVertexArray& positions)
{
    const int32_t count = static_cast<int32_t>(positions.size());
    // Each key ends up holding the highest index with that position. Example: positions A, B, A
    // give A to 2 and B to 1, so the targets are 2, 1, 2.
    std::unordered_map<PositionKey, int32_t, PositionKeyHash> highest;
    highest.reserve(positions.size());
    for (int32_t i = 0; i < count; ++i) {
        if (!HasNaN(positions[i])) {
            highest[KeyOf(positions[i])] = i;  // ascending, so the last write is the highest
        }
    }
    std::vector<int32_t> targets(positions.size());
    for (int32_t i = 0; i < count; ++i) {
        // A NaN vertex was never inserted, so it maps to itself; every other key was inserted by
        // the first loop, so at() cannot throw here.
        targets[i] = HasNaN(positions[i]) ? i : highest.at(KeyOf(positions[i]));
    }
    return targets;
}

int32_t TMeshData::AddVertex(const Vec3& position, const TTexCoord& texcoord)
{
    vertices.push_back(position);
    texcoords.push_back(texcoord);
    return VertexCount() - 1;
}

void TMeshData::SetSize(int32_t vertexCount, int32_t faceCount)
{
    // Shrinking leaves the faces as they are, so a face may then name a vertex past the end;
    // FacesInRange reports that.
    vertices.resize(static_cast<size_t>(vertexCount));
    texcoords.resize(static_cast<size_t>(vertexCount));
    faces.resize(static_cast<size_t>(faceCount));
}

void TMeshData::WeldVertices()
{
    // A re-pointed corner also takes its target's texcoord, since both draw paths read texcoords
    // by the same index as positions.
    const std::vector<int32_t> targets = WeldTargets(vertices);
    const int32_t count = VertexCount();
    // A corner naming no vertex matches none, so it is left as it is.
    auto repoint = [&](int32_t& corner) {
        if (InRange(corner, count)) {
            corner = targets[static_cast<size_t>(corner)];
        }
    };
    for (TFace& face : faces) {
        repoint(face.a);
        repoint(face.b);
        repoint(face.c);
    }
}

void TMeshData::Clear()
{
    vertices.clear();
    faces.clear();
    texcoords.clear();
}

std::array<Vec3, 3> TMeshData::GetFaceCorners(int32_t faceIndex) const
{
    // at() throws std::out_of_range for a bad face index or corner; a negative value becomes a
    // huge size_t and throws too.
    const TFace& face = faces.at(static_cast<size_t>(faceIndex));
    return {vertices.at(static_cast<size_t>(face.a)), vertices.at(static_cast<size_t>(face.b)),
            vertices.at(static_cast<size_t>(face.c))};
}

bool TMeshData::FaceInRange(const TFace& face) const
{
    const int32_t count = VertexCount();
    return InRange(face.a, count) && InRange(face.b, count) && InRange(face.c, count);
}

bool TMeshData::FacesInRange() const
{
    return std::all_of(faces.begin(), faces.end(), [this](const TFace& face) { return FaceInRange(face); });
}

void TMeshData::Draw() const
{
    // Corners index both arrays unchecked, so FacesInRange must hold and texcoords must be as long
    // as vertices.
    glBegin(GL_TRIANGLES);
    for (const TFace& face : faces) {
        for (const int32_t corner : {face.a, face.b, face.c}) {
            const TTexCoord& t = texcoords[static_cast<size_t>(corner)];
            const Vec3& p = vertices[static_cast<size_t>(corner)];
            glTexCoord2f(t.u, t.v);
            glVertex3f(p.x, p.y, p.z);
        }
    }
    glEnd();
}

void TMeshData::DrawArrays() const
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords.data());
    glDrawElements(GL_TRIANGLES, FaceCount() * 3, GL_UNSIGNED_INT, faces.data());
    // Client state is switched off so that later draws do not read these arrays.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
