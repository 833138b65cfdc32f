#pragma once
// Screen-space building blocks: a solid colour, a flash whose opacity follows
// input 0, an inverting flash, and a textured panel drawn normally or
// additively. Each draws one rectangle in overlay pixels: corner (X, Y), W
// wide and H high, drifting by (VX, VY) per second of its bar. E, F, G are the
// colour (0..255); A and B the texture and optional alpha picture; S the shake
// of the panels and SS the additive panel's opacity. GL context current.
#include "demo/EffectDescription.h"
#include "demo/TSEffect.h"

class TPlainColor : public TSEffect {
public:
    TPlainColor();
    void Render(const TInputArray& inputs) override;

protected:
    // The rectangle's corner after this bar's drift.
    [[nodiscard]] float DriftX() const;
    [[nodiscard]] float DriftY() const;
};

class TFlash : public TSEffect {
public:
    TFlash();
    void Render(const TInputArray& inputs) override;
};

class TInverseFlash : public TSEffect {
public:
    TInverseFlash();
    void Render(const TInputArray& inputs) override;
};

class TPlainTexture : public TPlainColor {
public:
    TPlainTexture();
    void Load() override;
    void Render(const TInputArray& inputs) override;

private:
    int32_t texture_ = 0;
};

class TPlainTextureAdd : public TPlainColor {
public:
    TPlainTextureAdd();
    void Load() override;
    void Render(const TInputArray& inputs) override;

private:
    int32_t texture_ = 0;
};

extern const TEffectDescription PlainColorDescription;
extern const TEffectDescription FlashDescription;
extern const TEffectDescription InverseFlashDescription;
extern const TEffectDescription PlainTextureDescription;
extern const TEffectDescription PlainTextureAddDescription;
