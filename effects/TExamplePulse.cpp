#include "effects/TExamplePulse.h"

#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "gl/Overlay2D.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>

namespace {
// The trigger channel that flashes the rectangle: demotrack track 1, the
// beats of the demo `quorvane --new` writes.
constexpr size_t FlashChannel = 1;
// How long a flash takes to fade, in seconds of the entry.
constexpr float FlashSeconds = 0.25f;

// The parameters this effect reads, as the reference and the script's
// warnings show them: a parameter missing here draws a warning when a script
// sets it, so list exactly what Render and Load read. The texts are as the
// script writes the values (SS in percent, E F G whole numbers).
constexpr TParameterInfo PulseParameters[] = {
    {"X", "left edge of the rectangle", "overlay pixels", "300", "any number"},
    {"Y", "bottom edge of the rectangle", "overlay pixels", "225", "any number"},
    {"W", "width, to the right of X", "overlay pixels", "200", "any number"},
    {"H", "height, upwards from Y", "overlay pixels", "150", "any number"},
    {"E", "red", "", "255", "0 to 255"},
    {"F", "green", "", "160", "0 to 255"},
    {"G", "blue", "", "32", "0 to 255"},
    {"SS", "opacity while input 0 is 0", "percent", "25", "0 to 100"},
    {"A", "a picture filling the rectangle, tinted by the colour", "file", "none: the plain colour",
     "BMP, JPG, PNG or TGA file"},
};

[[nodiscard]] float Clamped01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// 1 at the channel's latest rising edge, down to 0 FlashSeconds later.
// Read from the edges the demotrack holds up to now rather than from
// TakeTrigger, which sees an edge only in a frame that falls after it: this
// way a capture at any frame rate, a seek or a run started inside the entry
// all flash alike.
[[nodiscard]] float FlashLevel(const TTriggerChannel& channel, float entrySeconds)
{
    if (channel.edges == 0) {
        return 0.0f;
    }
    return Clamped01(1.0f - (entrySeconds - channel.lastEdgeSeconds) / FlashSeconds);
}

// The script's colour at an opacity from SS (input 0 at 0) to 1 (input 0 at
// 1), then lifted towards opaque white by the flash.
[[nodiscard]] TColor4 PulseColour(const TSEffect& effect, float input0, float flash)
{
    const float rest = Clamped01(effect.SS);
    const float opacity = rest + (1.0f - rest) * Clamped01(input0);
    const auto lifted = [flash](float level) { return level + (1.0f - level) * flash; };
    return {lifted(static_cast<float>(effect.E) / 255.0f), lifted(static_cast<float>(effect.F) / 255.0f),
            lifted(static_cast<float>(effect.G) / 255.0f), lifted(opacity)};
}

// Every piece of state the rectangle's look depends on. An earlier effect of
// the frame may have left any of them otherwise: a bound texture or another
// blend would change its colour, fog would tint it, culling or a back-face
// polygon mode would hide it (a negative W or H turns it to its back).
// DrawQuad itself turns lighting and the depth test off (a scene leaves both
// on) and sets the projection.
void UseRectangleState(int32_t picture, const TColor4& colour)
{
    if (picture != NoTexture) {
        UseTexture(picture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);  // tinted by the colour
    } else {
        ResetMaterialState();  // untextured, no texture coordinates generated
    }
    glColor4f(colour.r, colour.g, colour.b, colour.a);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMatrixMode(GL_MODELVIEW);
}
}  // namespace

// The effect's row in the reference (docs/effects.md, quorvane --effect):
// name, summary, parameters, inputs, the files it loads by fixed name and
// notes. An effect that loads files of its own names them once, as
// constants, and lists those constants here, e.g.
//     constexpr const char* GlowFile = "glow.jpg";
//     constexpr const char* PulseFiles[] = {GlowFile};
// This one loads only what the script names in A, so it lists none.
const TEffectDescription ExamplePulseDescription = {
    "example::pulse",
    "A rectangle whose opacity follows input 0 and which flashes white on the beat: the template for new effects.",
    PulseParameters,
    "input 0 (as it comes) raises the opacity from SS to opaque; demotrack track 1 rising flashes it white",
    {},
    "docs/adding-an-effect.md walks through its source, to copy for an effect of your own."};

TExamplePulse::TExamplePulse()
{
    X = 300.0f;
    Y = 225.0f;
    W = 200.0f;
    H = 150.0f;
    E = 255;
    F = 160;
    G = 32;
    SS = 0.25f;
}

void TExamplePulse::Load()
{
    // LoadTexture shares one texture per file name with every other effect.
    // A file that does not load has shown its message box by now and gives
    // NoTexture: the demo goes on, with the plain colour.
    picture_ = A.empty() ? NoTexture : LoadTexture(A);
}

void TExamplePulse::Render(const TInputArray& inputs)
{
    const TColor4 colour = PulseColour(*this, inputs[0], FlashLevel(Triggers[FlashChannel], BarTime));
    // Saved whole and put back, so the next effect finds the state this one
    // found, whatever is drawn here.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    UseRectangleState(picture_, colour);
    BeginOverlay();
    DrawQuad(X, Y, H, W);
    EndOverlay();
    glPopAttrib();
}

std::string TExamplePulse::IntFieldProblem(char /*field*/, int32_t value) const
{
    // Only E, F and G reach here, and all three are colour levels.
    if (value >= 0 && value <= 255) {
        return {};
    }
    return "is outside 0 to 255, the levels of a colour";
}

namespace {
// The catalogue row: LOAD example::pulse builds a TExamplePulse. Registered
// while the program starts, from this file alone; nothing else lists it.
const TEffectRegistration ExamplePulseRow{ExamplePulseDescription, MakeEffect<TExamplePulse>};
}  // namespace
