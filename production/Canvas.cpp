/*
 * Keeps a float picture in one flat, channel-interleaved, row-major buffer. Paint, Blend and
 * BoxBlur all reach pixels through At, and ToBytes walks the same buffer in order, so its bytes
 * come out top row first with each pixel's channels side by side.
 */
#include "production/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// The size is multiplied in size_t so a large picture does not overflow int; every value starts at
// 0.
TCanvas::TCanvas(int width, int height, int channels)
    : width_(width),
      height_(height),
      channels_(channels),
      data_(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels), 0.0f)
{
}

float& TCanvas::At(int x, int y, int channel)
{
    // With width 4 and 3 channels, (x 1, y 2, channel 0) is element (2*4+1)*3 = 27; callers keep
    // every index in range.
    return data_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
                     static_cast<size_t>(channels_) +
                 static_cast<size_t>(channel)];
}

float TCanvas::At(int x, int y, int channel) const
{
    return data_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
                     static_cast<size_t>(channels_) +
                 static_cast<size_t>(channel)];
}

void TCanvas::Paint(const std::function<void(float u, float v, float* pixel)>& shader)
{
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // Pixel centres are used: on width 4, x 0 gives u 0.125 and x 3 gives 0.875; the
            // shader writes Channels() floats starting at channel 0.
            shader((static_cast<float>(x) + 0.5f) / static_cast<float>(width_),
                   (static_cast<float>(y) + 0.5f) / static_cast<float>(height_), &At(x, y, 0));
        }
    }
}

void TCanvas::Blend(int x, int y, const float* colour, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    for (int c = 0; c < channels_; ++c) {
        float& value = At(x, y, c);
        value += (colour[c] - value) * coverage;
    }
}

void TCanvas::BoxBlur(int radius)
{
    // Horizontal then vertical running sums: cost independent of the radius.
    const auto pass = [this, radius](int length, int lines, auto&& at) {
        std::vector<float> line(static_cast<size_t>(length));
        for (int l = 0; l < lines; ++l) {
            for (int c = 0; c < channels_; ++c) {
                for (int i = 0; i < length; ++i) {
                    // Each line is copied out first because the writes below overwrite values the
                    // sliding window still needs.
                    line[static_cast<size_t>(i)] = at(i, l, c);
                }
                float sum = 0.0f;
                // Taps beyond the ends repeat the edge value: with radius 1 over a b c d the
                // outputs are (2a+b)/3, (a+b+c)/3, (b+c+d)/3 and (c+2d)/3; radius 0 leaves the
                // picture unchanged.
                for (int i = -radius; i <= radius; ++i) {
                    sum += line[static_cast<size_t>(std::clamp(i, 0, length - 1))];
                }
                for (int i = 0; i < length; ++i) {
                    at(i, l, c) = sum / static_cast<float>(2 * radius + 1);
                    sum += line[static_cast<size_t>(std::min(i + radius + 1, length - 1))] -
                           line[static_cast<size_t>(std::max(i - radius, 0))];
                }
            }
        }
    };
    pass(width_, height_, [this](int i, int l, int c) -> float& { return At(i, l, c); });
    pass(height_, width_, [this](int i, int l, int c) -> float& { return At(l, i, c); });
}

std::vector<uint8_t> TCanvas::ToBytes() const
{
    std::vector<uint8_t> bytes(data_.size());
    for (size_t i = 0; i < data_.size(); ++i) {
        // 0.5 becomes 127.5, which the default round-to-nearest-even mode turns into 128.
        bytes[i] = static_cast<uint8_t>(std::nearbyint(std::clamp(data_[i], 0.0f, 1.0f) * 255.0f));
    }
    return bytes;
}
