/*
 * Paints every picture the production ships. Each one is a function that fills a TCanvas per pixel
 * or draws text on it, then encodes it as JPG, BMP or TGA under its file name. A picture with
 * transparency comes as two same-sized JPGs: a colour file and a one-channel alpha file. Random
 * values come only from TLcg with fixed seeds, drawn in the order Paint visits the pixels, so
 * every run writes the same bytes. AllPictures gathers the list and WritePictures writes each
 * entry.
 */
#include "production/Pictures.h"

#include "production/Canvas.h"
#include "production/FileOutput.h"
#include "production/ImageWriters.h"
#include "production/Lcg.h"
#include "production/TextPainter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
using TRgb = std::array<float, 3>;

float Smooth(float edge0, float edge1, float x)
{
    // Smoothstep: 0 at or below edge0, 1 at or above edge1. For example, Smooth(0, 0.42, 0.21)
    // gives t = 0.5 and returns 0.5.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float Radius(float u, float v)
{
    // Scaled so the edge of the inscribed circle is 1 and the corners are about 1.41.
    return 2.0f * std::hypot(u - 0.5f, v - 0.5f);
}

// Four hard bands, dark to light along u: shadow, body, light, highlight.
// Band edges fall on 16-pixel boundaries, so the JPG blocks never straddle one.
TPictureFile Ramp(const std::string& name, const std::array<TRgb, 4>& bands)
{
    TCanvas canvas(256, 32, 3);
    canvas.Paint([&](float u, float, float* p) {
        // With 256 pixels across, the band edges at 80, 176 and 240 are multiples of 16, so the
        // bands are 80, 96, 64 and 16 pixels wide.
        const int band = u < 80.0f / 256 ? 0 : u < 176.0f / 256 ? 1 : u < 240.0f / 256 ? 2 : 3;
        std::copy(bands[static_cast<size_t>(band)].begin(), bands[static_cast<size_t>(band)].end(), p);
    });
    // Uses the encoder's default quality of 92, with full-resolution colour.
    return {name, EncodeJPG(canvas)};
}

std::vector<TPictureFile> Ramps()
{
    return {
        Ramp("shader.jpg", {{{0.32f, 0.32f, 0.36f}, {0.62f, 0.62f, 0.66f}, {0.86f, 0.86f, 0.88f}, {1, 1, 1}}}),
        Ramp("shader-red.jpg",
             {{{0.35f, 0.04f, 0.05f}, {0.70f, 0.10f, 0.10f}, {0.95f, 0.30f, 0.25f}, {1, 0.78f, 0.72f}}}),
        Ramp("shader-black.jpg",
             {{{0.03f, 0.03f, 0.04f}, {0.11f, 0.11f, 0.13f}, {0.24f, 0.24f, 0.28f}, {0.62f, 0.62f, 0.68f}}}),
        Ramp("shader-blackbb.jpg",
             {{{0.02f, 0.02f, 0.06f}, {0.07f, 0.09f, 0.24f}, {0.18f, 0.28f, 0.55f}, {0.55f, 0.72f, 0.98f}}}),
        Ramp("shader-green.jpg",
             {{{0.05f, 0.22f, 0.08f}, {0.14f, 0.48f, 0.15f}, {0.40f, 0.80f, 0.30f}, {0.82f, 1, 0.70f}}}),
        Ramp("shader-yellow.jpg",
             {{{0.40f, 0.28f, 0.02f}, {0.76f, 0.60f, 0.05f}, {0.96f, 0.86f, 0.20f}, {1, 1, 0.75f}}}),
    };
}

// A round glow for additive sprites: a hot core and a wide halo, black at
// the rim so the square never shows.
TPictureFile Glow(const std::string& name, const TRgb& tint)
{
    TCanvas canvas(128, 128, 3);
    canvas.Paint([&](float u, float v, float* p) {
        const float r = Radius(u, v);
        // The core drops to about 37% at r 0.16 and is effectively zero by r 1. It goes into all
        // three channels untinted, so the centre runs white whatever the tint.
        const float core = std::exp(-(r / 0.16f) * (r / 0.16f));
        // The Smooth factor takes the halo from full at r 0.75 to zero at r 1, so the rim and the
        // corners end black.
        const float halo = 0.45f * std::exp(-r / 0.3f) * (1.0f - Smooth(0.75f, 1.0f, r));
        for (int c = 0; c < 3; ++c) {
            p[c] = core + halo * tint[static_cast<size_t>(c)];
        }
    });
    return {name, EncodeJPG(canvas)};
}

TPictureFile Star()
{
    TCanvas canvas(128, 128, 3);
    canvas.Paint([](float u, float v, float* p) {
        const float dx = std::fabs(u - 0.5f) * 2.0f;
        const float dy = std::fabs(v - 0.5f) * 2.0f;
        const float r = Radius(u, v);
        // Two thin rays along the axes. Each falls off sharply across its width (exp(-40 d)) and
        // fades linearly to zero at the picture edge along its length.
        const float rays = std::exp(-dy * 40.0f) * (1.0f - dx) + std::exp(-dx * 40.0f) * (1.0f - dy);
        const float glow = std::exp(-(r / 0.2f) * (r / 0.2f)) + 0.3f * std::exp(-r / 0.25f);
        // Capped at 1, then faded to black between r 0.85 and 1 so the sprite's square never
        // shows.
        const float i = std::min(1.0f, rays + glow) * (1.0f - Smooth(0.85f, 1.0f, r));
        p[0] = i;
        p[1] = i * 0.95f;
        p[2] = i * 0.75f;
    });
    return {"star.jpg", EncodeJPG(canvas)};
}

// Film grain, faint, since it is added to the picture.
TPictureFile Noise()
{
    TCanvas canvas(256, 256, 1);
    TLcg lcg(7);
    // Two draws per pixel, multiplied: the product leans towards zero, averages 0.04 and stays
    // below 0.16.
    canvas.Paint([&](float, float, float* p) { p[0] = 0.16f * lcg.Next() * lcg.Next(); });
    return {"noise.jpg", EncodeJPG(canvas)};
}

// One square of the spectrum bar graph: a bright tile with a soft bevel.
TPictureFile BarTile()
{
    TCanvas canvas(64, 64, 3);
    canvas.Paint([](float u, float v, float* p) {
        // edge is the distance to the nearest border. The bevel rises from black at 0.04 to full
        // at 0.12, which is about 3 to 8 pixels on this 64-pixel tile.
        const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
        const float body = Smooth(0.04f, 0.12f, edge);
        // Shine is 0.25 at v = 0 and fades to nothing at v = 1. Blue takes only a fifth of it.
        const float shine = 0.25f * (1.0f - v);
        p[0] = body * (0.7f + shine);
        p[1] = body * (0.8f + shine);
        p[2] = body * (0.95f + shine * 0.2f);
    });
    return {"artifact.jpg", EncodeJPG(canvas)};
}

// The greetings' dot mask: opaque dark between dots, a see-through disc in
// the middle with a thin light ring round it.
std::vector<TPictureFile> Ring()
{
    TCanvas colour(64, 64, 3);
    TCanvas alpha(64, 64, 1);
    colour.Paint([](float u, float v, float* p) {
        // The ring rises between r 0.70 and 0.80 and falls between 0.84 and 0.94, so it is
        // brightest from 0.80 to 0.84.
        const float ring = Smooth(0.70f, 0.80f, Radius(u, v)) * (1.0f - Smooth(0.84f, 0.94f, Radius(u, v)));
        p[0] = 0.06f + 0.6f * ring;
        p[1] = 0.06f + 0.6f * ring;
        p[2] = 0.09f + 0.7f * ring;
    });
    alpha.Paint([](float u, float v, float* p) {
        const float r = Radius(u, v);
        // Alpha is 0 inside r 0.70 and 0.4 under the ring. It reaches 1 past r 0.94, corners
        // included.
        p[0] = std::max(0.4f * Smooth(0.70f, 0.80f, r), Smooth(0.84f, 0.94f, r));
    });
    return {{"ring-c.jpg", EncodeJPG(colour)}, {"ring-a.jpg", EncodeJPG(alpha)}};
}

// The vignette corner: dark towards the picture's lower right, which the
// corner effect puts on every screen corner; clear along the top and left
// edges so the four quads meet without seams.
std::vector<TPictureFile> Corner()
{
    TCanvas colour(128, 128, 3);
    TCanvas alpha(128, 128, 1);
    // hypot(u, v) is at most 1 along the whole top and left edges, so alpha there is 0. It reaches
    // 1 only at the far corner, where hypot is about 1.41.
    alpha.Paint([](float u, float v, float* p) { p[0] = Smooth(1.0f, 1.41f, std::hypot(u, v)); });
    return {{"black.jpg", EncodeJPG(colour)}, {"corner.jpga.jpg", EncodeJPG(alpha)}};
}

TPictureFile Floor()
{
    TCanvas canvas(256, 256, 3);
    TLcg lcg(11);
    canvas.Paint([&](float u, float v, float* p) {
        // tile is 1 on two diagonal quadrants, a 2 by 2 checkerboard. gu and gv give the place
        // within a quadrant, and grout darkens a thin band at each quadrant's border.
        const int tile = (u < 0.5f) != (v < 0.5f);
        const float gu = std::fmod(u * 2.0f, 1.0f);
        const float gv = std::fmod(v * 2.0f, 1.0f);
        const float grout = Smooth(0.0f, 0.03f, std::min(std::min(gu, 1.0f - gu), std::min(gv, 1.0f - gv)));
        // One draw per pixel shifts the brightness by up to ±0.05.
        const float base = (tile ? 0.78f : 0.58f) + 0.05f * lcg.NextSigned();
        p[0] = base * grout * 0.92f;
        p[1] = base * grout * 0.95f;
        p[2] = base * grout;
    });
    return {"gloors.jpg", EncodeJPG(canvas)};
}

// The rubber scene's glow, drawn low on the screen: light in the upper part.
TPictureFile SlamGlow()
{
    TCanvas canvas(512, 512, 3);
    canvas.Paint([](float u, float v, float* p) {
        // Full brightness at v 0 falls smoothly to zero at v 0.42, so everything below that is
        // black.
        const float fall = 1.0f - Smooth(0.0f, 0.42f, v);
        // The product of sines keeps streak between 0.5 and 1.
        const float streak = 0.75f + 0.25f * std::sin(u * 37.0f) * std::sin(u * 11.0f + 1.0f);
        p[0] = fall * streak;
        p[1] = 0.6f * fall * streak;
        p[2] = 0.3f * fall * streak;
    });
    return {"slamslam.jpg", EncodeJPG(canvas)};
}
}  // namespace

