/*
 * Builds triangle meshes in code for the scene tests and writes them out as 3DS files. Box and
 * Tube make meshes with an identity local matrix. Append merges one mesh into another by
 * offsetting its face indices, Turn rotates vertices in place, and FlowerParts combines all four.
 * WriteModel can swap axes before serialising through TWriter3DS. Face indices are 16-bit, so a
 * mesh must stay within 65536 vertices.
 */
#include "SceneModels.h"

#include "assets/Writer3DS.h"
#include "gl/EGL2Materials.h"
#include "gl/EGL2Textures.h"
#include "render/VectorMath.h"
#include "support/RunProgram.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

uint16_t Index(size_t i)
{
    return static_cast<uint16_t>(i);
}

// flip swaps the last two corners, which reverses the triangle's winding; the fourth field is
// always 0.
void AddFace(TMesh3DS& mesh, size_t a, size_t b, size_t c, bool flip)
{
    mesh.faces.push_back(flip ? TFace3DS{Index(a), Index(c), Index(b), 0} : TFace3DS{Index(a), Index(b), Index(c), 0});
}

}  // namespace

TMesh3DS Box(const std::string& name, const Vec3& low, const Vec3& high, bool inward)
{
    TMesh3DS mesh;
    mesh.name = name;
    mesh.localMatrix = TWriter3DS::Identity();
    for (int i = 0; i < 8; ++i) {
        // Bit 0 of i picks x, bit 1 picks y and bit 2 picks z, so corner 5 is (high.x, low.y,
        // high.z). Texture coordinates follow only the x and y bits.
        mesh.vertices.push_back({(i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z});
        mesh.textureVertices.push_back({(i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f});
    }
    // Two triangles per side, in pairs: x low (corners 0, 2, 4, 6), x high, y low, y high, z low,
    // z high.
    constexpr size_t Faces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                     {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (const auto& f : Faces) {
        AddFace(mesh, f[0], f[1], f[2], inward);
    }
    return mesh;
}

TMesh3DS Tube(const std::string& name, float y0, float y1, float r0, float r1, int rings, int segments)
{
    TMesh3DS mesh;
    mesh.name = name;
    mesh.localMatrix = TWriter3DS::Identity();
    for (int j = 0; j < rings; ++j) {
        // f runs from 0 on the first ring to 1 on the last, so rings must be at least 2.
        const float f = static_cast<float>(j) / static_cast<float>(rings - 1);
        const float y = y0 + (y1 - y0) * f;
        const float r = r0 + (r1 - r0) * f;
        for (int k = 0; k < segments; ++k) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(segments);
            mesh.vertices.push_back({r * std::cos(a), y, r * std::sin(a)});
            mesh.textureVertices.push_back({static_cast<float>(k) / static_cast<float>(segments), f});
        }
    }
    // k wraps modulo segments, so k + 1 on the last segment joins back to column 0: with 8
    // segments, at(1, 8) is 8, the same vertex as at(1, 0).
    const auto at = [segments](int j, int k) { return static_cast<size_t>(j * segments + k % segments); };
    for (int j = 0; j + 1 < rings; ++j) {
        for (int k = 0; k < segments; ++k) {
            AddFace(mesh, at(j, k), at(j + 1, k), at(j + 1, k + 1), false);
            AddFace(mesh, at(j, k), at(j + 1, k + 1), at(j, k + 1), false);
        }
    }
    const size_t bottom = mesh.vertices.size();
    mesh.vertices.push_back({0.0f, y0, 0.0f});
    mesh.vertices.push_back({0.0f, y1, 0.0f});
    mesh.textureVertices.resize(mesh.vertices.size());
    for (int k = 0; k < segments; ++k) {
        AddFace(mesh, bottom, at(0, k), at(0, k + 1), false);
        // The top cap lists its ring corners in the opposite order to the bottom cap, so the two
        // caps wind oppositely.
        AddFace(mesh, bottom + 1, at(rings - 1, k + 1), at(rings - 1, k), false);
    }
    return mesh;
}

void Append(TMesh3DS& into, const TMesh3DS& part)
{
    const size_t base = into.vertices.size();
    into.vertices.insert(into.vertices.end(), part.vertices.begin(), part.vertices.end());
    // Cutting to base first lines part's coordinates up with part's vertices even if into had a
    // different count, and the final resize covers a part with fewer coordinates. With base 48,
    // part face (0, 1, 2) becomes (48, 49, 50).
    into.textureVertices.resize(base);
    into.textureVertices.insert(into.textureVertices.end(), part.textureVertices.begin(), part.textureVertices.end());
    into.textureVertices.resize(into.vertices.size());
    for (const TFace3DS& f : part.faces) {
        into.faces.push_back({Index(base + f.v1), Index(base + f.v2), Index(base + f.v3), 0});
    }
}

void Turn(TMesh3DS& mesh, const Vec3& angles)
{
    for (TPoint3DS& p : mesh.vertices) {
        const Vec3 v = RotateVec({p.x, p.y, p.z}, angles);
        p = {v.x, v.y, v.z};
    }
}

std::vector<TMesh3DS> FlowerParts(float size)
{
    // Dimensions are drawn for size 20: size 40 gives s = 2, so each petal reaches from x 8 to 40
    // before turning.
    const float s = size / 20.0f;
    TMesh3DS petals;
    petals.name = "Petals";
    petals.localMatrix = TWriter3DS::Identity();
    for (int k = 0; k < 6; ++k) {
        TMesh3DS petal = Box("Petal", {4 * s, -1 * s, -3 * s}, {20 * s, 1 * s, 3 * s});
        Turn(petal, {0.0f, 60.0f * static_cast<float>(k), 15.0f});
        Append(petals, petal);
    }
    TMesh3DS stem = Tube("Stem", -30 * s, -2 * s, 1.5f * s, 1.0f * s, 6, 8);
    TMesh3DS leaf = Box("Leaf", {1 * s, -18 * s, -2 * s}, {12 * s, -16 * s, 2 * s});
    Append(stem, leaf);
    // The first leaf is already copied into stem, so turning and appending again adds a second,
    // turned copy.
    Turn(leaf, {0.0f, 180.0f, 0.0f});
    Append(stem, leaf);
    return {petals, stem, Box("Heart", {-4 * s, -2 * s, -4 * s}, {4 * s, 3 * s, 4 * s})};
}

void WriteModel(const std::string& path, std::vector<TMesh3DS> meshes, bool upright)
{
    TWriter3DS writer;
    for (TMesh3DS& mesh : meshes) {
        if (upright) {
            // Scene (x, y, z) is file (x, -z, y): the upright turn maps it back.
            for (TPoint3DS& p : mesh.vertices) {
                // For example, (1, 2, 3) is stored as (1, -3, 2).
                p = {p.x, -p.z, p.y};
            }
        }
        writer.AddMesh(mesh);
    }
    const std::vector<std::byte> bytes = writer.Build();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void RegisterGreyTextures(std::initializer_list<std::string> names, unsigned char level)
{
    const std::vector<uint8_t> pixels(2 * 2 * 3, level);
    for (const std::string& name : names) {
        RegisterTexture(name, static_cast<int32_t>(CreateTexture(2, 2, GL_RGB, pixels.data())));
    }
}

// previous_ is read before the change so that the destructor can return to it.
TScopedWorkDir::TScopedWorkDir(const std::string& name) : previous_(std::filesystem::current_path().string())
{
    std::filesystem::current_path(MakeTempDir(name));
}

TScopedWorkDir::~TScopedWorkDir()
{
    std::filesystem::current_path(previous_);
}
