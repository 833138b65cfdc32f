#include "effects/RenderToTexture.h"

#include "core/Errors.h"
#include "core/MessageBox.h"
#include "core/TRandomSequence.h"
#include "demo/Conversions.h"
#include "demo/EffectCatalogue.h"
#include "demo/ScriptError.h"
#include "demo/SharedValues.h"
#include "gl/EGL2Materials.h"
#include "gl/Overlay2D.h"
#include "gl/RenderTexture.h"
#include "gl/SceneState.h"
#include "render/VectorMath.h"

#include <GL/gl.h>

#include <algorithm>

namespace {
constexpr float MosaicWidth = 800.0f;
constexpr float MosaicHeight = 600.0f;
constexpr float JitterUnits = 10.0f;
constexpr double JittersPerSecond = 60.0;
}  // namespace

std::string RenderSideProblem(char field, int32_t value)
{
    const int max = MaxRenderTextureSide();
    if (field != 'E' || (value >= 0 && value <= max)) {
        return {};
    }
    return "is outside 0 to " + std::to_string(max) + " pixels, the largest render square here";
}

void TPRTT::Render(const TInputArray&)
{
    SetRenderViewport(E);
}

void TRTT::Load()
{
    OutputTexture = CreateRenderTexture(E);
}

void TRTT::Render(const TInputArray&)
{
    CopyToTexture(OutputTexture, E);
}

TPixelize2d::TPixelize2d(const TEffectTable& effects, int32_t sourceNumber)
    : effects_(effects), sourceNumber_(sourceNumber), source_(effects.at(static_cast<size_t>(sourceNumber)).get())
{
}

void TPixelize2d::Load()
{
    // The source is held by reference, so a LOAD that later put another
    // effect under its number has destroyed it.
    const size_t number = static_cast<size_t>(sourceNumber_);
    if (number >= effects_.size() || effects_[number].get() != source_) {
        FatalScriptError("quorvane::pixelize (effect " + std::to_string(Index) + "): its source, effect " +
                         std::to_string(sourceNumber_) + ", was replaced by a later LOAD");
    }
    // The grid is the source's E squared, drawn anew every frame.
    const int max = MaxRenderTextureSide();
    if (source_->E > max) {
        FatalScriptError("quorvane::pixelize (effect " + std::to_string(Index) + "): its source, effect " +
                         std::to_string(sourceNumber_) + ", has E " + std::to_string(source_->E) +
                         ", beyond the largest grid, " + std::to_string(max));
    }
    JitterGrid(GridSize());
}

void TPixelize2d::Render(const TInputArray&)
{
    const int32_t n = GridSize();
    JitterGrid(n);
    ClearScene();
    // The cells are the picture's own colours: lighting left on by an earlier
    // entry would shade them.
    glDisable(GL_LIGHTING);
    UseTexture(source_->OutputTexture);
    BeginOverlay();
    BeginOrtho();
    glDisable(GL_DEPTH_TEST);
    DrawCells(n);
    glEnable(GL_DEPTH_TEST);
    EndOrtho();
    EndOverlay();
    glDisable(GL_LIGHTING);
}

int32_t TPixelize2d::GridSize() const
{
    return std::max(source_->E, 0);
}

void TPixelize2d::JitterGrid(int32_t n)
{
    const size_t count = static_cast<size_t>(n) * static_cast<size_t>(n);
    if (offsets_.size() != count) {
        offsets_.resize(count);  // only when the source's E changed
    }
    // Anew JittersPerSecond times a second of demo time, from a sequence of
    // the mosaic's own (four numbers a corner): drawn from the shared
    // generator once a frame, the jitter would follow the frame rate and move
    // every later draw of the demo by the frames shown.
    const double scaled = static_cast<double>(DemoTime) * JittersPerSecond;
    const auto jitter = scaled > 0.0 && scaled < 1e12 ? static_cast<uint64_t>(scaled) : uint64_t{0};
    TRandomSequence numbers = TRandomSequence::From(jitter * 4 * count);
    for (Vec3& offset : offsets_) {
        const float x = numbers.Spread(JitterUnits);
        const float y = numbers.Spread(JitterUnits);
        offset = {x, y, 0.0f};
    }
}

void TPixelize2d::DrawCells(int32_t n) const
{
    const float size = static_cast<float>(n);
    const auto vertex = [&](int32_t a, int32_t b) {
        const Vec3& offset = offsets_[static_cast<size_t>(a) * static_cast<size_t>(n) + static_cast<size_t>(b)];
        glVertex2f(static_cast<float>(a) * MosaicWidth / size + offset.x,
                   static_cast<float>(b) * MosaicHeight / size + offset.y);
    };
    // The last grid row and column only carry corners; neighbouring cells
    // share their jittered corners, so the grid bends without gaps.
    glBegin(GL_QUADS);
    for (int32_t j = 0; j + 1 < n; ++j) {
        for (int32_t k = 0; k + 1 < n; ++k) {
            glTexCoord2f(static_cast<float>(j) / size, static_cast<float>(k) / size);
            vertex(j, k);
            vertex(j + 1, k);
            vertex(j + 1, k + 1);
            vertex(j, k + 1);
        }
    }
    glEnd();
}

namespace {
constexpr TParameterInfo PRTTParameters[] = {
    {"E", "side of the square the following effects draw into", "pixels", "0", "1 to the window's height", true}};
constexpr TParameterInfo RTTParameters[] = {
    {"E",
     "side of the square copied into the texture (the same as the quorvane::prtt before it); also the "
     "mosaic's grid size",
     "pixels", "0", "a power of two up to the window's height", true}};
}  // namespace

const TEffectDescription PRTTDescription = {
    "quorvane::prtt",
    "Starts a render to texture: the effects after it in the frame draw into an E x E square.",
    PRTTParameters,
    "",
    {},
    "Run quorvane::rtt after the effects to capture, in the same frame."};
const TEffectDescription RTTDescription = {
    "quorvane::rtt",
    "Ends a render to texture: copies the E x E square into its texture and restores the "
    "full picture.",
    RTTParameters,
    "",
    {},
    "quorvane::pixelize shows the texture."};
const TEffectDescription PixelizeDescription = {
    "quorvane::pixelize",
    "Clears the frame and redraws a quorvane::rtt effect's texture as a shaking mosaic of (E - 1) x (E - 1) "
    "cells.",
    {},
    "",
    {},
    "The LOAD line names the source: LOAD quorvane::pixelize NUMBER SOURCE, where SOURCE is a quorvane::rtt "
    "loaded earlier; the grid size is the source's E."};

namespace {
// The pixelize effect reads the picture of a source effect named on its LOAD
// line; without one it has nothing to show.
std::unique_ptr<TSEffect> MakePixelize(const TEffectContext& context)
{
    if (context.tokens.size() < 4) {
        ShowFinalMessageBox("Quorvane", std::string("quorvane::pixelize needs a source effect to recieve input image "
                                                    "from (ie. quorvane:rtt)") +
                                            ScriptErrorEnding());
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

const TEffectRegistration PRTTRow{PRTTDescription, MakeEffect<TPRTT>};
const TEffectRegistration RTTRow{RTTDescription, MakeEffect<TRTT>};
const TEffectRegistration PixelizeRow{PixelizeDescription, MakePixelize};
}  // namespace
