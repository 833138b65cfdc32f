#pragma once
// Render to texture and the shaking mosaic. Within one frame, in this order:
//   TPRTT        shrinks the viewport to E x E, so the effects after it draw
//                their picture into the frame buffer's lower-left corner;
//   TRTT         copies that E x E block into its OutputTexture and restores
//                the window's viewport;
//   TPixelize2d  clears the frame and redraws its source's OutputTexture as an
//                (E - 1) x (E - 1) grid of flat-coloured cells over 800 x 600
//                overlay units, with every grid point jittered anew each frame.
// E is each effect's own script field; the mosaic takes its grid size from its
// source. The demo owns all three; the mosaic refers to its source without
// owning it. GL context current for Load and Render.
#include "core/Types.h"
#include "demo/EffectDescription.h"
#include "demo/TDemoHost.h"
#include "demo/TSEffect.h"

#include <vector>

// E, the side of the square in pixels, is capped by MaxRenderTextureSide.
[[nodiscard]] std::string RenderSideProblem(char field, int32_t value);

class TPRTT : public TSEffect {
public:
    void Render(const TInputArray& inputs) override;
    [[nodiscard]] std::string IntFieldProblem(char field, int32_t value) const override
    {
        return RenderSideProblem(field, value);
    }
};

class TRTT : public TSEffect {
public:
    [[nodiscard]] std::string IntFieldProblem(char field, int32_t value) const override
    {
        return RenderSideProblem(field, value);
    }
    void Load() override;
    void Render(const TInputArray& inputs) override;
};

class TPixelize2d : public TSEffect {
public:
    // The source is the effect stored under sourceNumber now; the table must
    // hold one there and outlive this effect.
    TPixelize2d(const TEffectTable& effects, int32_t sourceNumber);

    // Ends the demo with a script error when a later LOAD replaced the source
    // or the source's E is beyond the largest grid (MaxRenderTextureSide).
    void Load() override;
    void Render(const TInputArray& inputs) override;

    [[nodiscard]] const TSEffect& Source() const { return *source_; }
    // Grid point (a, b) is offsets[a * n + b].
    [[nodiscard]] const std::vector<Vec3>& Offsets() const { return offsets_; }

private:
    [[nodiscard]] int32_t GridSize() const;
    void JitterGrid(int32_t n);
    void DrawCells(int32_t n) const;

    const TEffectTable& effects_;
    int32_t sourceNumber_ = 0;
    const TSEffect* source_ = nullptr;
    std::vector<Vec3> offsets_;
};

extern const TEffectDescription PRTTDescription;
extern const TEffectDescription RTTDescription;
extern const TEffectDescription PixelizeDescription;