namespace {
const TRgb kWhite{1, 1, 1};
const TRgb kAmber{1.0f, 0.72f, 0.30f};
const TRgb kSky{0.55f, 0.80f, 1.0f};

// The rubber scene's title, placed at the top of the screen with only the
// picture's lowest sixth showing: the text sits in that band.
TPictureFile Slam(const TTextPainter& text)
{
    TCanvas canvas(512, 512, 3);
    text.PaintCentred(canvas, "VELMORAK", 64, 256, 500, kAmber.data());
    return {"slam.jpg", EncodeJPG(canvas)};
}

// The title over the cylinder field, with its alpha: soft glow around the
// letters, the letters opaque.
std::vector<TPictureFile> Title(const TTextPainter& text)
{
    TCanvas colour(512, 512, 3);
    TCanvas mask(512, 512, 1);
    // The mask has one channel, so the text is painted with a single float.
    const float one = 1.0f;
    colour.Paint([](float, float v, float* p) {
        p[0] = 1.0f;
        p[1] = 0.85f - 0.45f * v;
        p[2] = 0.35f + 0.4f * v;
    });
    text.PaintCentred(mask, "VELMORAK", 72, 256, 250, &one);
    text.PaintCentred(mask, "a Quorvane production", 30, 256, 310, &one);
    // The copy is blurred before the mask changes, so the halo comes from the letters alone.
    TCanvas glow = mask;
    glow.BoxBlur(6);
    mask.Paint([&](float u, float v, float* p) {
        const int x = static_cast<int>(u * 512.0f);
        const int y = static_cast<int>(v * 512.0f);
        // Each mask pixel keeps the larger of its own value and the boosted blur, capped at 1 and
        // scaled by 0.6. The letters keep their own value, and the halo round them reaches at most
        // 0.6.
        p[0] = std::max(p[0], std::min(1.0f, 1.6f * glow.At(x, y, 0)) * 0.6f);
    });
    return {{"load.jpgg.jpg", EncodeJPG(colour)}, {"load.jpga.jpg", EncodeJPG(mask)}};
}

TPictureFile CreditPanel(const TTextPainter& text, const std::string& name, const std::string& role,
                         const std::string& subtitle, const TRgb& tint)
{
    TCanvas canvas(512, 384, 3);
    canvas.Paint([&](float u, float v, float* p) {
        // The u distance is multiplied by 1.33, about the 512 by 384 aspect, so the frame band
        // comes out about 11.5 pixels thick on every side: 0.03 of 384 rows, and 0.03 / 1.33 of
        // 512 columns.
        const float edge = std::min(std::min(u, 1.0f - u) * 1.33f, std::min(v, 1.0f - v));
        const float frame = edge < 0.03f ? 0.9f : 0.0f;
        for (int c = 0; c < 3; ++c) {
            // Inside the frame, a dim grey that brightens from 0.05 at v = 1 to 0.15 at v = 0.
            p[c] = frame * tint[static_cast<size_t>(c)] + (1.0f - frame) * (0.05f + 0.1f * (1.0f - v));
        }
    });
    text.PaintCentred(canvas, role, 110, 256, 210, tint.data());
    text.PaintCentred(canvas, subtitle, 34, 256, 290, kWhite.data());
    return {name, EncodeJPG(canvas)};
}

// The scrolling strip: greetings to imaginary friends, on black, since it is
// added to the picture.
TPictureFile Greetings(const TTextPainter& text)
{
    const std::array<const char*, 7> lines = {"hello to all sceners",     "greetings to the pixel pushers",
                                              "to the tracker tinkerers", "to the chip tune dreamers",
                                              "to the night owl coders",  "to everyone at the party",
                                              "see you next time"};
    TCanvas canvas(8192, 256, 3);
    // Text starts 900 pixels in. Each line moves x by its width plus a 140-pixel gap.
    int x = 900;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TRgb& colour = i % 2 == 0 ? kAmber : kSky;
        text.Paint(canvas, lines[i], 96, x, 165, colour.data());
        x += text.Width(lines[i], 96) + 140;
        if (i + 1 < lines.size()) {
            // Drawn 95 pixels back from the next line's start, so it sits in the gap. Only gaps
            // between lines get a star, not one after the last line.
            text.Paint(canvas, "*", 96, x - 95, 165, kWhite.data());
        }
    }
    return {"greet.jpg", EncodeJPG(canvas)};
}

