// Writes the sample production's data files into one folder, the same bytes
// on every run: `qv_makedata OUTDIR`.
#include "production/Demotrack.h"
#include "production/Models.h"
#include "production/Music.h"
#include "production/Pictures.h"
#include "production/Song.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_makedata OUTDIR\n");
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        const TSong song = TSong::Compose();
        WriteDemotrack(dir, song);
        WriteModels(dir);
        WritePictures(dir);
        WriteMusic(dir, song);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qv_makedata: %s\n", e.what());
        return 1;
    }
    return 0;
}
