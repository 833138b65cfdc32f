#include "effects/PlainEffects.h"

#include "assets/EGL2Materials.h"
#include "demo/ScriptError.h"
#include "demo/SharedValues.h"
#include "platform/Overlay2D.h"

#include <GL/gl.h>

#include <cmath>

namespace {
void SetScreenDefaults(TSEffect& effect)
{
    effect.W = 800.0f;
    effect.H = 600.0f;
    effect.E = 255;
    effect.F = 255;
    effect.G = 255;
}

TColor4 ScriptColour(const TSEffect& effect, float alpha)
{
    return {static_cast<float>(effect.E) / 255.0f, static_cast<float>(effect.F) / 255.0f,
            static_cast<float>(effect.G) / 255.0f, alpha};
}

// A (with B as its alpha picture when given); without A the demo cannot show
// the panel, so it says so and ends.
int32_t LoadPanelTexture(const TSEffect& effect)
{
    if (effect.A.empty()) {
        ScriptError("Effect PlainTexture requires texture filename in parameter A, Effect number " +
                    std::to_string(effect.Index));
        EndDemoWithError();
        return NoTexture;
    }
    return effect.B.empty() ? LoadTexture(effect.A) : LoadAlphaTexture(effect.A, effect.B);
}

// The drifting corner, shaken by input 0 with amplitude S.
void PanelCorner(const TSEffect& effect, float input0, float& x, float& y)
{
    x = effect.X + effect.VX * BarTime;
    y = effect.Y + effect.VY * BarTime;
    if (input0 > 0.0f) {
        x += std::sin(input0 * 20.0f) * effect.S;
        y += std::cos(input0 * 17.0f) * effect.S;
    }
}
}  // namespace

TPlainColor::TPlainColor()
{
    SetScreenDefaults(*this);
}

float TPlainColor::DriftX() const
{
    return X + VX * BarTime;
}

float TPlainColor::DriftY() const
{
    return Y + VY * BarTime;
}

void TPlainColor::Render(const TInputArray& inputs)
{
    TSEffect::Render(inputs);
    BeginOverlay();
    FillRect(ScriptColour(*this, 1.0f), DriftX(), DriftY(), W, H);
    EndOverlay();
}

TFlash::TFlash()
{
    SetScreenDefaults(*this);
}

void TFlash::Render(const TInputArray& inputs)
{
    BeginOverlay();
    FillRect(ScriptColour(*this, inputs[0]), X + VX * BarTime, Y + VY * BarTime, W, H);
    EndOverlay();
}

TInverseFlash::TInverseFlash()
{
    SetScreenDefaults(*this);
}

void TInverseFlash::Render(const TInputArray& inputs)
{
    const float level = inputs[0];
    if (!(level > 0.0f)) {
        return;
    }
    BeginOverlay();
    UseColorMaterial(level, level, level, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR);
    DrawQuad(X, Y, H, W);
    EndOverlay();
}

TPlainTexture::TPlainTexture()
{
    S = 0.0f;
}

void TPlainTexture::Load()
{
    texture_ = LoadPanelTexture(*this);
}

void TPlainTexture::Render(const TInputArray& inputs)
{
    float x = 0.0f;
    float y = 0.0f;
    PanelCorner(*this, inputs[0], x, y);
    BeginOverlay();
    DrawTexture(texture_, x, y, W, H);
    EndOverlay();
}

TPlainTextureAdd::TPlainTextureAdd()
{
    S = 0.0f;
    SS = 0.0f;
}

void TPlainTextureAdd::Load()
{
    texture_ = LoadPanelTexture(*this);
}

void TPlainTextureAdd::Render(const TInputArray& inputs)
{
    float x = 0.0f;
    float y = 0.0f;
    PanelCorner(*this, inputs[0], x, y);
    BeginOverlay();
    DrawTextureAdditive(texture_, {1.0f, 1.0f, 1.0f, SS}, x, y, W, H);
    EndOverlay();
}
