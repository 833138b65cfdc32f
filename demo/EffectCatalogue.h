#pragma once
// The effect catalogue: the names a script's LOAD line may use and the class
// each one builds. Effects are created while the script runs, after INIT.
#include "demo/EffectDescription.h"
#include "demo/TDemoHost.h"
#include "demo/TParser.h"
#include "demo/TSEffect.h"

#include <memory>
#include <span>
#include <string>

struct TEffectContext {
    const TSDemoCommand& tokens;  // the whole LOAD line
    const TEffectTable& effects;  // the effect table as it stands
};

using TEffectFactory = std::unique_ptr<TSEffect> (*)(const TEffectContext&);

struct TCatalogueEntry {
    const char* name;
    TEffectFactory create;
    const TEffectDescription* description;  // what the effect reads and loads
};

[[nodiscard]] std::span<const TCatalogueEntry> EffectCatalogue();
[[nodiscard]] bool IsCatalogueName(const std::string& name);

// Every effect's description, in catalogue order.
[[nodiscard]] std::span<const TEffectDescription* const> EffectDescriptions();
// The description of the effect with that script name, or nullptr.
[[nodiscard]] const TEffectDescription* FindEffectDescription(const std::string& name);

// The effect for the name, or nullptr for a name not in the catalogue.
[[nodiscard]] std::unique_ptr<TSEffect> CreateCatalogueEffect(const std::string& name, const TSDemoCommand& tokens,
                                                              const TEffectTable& effects);
