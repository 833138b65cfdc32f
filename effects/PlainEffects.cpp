/*
 * Five overlay effects share a few helpers. Constructors pick the defaults: an 800 x 600 white
 * rectangle, and for the panels no shake. Load reads any texture, and Render converts the script
 * fields into one drawn rectangle between BeginOverlay and EndOverlay. The parameter tables,
 * descriptions and registrations below it are all static data built before any effect exists.
 */
#include "effects/PlainEffects.h"

#include "demo/EffectCatalogue.h"
#include "demo/ScriptError.h"
#include "demo/SharedValues.h"
#include "gl/EGL2Materials.h"
#include "gl/Overlay2D.h"

#include <GL/gl.h>

#include <cmath>

namespace {
// The defaults match the "800", "600" and "255" the parameter rows advertise. The panels get them
// too, through the TPlainColor base constructor.
void SetScreenDefaults(TSEffect& effect)
{
    effect.W = 800.0f;
    effect.H = 600.0f;
    effect.E = 255;
    effect.F = 255;
    effect.G = 255;
}

// Each channel is its 0..255 field divided by 255, so E = 128 gives about 0.502 red.
TColor4 ScriptColour(const TSEffect& effect, float alpha)
{
    return {static_cast<float>(effect.E) / 255.0f, static_cast<float>(effect.F) / 255.0f,
            static_cast<float>(effect.G) / 255.0f, alpha};
}

// A (with B as its alpha picture when given); without A the demo cannot show
// the panel, so it says so and ends.
int32_t LoadPanelTexture(const TSEffect& effect)
{
    // Without A there is nothing to draw, so the script error is reported and the demo is ended.
    // NoTexture is what the panel then keeps in texture_.
    if (effect.A.empty()) {
        ScriptError("Effect PlainTexture requires texture filename in parameter A, Effect number " +
                    std::to_string(effect.Index));
        EndDemoWithError();
        return NoTexture;
    }
    // A given B selects the two-file load, with B's grey levels as A's alpha.
    return effect.B.empty() ? LoadTexture(effect.A) : LoadAlphaTexture(effect.A, effect.B);
}

// The drifting corner, shaken by input 0 with amplitude S.
void PanelCorner(const TSEffect& effect, float input0, float& x, float& y)
{
    // The drift grows with BarTime, so it starts again from (X, Y) each bar: X = 100, VX = 50 at
    // BarTime 0.5 gives x = 125.
    x = effect.X + effect.VX * BarTime;
    y = effect.Y + effect.VY * BarTime;
    // Shake only while input 0 is positive. The sine and cosine run at different rates (20 and
    // 17), so the corner wanders in two dimensions rather than along a line. For input 0 = 0.1 and
    // S = 10: x gains sin(2) * 10 ≈ 9.09 and y gains cos(1.7) * 10 ≈ -1.29.
    if (input0 > 0.0f) {
        x += std::sin(input0 * 20.0f) * effect.S;
        y += std::cos(input0 * 17.0f) * effect.S;
    }
}

// Each macro expands to brace-initialised TParameterInfo rows: field, meaning, unit, default,
// range. Several tables share them, and they are undefined again once the tables are built.
#define QV_CORNER                                                                   \
    {"X", "left edge of the rectangle", "overlay pixels", "0", "any number"},       \
        {"Y", "bottom edge of the rectangle", "overlay pixels", "0", "any number"}, \
        {"W", "width, to the right of X", "overlay pixels", "800", "any number"},   \
    {                                                                               \
        "H", "height, upwards from Y", "overlay pixels", "600", "any number"        \
    }
#define QV_DRIFT                                                                                              \
    {"VX", "drift to the right, from the start of each bar", "overlay pixels per second", "0", "any number"}, \
    {                                                                                                         \
        "VY", "drift upwards, from the start of each bar", "overlay pixels per second", "0", "any number"     \
    }
#define QV_COLOUR                                                               \
    {"E", "red", "", "255", "0 to 255"}, {"F", "green", "", "255", "0 to 255"}, \
    {                                                                           \
        "G", "blue", "", "255", "0 to 255"                                      \
    }
#define QV_PANEL                                                                                  \
    {"S", "shake while input 0 is above 0", "hundredths of an overlay pixel", "0", "0 for none"}, \
        {"A", "the picture", "file", "none: required", "BMP, JPG, PNG or TGA file"},              \
    {                                                                                             \
        "B", "a grey picture used as A's alpha (white opaque); A must then be a JPG too", "file", \
            "none: A's own alpha", "JPG file of A's size"                                         \
    }

constexpr TParameterInfo ColourRectangle[] = {QV_CORNER, QV_DRIFT, QV_COLOUR};
// The inverting flash reads only the corner fields: its Render uses neither drift nor colour.
constexpr TParameterInfo InvertRectangle[] = {QV_CORNER};
constexpr TParameterInfo Panel[] = {QV_CORNER, QV_DRIFT, QV_PANEL};
constexpr TParameterInfo AdditivePanel[] = {
    QV_CORNER, QV_DRIFT, QV_PANEL, {"SS", "opacity of the added picture", "percent", "0 (invisible)", "0 to 100"}};
#undef QV_CORNER
#undef QV_DRIFT
#undef QV_COLOUR
#undef QV_PANEL
}  // namespace

