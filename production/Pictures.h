#pragma once
// The production's pictures: the cel-shading light ramps, sprites, overlays,
// the credit and greeting panels, the loading screen and the logo, painted
// here and written as JPG (plus one BMP and one TGA, so every texture decoder
// of the engine is used). Deterministic; no GL.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TPictureFile {
    std::string fileName;
    std::vector<uint8_t> bytes;
};

[[nodiscard]] std::vector<TPictureFile> AllPictures();

// Writes every picture into dir; throws std::runtime_error on failure.
void WritePictures(const std::filesystem::path& dir);
