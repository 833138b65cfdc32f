// Reading a 3DS model of 20,000 faces: the chunk tree alone, and the tree
// plus every mesh extracted, as a brush loading the model would.
#include "assets/File3DS.h"
#include "assets/Writer3DS.h"

#include <benchmark/benchmark.h>

namespace {

// A 101 x 101 vertex grid: 100 x 100 quads, two faces each.
std::vector<std::byte> GridModel()
{
    // 101 vertices a side give 100 x 100 quads, so 20,000 faces, and 10,201 vertices, whose
    // highest index 10,200 still fits uint16_t.
    constexpr int kSide = 101;
    TMesh3DS grid;
    grid.name = "Grid";
    grid.localMatrix = TWriter3DS::Identity();
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            grid.vertices.push_back({static_cast<float>(x), static_cast<float>(y), 0.0f});
            grid.textureVertices.push_back({x / 100.0f, y / 100.0f});
        }
    }
    for (int y = 0; y + 1 < kSide; ++y) {
        for (int x = 0; x + 1 < kSide; ++x) {
            // Index of the quad's lower corner: y = 1, x = 2 gives 103, its diagonal corner v +
            // kSide + 1 is 205, the one above it 204.
            const auto v = static_cast<uint16_t>(y * kSide + x);
            grid.faces.push_back({v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + kSide + 1), 7});
            grid.faces.push_back({v, static_cast<uint16_t>(v + kSide + 1), static_cast<uint16_t>(v + kSide), 7});
            grid.smoothGroups.push_back(1);
            grid.smoothGroups.push_back(1);
        }
    }
    grid.materialGroups.push_back({"Floor", {}});
    // One group lists every face, 0 to 19,999, all within uint16_t.
    for (size_t i = 0; i < grid.faces.size(); ++i) {
        grid.materialGroups[0].faces.push_back(static_cast<uint16_t>(i));
    }
    return TWriter3DS().AddMesh(grid).Build();
}

void BM_File3DSTree(benchmark::State& state)
{
    const auto bytes = GridModel();
    for (auto _ : state) {
        // The file is built inside the loop so each iteration parses the bytes again; counting the
        // tree keeps the work from being optimized away.
        TFile3DS file{std::span<const std::byte>(bytes)};
        benchmark::DoNotOptimize(file.Tree().Count());
    }
    // Each iteration reads the whole model, so this reports parsing throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_File3DSTree);

void BM_File3DSAllMeshes(benchmark::State& state)
{
    const auto bytes = GridModel();
    for (auto _ : state) {
        TFile3DS file{std::span<const std::byte>(bytes)};
        for (int32_t i = 0; i < file.ObjectList().MeshCount(); ++i) {
            benchmark::DoNotOptimize(file.ObjectList().MeshByIndex(i)->faces.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_File3DSAllMeshes);

}  // namespace
