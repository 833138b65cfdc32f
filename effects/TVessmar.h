#pragma once
// quorvane::room: the credits room. A cel-shaded room (16 meshes) with a
// wall screen showing the live spectrum bar graph, three picture panels
// (code, music, graphics), a spinning glass object, a helix of stars and a
// column of blue flares that pulse with spectrum band 2. The camera follows five phases chosen by bar and demo
// time and shakes with input 0. Reads no parameters.
//
// Owned by the demo's effect table. Built after INIT with the GL context
// current; needs the files its description lists (meshes the room model
// lacks draw nothing). Leaves fog on, lighting off, face culling on and the
// model-view turned for later drawing in the frame.
#include "demo/EffectDescription.h"
#include "demo/TSEffect.h"
#include "effects/TBarGraph.h"
#include "render/CelShading.h"
#include "render/TEGL2CelshadeBrush.h"

#include <vector>

class TVessmar : public TSEffect {
public:
    static constexpr int RoomMeshes = 16;

    TVessmar();
    void Render(const TInputArray& inputs) override;

    [[nodiscard]] const Vec3& LightPosition() const { return lights_[0]; }

private:
    void DrawScreenTexture();
    void DrawRoom() const;
    void DrawCel(int mesh, int32_t ramp) const;
    void DrawPicture(int mesh, int32_t picture) const;
    void DrawScreen() const;
    void DrawSprites(float seconds) const;
    void DrawGlass() const;

    TLights lights_;
    std::vector<TEGL2CelshadeBrush> meshes_;
    int32_t shader_ = 0;
    int32_t redRamp_ = 0;
    int32_t blackRamp_ = 0;
    int32_t greenRamp_ = 0;
    int32_t blackbbRamp_ = 0;
    int32_t barTexture_ = 0;
    int32_t codePicture_ = 0;
    int32_t musicPicture_ = 0;
    int32_t gfxPicture_ = 0;
    int32_t flareTexture_ = 0;
    int32_t screenTexture_ = 0;
    int32_t starTexture_ = 0;
    TBarGraph bars_;
};

extern const TEffectDescription VessmarDescription;
