#include "demo/EffectCatalogue.h"

#include "demo/Conversions.h"
#include "demo/ScriptError.h"
#include "effects/CelshadeEffects.h"
#include "effects/GenericEffects.h"
#include "effects/PlainEffects.h"
#include "effects/RenderToTexture.h"
#include "effects/TArmSlime.h"
#include "effects/TDotPixel.h"
#include "effects/TFirkantaRom.h"
#include "effects/TQuorvaneIntro.h"
#include "effects/TRubberEffect.h"
#include "effects/TVessmar.h"
#include "effects/TSynth.h"
#include "effects/Visualizers.h"
#include "platform/Errors.h"
#include "platform/MessageBox.h"

namespace {
std::unique_ptr<TSEffect> MakeTemplate(const TEffectContext&)
{
    return std::make_unique<TSEffect>();
}

template <typename TEffect>
std::unique_ptr<TSEffect> Make(const TEffectContext&)
{
    return std::make_unique<TEffect>();
}

// The three intro scenes are one class told its variant.
template <int Variant>
std::unique_ptr<TSEffect> MakeIntro(const TEffectContext&)
{
    return std::make_unique<TQuorvaneIntro>(Variant);
}

// The pixelize effect reads the picture of a source effect named on its LOAD
// line; without one it has nothing to show.
std::unique_ptr<TSEffect> MakePixelize(const TEffectContext& context)
{
    if (context.tokens.size() < 4) {
        ShowMessageBox("Quorvane", "quorvane::pixelize needs a source effect to recieve input image from "
                                   "(ie. quorvane:rtt). Demo will now crash");
        throw EDemoAbort("quorvane::pixelize without a source effect");
    }
    const int32_t source = StrToInt(context.tokens[3]);
    if (source < 0 || static_cast<size_t>(source) >= context.effects.size() ||
        !context.effects[static_cast<size_t>(source)]) {
        FatalScriptError("quorvane::pixelize: no effect is loaded under number " + std::to_string(source) +
                         " to take the picture from (load the quorvane::rtt effect first)");
    }
    return std::make_unique<TPixelize2d>(context.effects, source);
}

// Effects whose classes are not written yet run as the base class.
constexpr TCatalogueEntry Catalogue[] = {
    {"template", MakeTemplate},
    {"plaincolor", Make<TPlainColor>},
    {"plaintexture", Make<TPlainTexture>},
    {"plaintextureadd", Make<TPlainTextureAdd>},
    {"flash", Make<TFlash>},
    {"invertflash", Make<TInverseFlash>},
    {"object", Make<T3DObject>},
    {"particles", Make<TParticles>},
    {"lines", Make<TLineDistortion>},
    {"quorvane::celshadeobj", Make<TCelshadeObject>},
    {"quorvane::cylinders", Make<TCylinderPlasma>},
    {"quorvane::intro1", MakeIntro<1>},
    {"quorvane::intro2", MakeIntro<2>},
    {"quorvane::intro3", MakeIntro<3>},
    {"quorvane::prtt", Make<TPRTT>},
    {"quorvane::rtt", Make<TRTT>},
    {"quorvane::pixelize", MakePixelize},
    {"quorvane::tetris", Make<TFirkantaRom>},
    {"quorvane::room", Make<TVessmar>},
    {"quorvane::greetings", Make<TDotPixel>},
    {"quorvane::rubber", Make<TRubberEffect>},
    {"quorvane::armslime", Make<TArmSlime>},
    {"quorvane::synth", Make<TSynth>},
    {"quorvane::visualize", Make<TVisualizer>},
    {"quorvane::visualize2", Make<TVisualizer2>},
    {"quorvane::noise", Make<TNoise>},
    {"quorvane::corners", Make<TCorners>},
};
}  // namespace

std::span<const TCatalogueEntry> EffectCatalogue()
{
    return Catalogue;
}

bool IsCatalogueName(const std::string& name)
{
    for (const TCatalogueEntry& entry : Catalogue) {
        if (name == entry.name) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<TSEffect> CreateCatalogueEffect(const std::string& name, const TSDemoCommand& tokens,
                                                const TEffectTable& effects)
{
    for (const TCatalogueEntry& entry : Catalogue) {
        if (name == entry.name) {
            return entry.create(TEffectContext{tokens, effects});
        }
    }
    return nullptr;
}
