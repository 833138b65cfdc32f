#pragma once
// The synthesizer scene: a cel-shaded synthesizer lit by a light circling it,
// seen by a camera that jumps to a random viewpoint whenever trigger channel 1
// rises and zooms in and out over its entry. Its two display screens show the
// spectrum bar graph, rendered each frame into a 256 x 256 texture at the
// frame buffer's lower-left corner; the loudspeaker (model mesh 10) bulges
// along x with the second spectrum band.
//
// Reads the files its description lists (the model with 15 meshes, the
// screens with 2, five ramps and the bar picture) from the working directory
// in its constructor, so a GL context must be current; the 3DS reader's
// errors come out of it. Reads no script parameters and no inputs. Owned by the demo.
#include "demo/EffectDescription.h"
#include "demo/TSEffect.h"
#include "effects/TBarGraph.h"
#include "effects/TSynthCamera.h"
#include "render/TEGL2CelshadeBrush.h"

#include <array>
#include <memory>

class TSynth : public TSEffect {
public:
    static constexpr int32_t ModelMeshCount = 15;
    static constexpr int32_t ScreenMeshCount = 2;
    static constexpr int32_t ScreenTextureSize = 256;
    static constexpr int32_t BulgeMesh = 10;

    TSynth();
    void Render(const TInputArray& inputs) override;

    // Mesh positions = reference positions, with x pushed out along the
    // mesh's own normal x by band * 20. Only x moves; the normals stay.
    static void Bulge(TMeshDataN& mesh, const TMeshData& reference, float band);

    [[nodiscard]] const TSynthCamera& Camera() const { return camera_; }
    [[nodiscard]] const Vec3& LightPosition() const { return lights_[0]; }
    [[nodiscard]] const TEGL2CelshadeBrush& Model(int32_t index) const { return *models_[static_cast<size_t>(index)]; }
    [[nodiscard]] int32_t ScreenTexture() const { return screenTexture_; }

private:
    // The cel-shading ramps by colour.
    struct TRamps {
        int32_t white = 0;
        int32_t red = 0;
        int32_t black = 0;
        int32_t green = 0;  // not drawn here: loaded for others to share
        int32_t yellow = 0;
    };

    void RenderScreenTexture();
    void ShadeModels();
    void PlaceCamera(float seconds);
    void DrawModels();
    void DrawCel(int32_t model, int32_t ramp);
    void DrawScreen(int32_t screen);

    std::array<std::unique_ptr<TEGL2CelshadeBrush>, ModelMeshCount> models_;
    std::array<std::unique_ptr<TEGL2CelshadeBrush>, ScreenMeshCount> screens_;
    std::unique_ptr<TEGL2CelshadeBrush> reference_;
    TRamps ramps_;
    int32_t barTexture_ = 0;
    int32_t screenTexture_ = 0;
    TLights lights_;
    TSynthCamera camera_;
    TBarGraph bars_{ScreenBarStyle};
};

extern const TEffectDescription SynthDescription;
