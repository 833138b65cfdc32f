#pragma once
// quorvane::shader: a fragment shader of the demo maker's own, written the
// Shadertoy way (a file that defines mainImage), drawn into the rectangle
// X Y W H of the script's layout over the picture of the entries before it,
// replacing, added to or alpha-blended over it (E). The engine wraps the
// file (assets/ShaderSource.h) and feeds it the time, the entry's inputs and
// triggers, the picture so far, the music as a texture and two pictures (B,
// C). F 1 feeds the entry's own previous output back instead of the picture
// so far; PASS lines chain up to three more shaders, each reading the one
// before.
//
// Owned by the demo's effect table; owns its programs, textures and frame
// buffer objects, which it deletes when destroyed (edit mode rebuilds the
// demo in the same context). Every member runs on the main thread with the
// GL context current. Render leaves the GL state as it found it: attributes
// are pushed and popped, the program and the frame buffer put back.
#include "demo/EffectDescription.h"
#include "demo/TSEffect.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TShaderEffect : public TSEffect {
public:
    static constexpr int MaxPasses = 4;
    static constexpr int SpectrumWidth = 512;

    TShaderEffect();
    ~TShaderEffect() override;

    // Compiles every pass; a file that cannot be read, wrapped, compiled or
    // linked stops the script at the LOAD line with the compiler's message
    // placed in the file.
    void Load() override;
    void Render(const TInputArray& inputs) override;
    [[nodiscard]] std::string IntFieldProblem(char field, int32_t value) const override;
    [[nodiscard]] int MaxExtraPasses() const override { return MaxPasses - 1; }

    // Frames drawn since the entry started in this run (iFrame of the next
    // frame), for tests.
    [[nodiscard]] int32_t FramesSinceStart() const { return frame_; }

    // Uniform locations of one linked program; -1 for one it does not use.
    struct TUniforms {
        int32_t resolution = -1, time = -1, timeDelta = -1, frameRate = -1, frame = -1, sampleRate = -1;
        int32_t channelResolution = -1, demoTime = -1, row = -1, input = -1, trigger = -1, origin = -1;
        std::array<int32_t, 4> channel{-1, -1, -1, -1};
    };
    struct TPass {
        std::string file;
        uint32_t program = 0;
        TUniforms uniforms;
    };

private:
    struct TRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    void Compile();
    void MakeTargets(int width, int height);
    void DeleteTargets();
    void ClearHistory();
    void FollowEntry();
    void UploadMusic();
    void SetUniforms(const TPass& pass, const TRect& rect, int originX, int originY, uint32_t channel0,
                     const TInputArray& inputs);
    [[nodiscard]] bool UsesChannel(int channel) const;

    std::vector<TPass> passes_;
    uint32_t vertexShader_ = 0;
    uint32_t blitProgram_ = 0;  // draws the feedback texture into the picture
    int32_t blitOrigin_ = -1;
    int32_t blitSize_ = -1;
    uint32_t framebuffer_ = 0;
    uint32_t copy_ = 0;  // the picture so far, for iChannel0
    std::array<uint32_t, MaxPasses> passOutput_{};
    std::array<uint32_t, 2> history_{};  // feedback: the previous output and the one drawn now
    int current_ = 0;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
    uint32_t music_ = 0;  // 512 x 2: spectrum, then the wave
    uint32_t black_ = 0;  // 1 x 1, for a channel without a picture
    std::array<uint32_t, 2> pictures_{};
    std::array<std::array<float, 3>, 4> channelSize_{};
    std::array<float, SpectrumWidth * 2> musicTexels_{};
    std::array<float, SpectrumWidth> wave_{};
    int32_t frame_ = 0;
    bool running_ = false;
    float entryStart_ = 0.0f;
    float lastDemoTime_ = 0.0f;
};

extern const TEffectDescription ShaderEffectDescription;
