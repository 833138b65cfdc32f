#pragma once
// Four full-screen overlays drawn over whatever the frame already holds, in
// an 800 x 600 layout of window pixels (at a larger window they cover the
// lower-left 800 x 600 only):
//   TVisualizer   the spectrum bar graph near the middle of the screen,
//   TVisualizer2  a smaller variant with quicker peaks at the lower left,
//   TNoise        film grain: a noise picture added at a random offset that
//                 changes 60 times a demo second,
//   TCorners      four dark vignette corners whose size follows input 0.
// None reads the script parameters. Constructors load their textures (the
// files their descriptions list), so a GL context must be current; the demo
// owns the effects.
#include "demo/EffectDescription.h"
#include "demo/TSEffect.h"
#include "effects/TBarGraph.h"

class TVisualizer : public TSEffect {
public:
    TVisualizer();
    void Render(const TInputArray& inputs) override;
    [[nodiscard]] const TBarGraph& Bars() const { return bars_; }

private:
    int32_t barTexture_ = 0;
    TBarGraph bars_;
};

class TVisualizer2 : public TSEffect {
public:
    TVisualizer2();
    void Render(const TInputArray& inputs) override;
    [[nodiscard]] const TBarGraph& Bars() const { return bars_; }

private:
    int32_t barTexture_ = 0;
    TBarGraph bars_;
};

// Six rows, a marker capped at row 5, peaks falling at 10 per second, from
// the window's corner.
inline constexpr TBarGraphStyle CornerBarStyle{13.0f, 6, 5.0f, 10.0f, 0.0f, 0.0f};

class TNoise : public TSEffect {
public:
    TNoise();
    void Render(const TInputArray& inputs) override;

    // The texture offset of the grain shown at a demo time.
    [[nodiscard]] static TTexCoord GrainOffset(float demoSeconds);

private:
    int32_t noiseTexture_ = 0;
};

class TCorners : public TSEffect {
public:
    TCorners();
    void Render(const TInputArray& inputs) override;

    // Side of each corner square: 80 units, plus 50 per unit of input 0 (the
    // value of this frame, not the held one).
    [[nodiscard]] static float CornerSize(float input0) { return 80.0f + 50.0f * input0; }

private:
    int32_t cornerTexture_ = 0;
};

extern const TEffectDescription VisualizerDescription;
extern const TEffectDescription Visualizer2Description;
extern const TEffectDescription NoiseDescription;
extern const TEffectDescription CornersDescription;