TPictureFile LoadingScreen(const TTextPainter& text)
{
    TCanvas canvas(512, 512, 3);
    canvas.Paint([](float u, float v, float* p) {
        const float r = Radius(u, v);
        // Brightest at the centre, where r is 0, and darkening outwards.
        p[0] = 0.10f + 0.12f * (1.0f - r);
        p[1] = 0.06f + 0.08f * (1.0f - r);
        p[2] = 0.16f + 0.20f * (1.0f - r);
    });
    text.PaintCentred(canvas, "Velmorak", 72, 256, 240, kAmber.data());
    text.PaintCentred(canvas, "loading", 32, 256, 300, kWhite.data());
    text.PaintCentred(canvas, "Quorvane", 24, 256, 470, kSky.data());
    // 512 pixels of 3 bytes give 1536-byte rows, a multiple of 4, which meets EncodeBMP's
    // no-padding rule.
    return {"loading.bmp", EncodeBMP(canvas)};
}

TPictureFile Logo(const TTextPainter& text)
{
    TCanvas canvas(256, 64, 4);
    // Four components to match the four-channel canvas, with alpha 1 for the text.
    const std::array<float, 4> ink{0.95f, 0.85f, 1.0f, 1.0f};
    text.PaintCentred(canvas, "Quorvane", 40, 128, 46, ink.data());
    return {"logo.tga", EncodeTGA(canvas)};
}
}  // namespace

