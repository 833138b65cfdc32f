#pragma once
// Effect parameters that follow keyed tracks: a script line such as
// `X @camera.x` binds the effect's field to the track, and the frame loop
// sets every bound field from its track at the frame's fractional row
// before any effect renders. A track holds the value as the script writes
// it: S and SS in percent, E, F and G rounded half to even. Plain data and
// pure functions; no GL.
#include "demo/TDemoHost.h"
#include "demo/TSEffect.h"
#include "demo/TSyncTrack.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The numeric fields a track can drive.
enum class TKeyedField : uint8_t { X, Y, Z, H, W, D, VX, VY, VZ, S, SS, E, F, G };

struct TKeyedParameter {
    int32_t effect = 0;  // effect number
    TKeyedField field = TKeyedField::X;
    int32_t track = 0;  // index in the script's track set
    int line = 0;       // the script line that bound it
};

// The field a keyword names; nothing for A, B, C and other words.
[[nodiscard]] std::optional<TKeyedField> KeyedFieldOf(std::string_view keyword);

// Sets the field from a track value as the script would from the same
// number. A value that is no number sets 0.
void SetKeyedField(TSEffect& effect, TKeyedField field, float trackValue);

// Every binding whose effect is loaded, from its track at the row.
void ApplyKeyedParameters(std::span<const TKeyedParameter> bindings, const TSyncTrackSet& tracks,
                          const TEffectTable& effects, double row);

// Removes the binding of this effect's field, if any: a later line sets it.
void Unbind(std::vector<TKeyedParameter>& bindings, int32_t effect, TKeyedField field);
