// What the sample production's start-up cannot avoid: decoding each of its
// files once (every picture, every model with all its meshes, the music).
// The whole-production benchmark prints the start-up to compare with. Reads
// the generated data from the folder QV_BENCH_DATA names (make bench sets
// it; tools/play-demo BUILD --prepare-only makes the data), by default
// build/production/data under the folder it runs from.
#include "assets/File3DS.h"
#include "assets/ImageDecoders.h"
#include "audio/MusicDecoder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct TDataFile {
    std::string name;
    std::string extension;
    std::vector<std::byte> bytes;
};

std::vector<TDataFile> ProductionFiles()
{
    const char* folder = std::getenv("QV_BENCH_DATA");
    const std::filesystem::path data = folder ? folder : "build/production/data";
    std::vector<TDataFile> files;
    if (!std::filesystem::is_directory(data)) {
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<char> chars{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        TDataFile file{entry.path().filename().string(), entry.path().extension().string(), {}};
        file.bytes.resize(chars.size());
        std::memcpy(file.bytes.data(), chars.data(), chars.size());
        files.push_back(std::move(file));
    }
    return files;
}

void Decode(const TDataFile& file)
{
    const std::span<const std::byte> bytes(file.bytes);
    if (file.extension == ".jpg") {
        benchmark::DoNotOptimize(DecodeJPG(bytes, file.name));
    } else if (file.extension == ".bmp") {
        benchmark::DoNotOptimize(DecodeBMP(bytes, file.name));
    } else if (file.extension == ".tga") {
        benchmark::DoNotOptimize(DecodeTGA(bytes, file.name));
    } else if (file.extension == ".png") {
        benchmark::DoNotOptimize(DecodePNG(bytes, file.name));
    } else if (file.extension == ".3ds") {
        TFile3DS model{bytes};
        for (int32_t i = 0; i < model.ObjectList().MeshCount(); ++i) {
            benchmark::DoNotOptimize(model.ObjectList().MeshByIndex(i)->faces.data());
        }
    } else if (file.extension == ".ogg" || file.extension == ".wav" || file.extension == ".flac") {
        benchmark::DoNotOptimize(DecodeMusicBytes(bytes));
    }
}

// Pictures and models, then the music, each alone: the music decodes on a
// worker while the rest loads, so a start-up can come close to the larger.
void BM_DecodeProductionFiles(benchmark::State& state)
{
    const std::vector<TDataFile> files = ProductionFiles();
    if (files.empty()) {
        state.SkipWithError("no production data: run tools/play-demo BUILD --prepare-only, or set QV_BENCH_DATA");
        return;
    }
    const bool music = state.range(0) == 1;
    for (auto _ : state) {
        for (const TDataFile& file : files) {
            const bool isMusic = file.extension == ".ogg" || file.extension == ".wav" || file.extension == ".flac";
            if (isMusic == music) {
                Decode(file);
            }
        }
    }
    state.SetLabel(music ? "music" : "pictures and models");
}
BENCHMARK(BM_DecodeProductionFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
