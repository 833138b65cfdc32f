/*
 * Checks two helpers on TSEffect. SetInputs only ever raises each input and stops it at
 * InputCeiling. TakeTrigger returns true once for an untaken trigger and false for a trigger
 * already taken, an idle channel or an index out of range.
 */
#include "demo/TSEffect.h"

#include <gtest/gtest.h>

namespace {
TInputArray Filled(float value)
{
    TInputArray inputs{};
    inputs.fill(value);
    return inputs;
}

TEST(EffectPeakHold, RisesOnlyAndStopsAtTheCeiling)
{
    TSEffect effect;
    EXPECT_FLOAT_EQ(effect.InputCeiling, 1.0f);
    EXPECT_FLOAT_EQ(effect.Inputs[0], 0.0f);
    effect.SetInputs(Filled(0.3f));
    effect.SetInputs(Filled(0.2f));
    EXPECT_FLOAT_EQ(effect.Inputs[7], 0.3f);
    // A negative value does not lower a held peak.
    effect.SetInputs(Filled(-1.0f));
    EXPECT_FLOAT_EQ(effect.Inputs[7], 0.3f);
    // Filled sets every slot, so slot 19 stands for all of them: 1.7 is held as the 1.0 ceiling.
    effect.SetInputs(Filled(1.7f));
    EXPECT_FLOAT_EQ(effect.Inputs[19], 1.0f);
}

TEST(EffectTrigger, TakenOncePerRisingEdge)
{
    TSEffect effect;
    EXPECT_FALSE(effect.TakeTrigger(3));
    effect.Triggers[3] = {true, false};
    // The first take uses up the trigger; the second take on the same channel finds nothing new.
    EXPECT_TRUE(effect.TakeTrigger(3));
    EXPECT_FALSE(effect.TakeTrigger(3));
    EXPECT_FALSE(effect.TakeTrigger(2));
    // Indices 8 and -1 must give false rather than reach past the channels.
    EXPECT_FALSE(effect.TakeTrigger(8));
    EXPECT_FALSE(effect.TakeTrigger(-1));
}
}  // namespace
