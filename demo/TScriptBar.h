#pragma once
// One timeline entry: the rows it runs, the effect it runs and the bindings of
// the effect's 20 inputs to demotrack tracks. Plain record, owned by the demo.
#include "demo/TDemoTracker.h"
#include "demo/TSEffect.h"

#include <array>
#include <cstdint>
#include <string>

struct InputSlot {
    int32_t track = 0;       // demotrack track index
    uint8_t value = 0;       // event value to look for
    float width = 0.0f;      // seconds
    float lookahead = 0.0f;  // seconds
    bool active = false;
};

struct TScriptBar {
    int32_t start = 0;   // first row
    int32_t length = 0;  // rows
    int32_t effect = 0;  // effect number
    std::array<InputSlot, InputCount> inputs{};
    std::string name;              // label from the BAR line
    bool reportedMissing = false;  // "Effect not installed" shown once
    // The trigger channels' rising edges counted so far while the entry runs,
    // carried on from frame to frame rather than counted from its first row
    // each time; counted again when the entry moves, the time goes back or
    // the demotrack changes.
    struct TEdgeTally {
        int32_t start = -1;      // the entry's first row when counted
        int64_t row = -1;        // counted up to this row
        uint64_t demotrack = 0;  // the demotrack's revision counted
        std::array<int32_t, TriggerCount> count{};
        std::array<int32_t, TriggerCount> lastRow{};
        std::array<bool, TriggerCount> on{};  // the channel's byte at `row`
    } edgeTally;
    // The held inputs' envelope peaks since the entry's start, carried on.
    std::array<TEnvelopePeakTally, InputCount> peakTallies{};
};
