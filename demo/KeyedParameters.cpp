/*
 * Maps the parameter keywords a track can drive onto TSEffect fields and writes each bound field
 * from its track value, converting as the script would: S and SS from percent, E, F and G rounded
 * to whole numbers. ApplyKeyedParameters runs the bindings in order, and Unbind removes a field's
 * bindings.
 */
#include "demo/KeyedParameters.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// Order must match TKeyedField's, since KeyedFieldOf casts the index.
constexpr std::string_view Keywords[] = {"X", "Y", "Z", "H", "W", "D", "VX", "VY", "VZ", "S", "SS", "E", "F", "G"};

int32_t RoundedInt(float value)
{
    // Beyond int32 the script could not have written it either.
    constexpr double Lowest = -2147483648.0;
    constexpr double Highest = 2147483647.0;
    // nearbyint rounds in the current rounding mode, half to even by default: 2.5 gives 2, 3.5
    // gives 4; the clamp in double keeps the cast within int32.
    const double rounded = std::nearbyint(static_cast<double>(value));
    return static_cast<int32_t>(std::clamp(rounded, Lowest, Highest));
}
}  // namespace

std::optional<TKeyedField> KeyedFieldOf(std::string_view keyword)
{
    const auto at = std::find(std::begin(Keywords), std::end(Keywords), keyword);
    if (at == std::end(Keywords)) {
        return std::nullopt;
    }
    return static_cast<TKeyedField>(at - std::begin(Keywords));
}

void SetKeyedField(TSEffect& effect, TKeyedField field, float trackValue)
{
    // NaN and infinities become 0.
    const float value = std::isfinite(trackValue) ? trackValue : 0.0f;
    switch (field) {
    case TKeyedField::X: effect.X = value; break;
    case TKeyedField::Y: effect.Y = value; break;
    case TKeyedField::Z: effect.Z = value; break;
    case TKeyedField::H: effect.H = value; break;
    case TKeyedField::W: effect.W = value; break;
    case TKeyedField::D: effect.D = value; break;
    case TKeyedField::VX: effect.VX = value; break;
    case TKeyedField::VY: effect.VY = value; break;
    case TKeyedField::VZ: effect.VZ = value; break;
    // 50 in the track sets 0.5.
    case TKeyedField::S: effect.S = static_cast<float>(value / 100.0); break;
    case TKeyedField::SS: effect.SS = static_cast<float>(value / 100.0); break;
    case TKeyedField::E: effect.E = RoundedInt(value); break;
    case TKeyedField::F: effect.F = RoundedInt(value); break;
    case TKeyedField::G: effect.G = RoundedInt(value); break;
    }
}

void ApplyKeyedParameters(std::span<const TKeyedParameter> bindings, const TSyncTrackSet& tracks,
                          const TEffectTable& effects, double row)
{
    for (const TKeyedParameter& binding : bindings) {
        const auto number = static_cast<size_t>(binding.effect);
        // A negative effect number wraps to a huge size_t and fails the size check.
        if (number < effects.size() && effects[number] && binding.track >= 0 && binding.track < tracks.Count()) {
            SetKeyedField(*effects[number], binding.field, tracks.Track(binding.track).ValueAt(row));
        }
    }
}

void Unbind(std::vector<TKeyedParameter>& bindings, int32_t effect, TKeyedField field)
{
    std::erase_if(bindings, [&](const TKeyedParameter& b) { return b.effect == effect && b.field == field; });
}
