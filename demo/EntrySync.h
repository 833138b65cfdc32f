#pragma once
// What a running timeline entry tells its effect in a frame, read from the
// demotrack at the frame's row and time: the trigger channels with their
// rising edges so far, the seconds earlier entries showed the effect, and the
// inputs' envelopes with their peaks so far. Free functions of the entry and
// the demotrack; what they carry on from frame to frame lives in the entry
// (TScriptBar's tallies), so any run, started anywhere, sees the same. No GL.
#include "demo/TDemoTracker.h"
#include "demo/TSEffect.h"
#include "demo/TScriptBar.h"

#include <array>
#include <cstdint>
#include <span>

using TTriggerChannels = std::array<TTriggerChannel, TriggerCount>;

// Carries the entry's count of rising edges on to `row`; counts again from
// the entry's first row when the entry moved, the time went back or the
// demotrack changed.
void CountEdges(TScriptBar& bar, const TDemoTracker& tracker, int32_t row);

// Brings the channels to `row`: a channel whose byte turns on or off has its
// edge untaken; each gets the entry's rising edges so far and the entry time
// of the latest.
void FollowTriggers(TTriggerChannels& triggers, TScriptBar& bar, const TDemoTracker& tracker, int32_t row);

// Seconds the earlier entries of `bars` naming the same effect ran before
// `bar` starts (an earlier entry still running counts up to that start).
[[nodiscard]] float SecondsShownBefore(const TScriptBar& bar, std::span<const TScriptBar> bars,
                                       const TDemoTracker& tracker);

struct TEntryInputs {
    TInputArray peaks{};   // the largest envelope since the entry's start
    TInputArray values{};  // the envelope now
};

// The bound inputs at demo time `now`; unbound ones read 0.
[[nodiscard]] TEntryInputs ReadInputs(TScriptBar& bar, TDemoTracker& tracker, float now);
