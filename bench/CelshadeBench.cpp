/*
 * Benchmarks edge building on a large torus and one step of the rubber simulation on a small one.
 * Torus builds a vertex grid wrapped both ways. Each benchmark makes its mesh, and the edge
 * benchmark its edge buffer, once outside the timed loop, and DoNotOptimize keeps each iteration's
 * result alive.
 */
#include "render/CelShading.h"
#include "render/TRubber.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A closed grid of rings × sides vertices wrapped both ways (a torus), two
// faces per cell.
TMeshData Torus(float major, float minor, int rings, int sides)
{
    TMeshData mesh;
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < sides; ++j) {
            const float u = kTwoPi * static_cast<float>(i) / static_cast<float>(rings);
            const float v = kTwoPi * static_cast<float>(j) / static_cast<float>(sides);
            const float r = major + minor * std::cos(v);
            mesh.AddVertex({r * std::cos(u), minor * std::sin(v), r * std::sin(u)}, {});
        }
    }
    // The modulo wraps the last ring and side back to index 0, closing the surface; with 125
    // rings, i + 1 = 125 maps back to ring 0.
    auto at = [rings, sides](int i, int j) { return (i % rings) * sides + (j % sides); };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < sides; ++j) {
            mesh.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            mesh.faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    return mesh;
}

void BM_BuildEdges20kFaces(benchmark::State& state)
{
    // 125 rings × 80 sides is 10 000 cells, two faces each.
    const TMeshData mesh = Torus(60, 20, 125, 80);  // 20 000 faces
    TEdgeBuffer edges;
    for (auto _ : state) {
        BuildEdges(edges, mesh);
        benchmark::DoNotOptimize(edges.data());
    }
}
BENCHMARK(BM_BuildEdges20kFaces)->Unit(benchmark::kMillisecond);

void BM_RubberStep(benchmark::State& state)
{
    TRubber rubber;
    rubber.TakeMesh(Torus(8, 3, 24, 12));  // 288 masses
    rubber.CreateMasses(1.0f);
    rubber.CreateFloor(50, 50);
    state.counters["springs"] = static_cast<double>(rubber.springs.size());
    // Each iteration applies a downward force, then the springs, an Integrate of 0.001, the floor
    // collision and the vertex sync, in that order.
    for (auto _ : state) {
        rubber.ApplyForce({0.0f, -9.8f, 0.0f});
        rubber.ApplySprings(4.8f);
        rubber.Integrate(0.001f);
        rubber.CollideFloor(5.0f);
        rubber.SyncVertices();
        benchmark::DoNotOptimize(rubber.vertices.data());
    }
}
BENCHMARK(BM_RubberStep)->Unit(benchmark::kMicrosecond);

}  // namespace
