#pragma once
// Two scenes on the cel-shading brush. quorvane::celshadeobj: a cartoon
// sphere with bands from a ramp picture, a thick black outline, crease lines
// and specular flares from a light that tumbles around it.
// quorvane::cylinders: a 21 × 21 field of cylinders bobbing in a sine
// plasma, GL-lit, mirrored upside down below itself, fogged into black,
// lifted by the spectrum and input 0, under a translucent picture (a colour
// JPG with an alpha JPG).
// Neither reads the script's fields; both restart their motion every bar.
// Everything loads in the constructor (GL context current, main thread),
// from the files their descriptions list; the demo owns the effects.
#include "demo/EffectDescription.h"
#include "demo/TSEffect.h"
#include "render/Box.h"
#include "render/TEGL2CelshadeBrush.h"

class TCelshadeObject : public TSEffect {
public:
    TCelshadeObject();
    void Render(const TInputArray& inputs) override;

private:
    TEGL2CelshadeBrush brush_;
    int32_t shaderTexture_ = 0;
    int32_t flareTexture_ = 0;
    TLights lights_;
};

class TCylinderPlasma : public TSEffect {
public:
    TCylinderPlasma();
    void Render(const TInputArray& inputs) override;
    // The render reads input 0 straight from the entry: nothing is held.
    void SetInputs(const TInputArray& inputs) override;

private:
    // eye: the camera in the field's own frame (after its lift and mirror).
    void DrawGrid(const Vec3& eye);

    TEGL2CelshadeBrush brush_;
    TBox bounds_;     // the cylinder model's box, grown by the near plane's reach:
                      // a camera inside it sees the model's inside
    TLights offset_;  // scratch for the per-cylinder translation
    int32_t shaderTexture_ = 0;
    int32_t overlayTexture_ = 0;
};

extern const TEffectDescription CelshadeObjectDescription;
extern const TEffectDescription CylinderPlasmaDescription;
