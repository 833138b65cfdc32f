#pragma once
// One timeline entry: the rows it runs, the effect it runs and the bindings of
// the effect's 20 inputs to demotrack tracks. Plain record, owned by the demo.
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
    std::string name;    // label from the BAR line
    bool reportedMissing = false;  // "Effect not installed" shown once
};
