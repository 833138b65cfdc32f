#pragma once
// The production's 3DS models: what each scene loads, with the mesh order
// and roles its effect expects, built from the shapes in the engine's frame
// and written in the file's frame (Z up). Deterministic; no GL.
#include "assets/Types3DS.h"

#include <filesystem>
#include <string>
#include <vector>

struct TModelFile {
    std::string fileName;
    std::vector<TMesh3DS> meshes;
};

// Small models: one scene object each (sphere, cylinder, torus, block, arm)
// and the two three-part flowers.
[[nodiscard]] TModelFile MakeSphereModel();
[[nodiscard]] TModelFile MakeCylinderModel();
[[nodiscard]] TModelFile MakeTorusModel();
[[nodiscard]] TModelFile MakeBlockModel();
[[nodiscard]] TModelFile MakeArmModel();
[[nodiscard]] TModelFile MakeFlowerModel(const std::string& fileName, int petals, float size, float twist);

// The intro's rooms and its eight objects (10 meshes).
[[nodiscard]] TModelFile MakeIntroRoomModel();
// The credits room (16 meshes).
[[nodiscard]] TModelFile MakeCreditsRoomModel();
// The synthesizer (15 meshes) and its two screens.
[[nodiscard]] TModelFile MakeSynthModel();
[[nodiscard]] TModelFile MakeSynthScreensModel();

[[nodiscard]] std::vector<TModelFile> AllModels();

// Writes every model into dir; throws std::runtime_error when a file cannot
// be written.
void WriteModels(const std::filesystem::path& dir);
