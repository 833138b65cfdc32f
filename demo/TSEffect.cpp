/*
 * Base effect behaviour: rendering turns blending on, inputs only ever rise up to a ceiling, and
 * each trigger channel can be taken once while it stays on.
 */
#include "demo/TSEffect.h"

#include <GL/gl.h>

void TSEffect::Render(const TInputArray&)
{
    glEnable(GL_BLEND);
}

void TSEffect::SetInputs(const TInputArray& inputs)
{
    for (int i = 0; i < InputCount; ++i) {
        // Example: stored 0.3 and new 0.7 give 0.7, while new 0.2 leaves 0.3. Either way the
        // result is capped at InputCeiling.
        if (inputs[i] > Inputs[i]) {
            Inputs[i] = inputs[i];
        }
        if (Inputs[i] > InputCeiling) {
            Inputs[i] = InputCeiling;
        }
    }
}

bool TSEffect::TakeTrigger(int channel)
{
    if (channel < 0 || channel >= TriggerCount) {
        return false;
    }
    TTriggerChannel& trigger = Triggers[channel];
    // Marking the trigger taken makes later calls return false until the trigger is reset.
    if (trigger.on && !trigger.taken) {
        trigger.taken = true;
        return true;
    }
    return false;
}
