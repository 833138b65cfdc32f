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

#include <vector>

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
        ShowFinalMessageBox("Quorvane", "quorvane::pixelize needs a source effect to recieve input image from "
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

const TEffectDescription TemplateDescription = {
    "template", "The bare effect: draws nothing (a place holder while a scene is being written).", {}, "", {}, ""};

const TCatalogueEntry Catalogue[] = {
    {"template", MakeTemplate, &TemplateDescription},
    {"plaincolor", Make<TPlainColor>, &PlainColorDescription},
    {"plaintexture", Make<TPlainTexture>, &PlainTextureDescription},
    {"plaintextureadd", Make<TPlainTextureAdd>, &PlainTextureAddDescription},
    {"flash", Make<TFlash>, &FlashDescription},
    {"invertflash", Make<TInverseFlash>, &InverseFlashDescription},
    {"object", Make<T3DObject>, &ObjectDescription},
    {"particles", Make<TParticles>, &ParticlesDescription},
    {"lines", Make<TLineDistortion>, &LinesDescription},
    {"quorvane::celshadeobj", Make<TCelshadeObject>, &CelshadeObjectDescription},
    {"quorvane::cylinders", Make<TCylinderPlasma>, &CylinderPlasmaDescription},
    {"quorvane::intro1", MakeIntro<1>, &Intro1Description},
    {"quorvane::intro2", MakeIntro<2>, &Intro2Description},
    {"quorvane::intro3", MakeIntro<3>, &Intro3Description},
    {"quorvane::prtt", Make<TPRTT>, &PRTTDescription},
    {"quorvane::rtt", Make<TRTT>, &RTTDescription},
    {"quorvane::pixelize", MakePixelize, &PixelizeDescription},
    {"quorvane::tetris", Make<TFirkantaRom>, &FirkantaRomDescription},
    {"quorvane::room", Make<TVessmar>, &VessmarDescription},
    {"quorvane::greetings", Make<TDotPixel>, &DotPixelDescription},
    {"quorvane::rubber", Make<TRubberEffect>, &RubberDescription},
    {"quorvane::armslime", Make<TArmSlime>, &ArmSlimeDescription},
    {"quorvane::synth", Make<TSynth>, &SynthDescription},
    {"quorvane::visualize", Make<TVisualizer>, &VisualizerDescription},
    {"quorvane::visualize2", Make<TVisualizer2>, &Visualizer2Description},
    {"quorvane::noise", Make<TNoise>, &NoiseDescription},
    {"quorvane::corners", Make<TCorners>, &CornersDescription},
};
}  // namespace

std::span<const TCatalogueEntry> EffectCatalogue()
{
    return Catalogue;
}

std::span<const TEffectDescription* const> EffectDescriptions()
{
    static const std::vector<const TEffectDescription*> descriptions = [] {
        std::vector<const TEffectDescription*> all;
        for (const TCatalogueEntry& entry : Catalogue) {
            all.push_back(entry.description);
        }
        return all;
    }();
    return descriptions;
}

const TEffectDescription* FindEffectDescription(const std::string& name)
{
    for (const TCatalogueEntry& entry : Catalogue) {
        if (name == entry.name) {
            return entry.description;
        }
    }
    return nullptr;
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
