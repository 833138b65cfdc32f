#pragma once
// The base class of every visual effect. The script creates effects by name
// (LOAD), fills their parameter fields, and the frame loop drives them: Load
// once after the script, then SetInputs and Render in every frame in which a
// timeline entry names them. The demo object owns every effect for the whole
// run. Constructors, Load and Render run on the main thread with the GL
// context current.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int InputCount = 20;
inline constexpr int TriggerCount = 8;

using TInputArray = std::array<float, InputCount>;

struct TTriggerChannel {
    bool on = false;     // the channel's track byte is non-zero
    bool taken = false;  // the present rising edge has been taken
    // Read from the demotrack for the running entry, whatever frames came
    // before (a run started inside the entry, a seek, a frame rate that
    // skips rows): the rising edges from the entry's first row to the
    // present one, the first row counting as one when the channel is on
    // there, and the entry time (seconds) of the latest of them.
    int32_t edges = 0;
    float lastEdgeSeconds = 0.0f;
};

class TSEffect {
public:
    TSEffect() = default;
    virtual ~TSEffect() = default;
    TSEffect(const TSEffect&) = delete;
    TSEffect& operator=(const TSEffect&) = delete;

    // After the whole script ran: parameters are set.
    virtual void Load() {}
    // Every frame a running entry names the effect, right after SetInputs.
    virtual void Render(const TInputArray& inputs);
    // Peak hold: held inputs only rise here, and never above InputCeiling.
    virtual void SetInputs(const TInputArray& inputs);

    // Why value does not fit the integer field E, F or G (the rest of a
    // sentence that starts with the field and the value), or empty when it
    // does. Fields that size an allocation or a texture say their cap.
    [[nodiscard]] virtual std::string IntFieldProblem(char /*field*/, int32_t /*value*/) const { return {}; }
    // How many PASS lines the effect takes after its LOAD (shader effects
    // chain files); 0 refuses them.
    [[nodiscard]] virtual int MaxExtraPasses() const { return 0; }

    // True once per rising edge of the channel, on the first call after it.
    [[nodiscard]] bool TakeTrigger(int channel);

    // Script parameters; their meaning is each effect's own.
    float X = 0, Y = 0, Z = 0;
    float H = 0, W = 0, D = 0;
    float VX = 0, VY = 0, VZ = 0;
    float S = 0, SS = 0;
    std::string A, B, C;
    int32_t E = 0, F = 0, G = 0;
    std::vector<std::string> Passes;  // the files of PASS lines, in order

    int32_t OutputTexture = 0;  // published for other effects (render to texture)
    int32_t Index = 0;          // number in the effect table, set by LOAD
    TInputArray Inputs{};       // held input values
    float InputCeiling = 1.0f;
    std::array<TTriggerChannel, TriggerCount> Triggers{};
    // Seconds of earlier timeline entries naming this effect, up to the
    // running entry's start: with BarTime, how long the effect has been on
    // screen in a run from the start, for a state that turns with it.
    float SecondsShownBefore = 0.0f;
};
