#pragma once
// quorvane::greetings: a strip of greeting text scrolls behind a twisting
// three-part cel-shaded flower with rising blue sparks; the picture is rendered at n x n pixels and redrawn as a grid
// of ring-shaped dots, one per low-resolution pixel. On a fixed beat pattern n goes 128 -> 64 -> 32 -> 64 -> 128, then
// the camera zooms out. n is shared by every instance and kept across runs; building the effect (a demo loaded or
// rebuilt) starts it at 128 again. The sparks rise in fixed steps on the entry's clock and start again as seeded when
// that clock goes back. Reads no parameters or inputs; spectrum band 4 swells the sparks.
//
// Owned by the demo's effect table. Built after INIT with the GL context
// current; needs the files its description lists (the flower model has
// three meshes). Lays its 2D out for an 800 x 600 window.
#include "core/TRandomSequence.h"
#include "demo/EffectDescription.h"
#include "demo/TSEffect.h"
#include "render/CelShading.h"
#include "render/TEGL2CelshadeBrush.h"
#include "render/TEGLBrush.h"
#include "render/TFixedStepClock.h"

#include <array>
#include <cstdint>
#include <vector>

class TDotPixel : public TSEffect {
public:
    static constexpr int FlowerParts = 3;

    TDotPixel();
    void Render(const TInputArray& inputs) override;

    // The grid resolution all instances share (128 when the demo is built).
    [[nodiscard]] static int32_t GridResolution() { return gridResolution_; }
    [[nodiscard]] const TVertexArray& Sparks() const { return sparks_; }

private:
    void Twist();
    void DrawScene(float zoom);
    void DrawFlower();
    void DrawSparks() const;
    // The ring pattern over the whole picture at one grid resolution, as the
    // cells draw it: its colour and its alpha (as intensity), one texel a
    // pixel of the viewport it was made for.
    struct TRingLayer {
        std::array<int32_t, 4> viewport{};
        int32_t colour = 0;
        int32_t alpha = 0;
    };
    void DrawDots(int32_t gridTexture);
    void DrawDotCells() const;
    [[nodiscard]] const TRingLayer* RingLayer();
    void BuildRingLayer(TRingLayer& layer);
    static void DrawRingLayer(const TRingLayer& layer);
    void AdvanceSparks();
    [[nodiscard]] int32_t GridTexture() const;

    static inline int32_t gridResolution_ = 128;

    std::array<int32_t, 3> gridTextures_{};  // 128, 64, 32 texels
    std::array<TEGL2CelshadeBrush, FlowerParts> flower_;
    TEGLBrush reference_;
    std::array<std::vector<float>, FlowerParts> distances_;
    int32_t redRamp_ = 0;
    int32_t blackRamp_ = 0;
    int32_t greenRamp_ = 0;
    int32_t sparkTexture_ = 0;
    int32_t textTexture_ = 0;
    int32_t dotTexture_ = 0;
    TVertexArray sparks_;
    TVertexArray startSparks_;  // as seeded, for a start again
    TFixedStepClock sparkClock_;
    TRandomSequence sparkNumbers_;
    std::array<TRingLayer, 3> ringLayers_{};  // 128, 64, 32
    TLights lights_;
};

extern const TEffectDescription DotPixelDescription;
