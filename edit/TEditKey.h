#pragma once
// One key press as the editor models see it: the physical key as a PC
// scan-set-1 code (the keyboard's own numbering, Escape = 1), the character
// the layout gives it and the modifiers. Keeps the editing logic free of SDL.
#include <cstdint>

struct TEditKey {
    int code = 0;
    char character = 0;
    bool shift = false;
    bool control = false;
};

namespace EditKeys {
inline constexpr int Tab = 0x0F;
inline constexpr int Backspace = 0x0E;
inline constexpr int Home = 0xC7;
inline constexpr int Up = 0xC8;
inline constexpr int PageUp = 0xC9;
inline constexpr int Left = 0xCB;
inline constexpr int Right = 0xCD;
inline constexpr int End = 0xCF;
inline constexpr int Down = 0xD0;
inline constexpr int PageDown = 0xD1;
inline constexpr int Delete = 0xD3;
}  // namespace EditKeys
