#pragma once
// A picture being painted: width x height pixels of 1 to 4 float channels in
// 0..1, top row first (as the files store them except BMP and TGA, whose
// writers turn it round).
#include <cstdint>
#include <functional>
#include <vector>

class TCanvas {
public:
    TCanvas(int width, int height, int channels);

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] int Channels() const { return channels_; }

    [[nodiscard]] float& At(int x, int y, int channel);
    [[nodiscard]] float At(int x, int y, int channel) const;

    // Sets every pixel from a function of its centre in 0..1 (u right, v
    // down) that writes the channels.
    void Paint(const std::function<void(float u, float v, float* pixel)>& shader);
    // Mixes colour into one pixel by coverage (0..1); out-of-range pixels
    // are ignored.
    void Blend(int x, int y, const float* colour, float coverage);
    void BoxBlur(int radius);

    // Clamped and rounded to bytes, channel-interleaved, top row first.
    [[nodiscard]] std::vector<uint8_t> ToBytes() const;

private:
    int width_;
    int height_;
    int channels_;
    std::vector<float> data_;
};
