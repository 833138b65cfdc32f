#include "render/TMeshDataN.h"

#include <benchmark/benchmark.h>

namespace {

// A grid of quads that store their own four corners, as 3DS exporters write
// split seams: every inner position is held by up to four vertices.
TMeshDataN SplitGrid(int32_t quadsPerSide)
{
    TMeshDataN mesh;
    for (int32_t row = 0; row < quadsPerSide; ++row) {
        for (int32_t column = 0; column < quadsPerSide; ++column) {
            const float x = static_cast<float>(column);
            const float y = static_cast<float>(row);
            const int32_t first = mesh.AddVertex({x, y, 0}, {});
            mesh.AddVertex({x + 1, y, 0}, {});
            mesh.AddVertex({x + 1, y + 1, 0}, {});
            mesh.AddVertex({x, y + 1, 0}, {});
            mesh.faces.push_back({first, first + 1, first + 2});
            mesh.faces.push_back({first, first + 2, first + 3});
        }
    }
    return mesh;
}

void WeldAndNormals20k(benchmark::State& state)
{
    const TMeshDataN source = SplitGrid(71);  // 20164 vertices
    for (auto _ : state) {
        state.PauseTiming();
        TMeshDataN mesh;
        mesh.vertices = source.vertices;
        mesh.texcoords = source.texcoords;
        mesh.faces = source.faces;
        state.ResumeTiming();
        mesh.WeldVertices();  // also computes the normals
        benchmark::DoNotOptimize(mesh.normals.data());
    }
}
BENCHMARK(WeldAndNormals20k)->Unit(benchmark::kMillisecond);

void SetSizePerVertexNormals5k(benchmark::State& state)
{
    TMeshDataN mesh = SplitGrid(35);  // 4900 vertices
    const int32_t vertexCount = mesh.VertexCount() + 100;
    const int32_t faceCount = mesh.FaceCount();
    for (auto _ : state) {
        mesh.SetSize(vertexCount, faceCount);
        benchmark::DoNotOptimize(mesh.normals.data());
    }
}
BENCHMARK(SetSizePerVertexNormals5k)->Unit(benchmark::kMillisecond);

}  // namespace
