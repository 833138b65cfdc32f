#pragma once
// quorvane::intro1, intro2, intro3: the opening flight through a flat white
// room with black outlines, fogged into black, in which eight objects move
// (variant 1, by the held inputs 1 to 8), redden (variant 2, by the held
// inputs 11 to 18) or stay red (variant 3) with spectrum band 3. Input 0
// pulls the fog closer. The variants differ in camera path, fog and room
// mesh; every bar restarts the flight.
//
// Owned by the demo's effect table. Built after INIT with the GL context
// current; needs the room model its description lists: mesh 0 the room of
// variants 1 and 2, mesh 9 that of variant 3, meshes 1 to 8 the objects.
// Meshes the file lacks are not drawn. Leaves lighting off and fog on.
#include "demo/EffectDescription.h"
#include "demo/TSEffect.h"
#include "render/TEGLBrush.h"

// The variant's camera and fog at t seconds into the bar with input 0 at x.
struct TIntroView {
    float fieldOfView = 60;  // degrees, kept below 180
    Vec3 eyeBeforeTurn;
    Vec3 eye;  // eyeBeforeTurn turned by (8t, 10t, 2t) degrees
    Vec3 centre;
    float fogEnd = 0;
};
[[nodiscard]] TIntroView IntroView(int variant, float seconds, float input0);

class TQuorvaneIntro : public TSEffect {
public:
    explicit TQuorvaneIntro(int variant);
    void Render(const TInputArray& inputs) override;

    [[nodiscard]] int Variant() const { return variant_; }
    // The camera position of the last frame.
    [[nodiscard]] const Vec3& Eye() const { return eye_; }

private:
    void SetCamera(float input0);
    void DrawObject(int32_t meshIndex, float band3) const;
    [[nodiscard]] const TMeshDataNM* MeshOrNull(int32_t index) const;

    TEGLBrush brush_;
    Vec3 eye_;
    int variant_ = 1;
};

extern const TEffectDescription Intro1Description;
extern const TEffectDescription Intro2Description;
extern const TEffectDescription Intro3Description;
