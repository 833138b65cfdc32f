// Edit mode's reload loop on the sample production: the time from a save to
// the end of the first frame that shows it, for the script saved unchanged
// (a whole rebuild of the demo) and for one texture saved unchanged (decoded
// again in place). It includes the watcher's quiet time. Needs the
// production's data: `tools/play-demo build --prepare-only` (QV_PRODUCTION_DIR
// overrides build/production).
#include "edit/TEditSession.h"
#include "platform/PlatformOptions.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

std::string ProductionDir()
{
    const char* dir = std::getenv("QV_PRODUCTION_DIR");
    return std::filesystem::absolute(dir ? dir : "build/production").string();
}

// One session for the process: one window, one GL context.
TEditSession* Session()
{
    static std::unique_ptr<TEditSession> session;
    if (!session && std::filesystem::exists(ProductionDir() + "/velmorak.qvn")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        PlatformOptions().headless = true;
        std::filesystem::current_path(ProductionDir());
        session = std::make_unique<TEditSession>("velmorak.qvn");
        session->Start();
        session->Transport().SetPaused(true);
    }
    return session.get();
}

// Writes the file's own bytes back in place, as a save without changes.
void Resave(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

template <typename Counter>
void SaveToFrame(benchmark::State& state, const std::string& file, Counter counter)
{
    TEditSession* session = Session();
    if (!session || !session->Demo()) {
        state.SkipWithError("no production data: run tools/play-demo build --prepare-only");
        return;
    }
    for (auto _ : state) {
        const int before = counter(*session);
        const auto saved = std::chrono::steady_clock::now();
        Resave(ProductionDir() + "/" + file);
        while (counter(*session) == before) {
            session->Frame();
        }
        session->Frame();  // the first frame drawn from the new state
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - saved).count());
    }
}

void BM_ReloadProductionScript(benchmark::State& state)
{
    SaveToFrame(state, "velmorak.qvn", [](const TEditSession& s) { return s.Builds(); });
}
BENCHMARK(BM_ReloadProductionScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReloadOneTexture(benchmark::State& state)
{
    SaveToFrame(state, "data/gloors.jpg", [](const TEditSession& s) { return s.TextureReloads(); });
}
BENCHMARK(BM_ReloadOneTexture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
