#pragma once
// Small helpers for effect tests: a working directory switched for the
// lifetime of an object (effects open their files by bare name) and flat
// textures registered under the names effects ask for.
#include "demo/SharedValues.h"
#include "gl/EGL2Materials.h"
#include "gl/EGL2Textures.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class TWorkingDir {
public:
    explicit TWorkingDir(const std::filesystem::path& dir) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~TWorkingDir() { std::filesystem::current_path(previous_); }
    TWorkingDir(const TWorkingDir&) = delete;
    TWorkingDir& operator=(const TWorkingDir&) = delete;

private:
    std::filesystem::path previous_;
};

// A 4 x 4 texture of one colour, found by LoadTexture under `name`.
inline int32_t RegisterFlatTexture(const std::string& name, std::array<uint8_t, 3> rgb)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i) {
        pixels.insert(pixels.end(), rgb.begin(), rgb.end());
    }
    const auto id = static_cast<int32_t>(CreateTexture(4, 4, GL_RGB, pixels.data()));
    RegisterTexture(name, id);
    return id;
}

// Draws `effect` frame by frame at `framesPerSecond` up to `seconds` into its
// bar, as the frame loop would: the clock of an effect built before its first
// frame starts at bar time 0.
template <class TEffectClass>
void RenderBarFrames(TEffectClass& effect, float seconds, int framesPerSecond)
{
    const int frames = static_cast<int>(std::nearbyint(seconds * static_cast<float>(framesPerSecond)));
    FrameTime = 1.0f / static_cast<float>(framesPerSecond);
    for (int frame = 1; frame <= frames; ++frame) {
        BarTime = static_cast<float>(frame) / static_cast<float>(framesPerSecond);
        effect.Render({});
    }
}
