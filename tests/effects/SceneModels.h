#pragma once
// Small models and textures for the scene tests: boxes and tubes built in
// scene coordinates (Y up), written as 3DS files into the working directory,
// and one-colour textures registered under the names the scenes ask for.
#include "assets/Types3DS.h"
#include "core/Types.h"

#include <initializer_list>
#include <string>
#include <vector>

// An axis-aligned box on 8 shared corners, faces outward (inward for rooms).
[[nodiscard]] TMesh3DS Box(const std::string& name, const Vec3& low, const Vec3& high, bool inward = false);
// A capped tube along Y from y0 (radius r0) to y1 (radius r1), faces outward;
// the bottom cap's centre is (0, y0, 0).
[[nodiscard]] TMesh3DS Tube(const std::string& name, float y0, float y1, float r0, float r1, int rings, int segments);
// Appends part's vertices and faces to into.
void Append(TMesh3DS& into, const TMesh3DS& part);
// Every vertex turned by RotateVec with angles.
void Turn(TMesh3DS& mesh, const Vec3& angles);

// Three flower parts around the origin: red petals, a green stem with
// leaves, a black heart.
[[nodiscard]] std::vector<TMesh3DS> FlowerParts(float size);

// Writes the meshes as a 3DS file. Upright models are stored Z-up so that a
// brush's upright turn gives back the scene coordinates; others are stored
// as they are (the deform brush keeps the file's frame).
void WriteModel(const std::string& path, std::vector<TMesh3DS> meshes, bool upright = true);

// A 2 x 2 texture of one grey level registered under each name, so scenes
// find their pictures without files. GL context current.
void RegisterGreyTextures(std::initializer_list<std::string> names, unsigned char level = 255);

// Makes a fresh temp directory the working directory for the object's life.
class TScopedWorkDir {
public:
    explicit TScopedWorkDir(const std::string& name);
    ~TScopedWorkDir();
    TScopedWorkDir(const TScopedWorkDir&) = delete;
    TScopedWorkDir& operator=(const TScopedWorkDir&) = delete;

private:
    std::string previous_;
};