std::vector<TPictureFile> AllPictures()
{
    // One painter shared by every picture that carries text.
    const TTextPainter text;
    std::vector<TPictureFile> files = Ramps();
    // Takes each batch by value and appends it, so files keeps the order the pictures are listed
    // in.
    const auto add = [&files](std::vector<TPictureFile> more) { files.insert(files.end(), more.begin(), more.end()); };
    add({Glow("flare.jpg", {1.0f, 0.9f, 0.7f}), Glow("blueflare.jpg", {0.25f, 0.5f, 1.0f}), Star(), Noise(), BarTile(),
         Floor(), SlamGlow(), Slam(text)});
    add(Ring());
    add(Corner());
    add(Title(text));
    add({CreditPanel(text, "code.jpg", "code", "the Quorvane engine", kSky),
         CreditPanel(text, "music.jpg", "music", "Velmorak", kAmber),
         CreditPanel(text, "gfx.jpg", "graphics", "made by Quorvane", {0.6f, 1.0f, 0.55f}), Greetings(text),
         LoadingScreen(text), Logo(text)});
    return files;
}

void WritePictures(const std::filesystem::path& dir)
{
    // Every picture is built in memory first, then the files are written in list order.
    for (const TPictureFile& file : AllPictures()) {
        WriteBytes(dir / file.fileName, file.bytes);
    }
}
