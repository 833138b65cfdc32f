#pragma once
// The effect catalogue: the names a script's LOAD line may use and the class
// each one builds. Every effect registers its own row, in its own source
// file, next to its description:
//
//     const TEffectRegistration PlainColorRow{PlainColorDescription, MakeEffect<TPlainColor>};
//
// so adding an effect touches no list elsewhere. The rows are gathered while
// the program starts (the effects library is linked whole for that) and are
// read only after main() began. Effects are created while the script runs,
// after INIT.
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
    const char* name;  // the description's name: what LOAD writes
    TEffectFactory create;
    const TEffectDescription* description;  // what the effect reads and loads
};

// The factory of an effect built with its default constructor.
template <typename TEffect>
std::unique_ptr<TSEffect> MakeEffect(const TEffectContext&)
{
    return std::make_unique<TEffect>();
}

// One catalogue row, added when the object is constructed (at namespace scope
// in the effect's file). The description must outlive the program's run.
class TEffectRegistration {
public:
    TEffectRegistration(const TEffectDescription& description, TEffectFactory create);
};

// Every row, plain names first, then prefixed ones ("quorvane::..."), each
// group in the order of its names.
[[nodiscard]] std::span<const TCatalogueEntry> EffectCatalogue();
[[nodiscard]] bool IsCatalogueName(const std::string& name);

// Every effect's description, in catalogue order.
[[nodiscard]] std::span<const TEffectDescription* const> EffectDescriptions();
// The description of the effect with that script name, or nullptr.
[[nodiscard]] const TEffectDescription* FindEffectDescription(const std::string& name);

// The effect for the name, or nullptr for a name not in the catalogue.
[[nodiscard]] std::unique_ptr<TSEffect> CreateCatalogueEffect(const std::string& name, const TSDemoCommand& tokens,
                                                              const TEffectTable& effects);
