// Writes the sample production's data files into one folder, the same bytes
// on every run. `qv_makedata OUTDIR`.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr int32_t TrackCount = 8;
constexpr int32_t RowCount = 64 * 16;  // sixteen patterns

// Track 0 spans the demo; 1 and 2 mark the beats; 3 the bar starts.
std::vector<uint8_t> MakeDemotrack()
{
    std::vector<uint8_t> rows(static_cast<size_t>(TrackCount) * RowCount, 0);
    auto at = [&](int track, int row) -> uint8_t& { return rows[static_cast<size_t>(track) * RowCount + row]; };
    for (int row = 0; row < RowCount; ++row) {
        at(0, row) = 1;
        if (row % 4 == 0) {
            at(1, row) = 1;
        }
        if (row % 8 == 4) {
            at(2, row) = 1;
        }
        if (row % 16 == 0) {
            at(3, row) = 1;
        }
    }
    return rows;
}

bool WriteDemotrack(const std::filesystem::path& path)
{
    std::ofstream out(path, std::ios::binary);
    const int32_t header[2] = {TrackCount, RowCount};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    const std::vector<uint8_t> rows = MakeDemotrack();
    out.write(reinterpret_cast<const char*>(rows.data()), static_cast<std::streamsize>(rows.size()));
    return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_makedata OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    if (!WriteDemotrack(dir / "velmorak.trk")) {
        std::fprintf(stderr, "qv_makedata: cannot write %s\n", (dir / "velmorak.trk").c_str());
        return 1;
    }
    return 0;
}
