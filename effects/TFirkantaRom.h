#pragma once
// quorvane::tetris: a cel-shaded square room with its hard edges outlined
// and, below the camera's centre, a three-part cel-shaded flower in red,
// green and black, lit by a tumbling light.
// Parameter E is the mode: 1 (or unset) swings a wide camera fast round a
// still flower, 2 twists the flower about the origin, more at its heart,
// with a slow narrow camera; other values take that camera untwisted. Draws
// over the frame as it is: no clear, fog left alone.
//
// Owned by the demo's effect table. Built after INIT with the GL context
// current; needs the files its description lists: the room is mesh 0 of its
// model, the flower up to three meshes of its own (more are ignored).
#include "demo/EffectDescription.h"
#include "demo/TSEffect.h"
#include "render/CelShading.h"
#include "render/TEGL2CelshadeBrush.h"
#include "render/TEGLBrush.h"

#include <array>
#include <vector>

class TFirkantaRom : public TSEffect {
public:
    static constexpr int FlowerParts = 3;

    TFirkantaRom();
    void Load() override;
    void Render(const TInputArray& inputs) override;

    [[nodiscard]] int Mode() const { return mode_; }
    [[nodiscard]] const TEGL2CelshadeBrush& FlowerPart(int i) const { return flower_[static_cast<size_t>(i)]; }

private:
    void Twist();
    void DrawBlock();
    void DrawFlower();

    TEGL2CelshadeBrush block_;
    std::array<TEGL2CelshadeBrush, FlowerParts> flower_;
    TEGLBrush reference_;
    std::vector<std::vector<float>> distances_;
    TLights lights_;
    int32_t blackRamp_ = 0;
    int32_t redRamp_ = 0;
    int32_t greenRamp_ = 0;
    int mode_ = 1;
};

extern const TEffectDescription FirkantaRomDescription;
