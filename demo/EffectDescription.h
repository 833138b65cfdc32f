#pragma once
// What an effect of the catalogue declares about itself: the script
// parameters it reads (name, meaning, unit, default, range), the inputs it
// follows and the files it loads by fixed name. Each effect defines its
// description next to its class; the catalogue reads them through one table
// (EffectCatalogue), so the reference, the warnings and the editor agree.
// Plain data: no GL, no SDL.
#include <span>
#include <string>
#include <string_view>

// One parameter keyword as the effect reads it. Texts are as the script
// writes them: S and SS in percent, E/F/G whole numbers.
struct TParameterInfo {
    const char* field;  // the keyword: X, Y, Z, H, W, D, VX, VY, VZ, S, SS, A, B, C, E, F, G
    const char* meaning;
    const char* unit;          // "" when the value has none (a file name, a mode)
    const char* defaultValue;  // what the effect uses when the script does not set it
    const char* range;         // the values that make sense
    // Read once when the effect loads (a count that sizes a buffer, a
    // texture's side, a mode): a keyed track cannot drive it.
    bool fixedAtLoad = false;
};

// Whether a script may bind the parameter to a keyed track (`X @name`):
// numeric and not fixed at load.
[[nodiscard]] bool CanFollowTrack(const TParameterInfo& parameter);

struct TEffectDescription {
    const char* name;     // the script name LOAD uses
    const char* summary;  // what it draws, in a sentence or two
    std::span<const TParameterInfo> parameters;
    const char* inputs;                  // which input values it follows; "" for none
    std::span<const char* const> files;  // files it loads by fixed name
    const char* notes;                   // anything else a script author must know; "" for none
};

// The parameter keywords in the order the reference lists them.
[[nodiscard]] std::span<const char* const> ParameterKeywords();
[[nodiscard]] bool IsParameterKeyword(std::string_view keyword);

// The description's entry for the keyword, or nullptr when the effect does
// not read it.
[[nodiscard]] const TParameterInfo* FindParameter(const TEffectDescription& effect, std::string_view keyword);

// `quorvane --effect NAME`: one effect's reference as plain text.
[[nodiscard]] std::string EffectReferenceText(const TEffectDescription& effect);
// `quorvane --effects`: one line per effect, name and summary.
[[nodiscard]] std::string EffectListText(std::span<const TEffectDescription* const> effects);
// docs/effects.md: the whole reference as Markdown.
[[nodiscard]] std::string EffectReferenceMarkdown(std::span<const TEffectDescription* const> effects);
