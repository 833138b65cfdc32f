#pragma once
// The drawing state of one mesh: plain colour or texture, optionally blended.
// Owned by its mesh (TMeshDataNM), which applies it before drawing its faces.
// A new material is all zeros: plain colour (0, 0, 0, 0), every flag off.
// Apply needs a current GL context on the main thread.
#include <array>
#include <cstdint>

class Material {
public:
    static constexpr int32_t kPlainColor = 0;
    static constexpr int32_t kTexture = 1;

    int32_t textureId = 0;
    bool blend = false;
    bool texGen = false;         // enable S/T coordinate generation (textured kind)
    int32_t kind = kPlainColor;  // other values make Apply do nothing
    std::array<float, 4> color{};
    std::array<float, 4> blendColor{};
    bool alphaBlend = false;  // textured blend by source alpha instead of colour

    // Sets the GL state for the owner's draw.
    void Apply() const;

private:
    void ApplyPlainColor() const;
    void ApplyTexture() const;
};
