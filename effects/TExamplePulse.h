#pragma once
// example::pulse, the effect to copy when writing a new one
// (docs/adding-an-effect.md walks through it). It draws one rectangle over
// the frame: corner (X, Y), W wide and H high, in overlay pixels of the
// script's layout (origin bottom left, y up). Its colour is E F G; its
// opacity rises from SS at rest to opaque as input 0 rises; on each rising
// edge of trigger channel 1 (demotrack track 1) it flashes white and fades
// back within a quarter of a second. A picture named by A, when given, fills the rectangle, tinted
// by that colour.
//
// Owned by the demo's effect table, which builds it at its LOAD line and
// keeps it for the whole run. Every member runs on the main thread with the
// GL context current (LOAD comes after INIT, which opens the window). Render
// leaves the GL state as it found it except the projection, which it leaves
// at the engine's perspective, as every helper of gl/Overlay2D.h does.
#include "demo/EffectDescription.h"
#include "demo/TSEffect.h"
#include "gl/EGL2Materials.h"

#include <cstdint>
#include <string>

class TExamplePulse : public TSEffect {
public:
    // Runs at the LOAD line, before the lines that set the parameters: give
    // every parameter its default here, and read none (the script has not
    // set them yet; Index is not set either).
    TExamplePulse();

    // Runs once, after the whole script was read and before the first frame:
    // the parameters are final, so files named by them are loaded here.
    void Load() override;

    // Every frame in which a running timeline entry names this effect, over
    // the picture the entries before it drew. inputs are this frame's values
    // of the entry's INPUT lines, as they come. SetInputs, called just
    // before, is the base class's: it keeps each input's peak in Inputs, for
    // an effect that lets its inputs fall at a pace of its own; this one has
    // no use for that, so it does not override SetInputs.
    void Render(const TInputArray& inputs) override;

    // E, F and G are colour levels: a value outside 0 to 255 stops the script
    // at its line with this reason.
    [[nodiscard]] std::string IntFieldProblem(char field, int32_t value) const override;

private:
    int32_t picture_ = NoTexture;  // A's texture, shared through the registry
};

extern const TEffectDescription ExamplePulseDescription;