const TEffectDescription PlainColorDescription = {
    "plaincolor", "A rectangle of one colour over the frame: backgrounds, fades, bars.", ColourRectangle, "",
    {},           "Without parameters it covers an 800 x 600 picture in white."};
const TEffectDescription FlashDescription = {
    "flash",
    "A rectangle of one colour whose opacity is input 0: flashes and fades on the beat.",
    ColourRectangle,
    "input 0 is the opacity (0 transparent, 1 opaque), as the envelope gives it",
    {},
    ""};
const TEffectDescription InverseFlashDescription = {
    "invertflash",
    "Inverts the colours of what is drawn under its rectangle, as strongly as input 0.",
    InvertRectangle,
    "input 0 is the strength (0 draws nothing, 1 inverts fully)",
    {},
    ""};
const TEffectDescription PlainTextureDescription = {
    "plaintexture",
    "A picture on a rectangle, blended by its alpha: logos, title cards.",
    Panel,
    "input 0 shakes the picture by S",
    {},
    "A missing A ends the demo with a script error."};
const TEffectDescription PlainTextureAddDescription = {
    "plaintextureadd",
    "A picture on a rectangle, added to the frame (lightens): glows, light leaks.",
    AdditivePanel,
    "input 0 shakes the picture by S",
    {},
    "SS starts at 0, so the picture is invisible until the script sets SS."};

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
    // Alpha 1, so the rectangle covers whatever is under it.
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
    // Input 0 is used unchanged as the alpha, so a 0..1 envelope fades the rectangle from
    // invisible to opaque.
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
    // The negated test also returns for NaN, and for zero or negative strengths.
    if (!(level > 0.0f)) {
        return;
    }
    BeginOverlay();
    UseColorMaterial(level, level, level, 1.0f);
    glEnable(GL_BLEND);
    // The result is src * (1 - dst) + dst * (1 - src), with src the grey level. Level 1 gives 1 -
    // dst, a full inversion, while level 0.5 gives a flat 0.5 grey whatever dst was.
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR);
    DrawQuad(X, Y, H, W);
    EndOverlay();
}

TPlainTexture::TPlainTexture()
{
    // No shake until the script sets S; W and H come from TPlainColor's constructor.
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
    // SS is the alpha of the additive tint, so a zero keeps the picture invisible until the script
    // raises it.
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

namespace {
// Each row pairs a description with the factory that builds its effect, at static initialisation.
const TEffectRegistration PlainColorRow{PlainColorDescription, MakeEffect<TPlainColor>};
const TEffectRegistration PlainTextureRow{PlainTextureDescription, MakeEffect<TPlainTexture>};
const TEffectRegistration PlainTextureAddRow{PlainTextureAddDescription, MakeEffect<TPlainTextureAdd>};
const TEffectRegistration FlashRow{FlashDescription, MakeEffect<TFlash>};
const TEffectRegistration InverseFlashRow{InverseFlashDescription, MakeEffect<TInverseFlash>};
}  // namespace
