#pragma once
// One key press as the editor models see it (edit mode's key press:
// scan-set-1 code, character, modifiers), and the codes of the keys they
// use. Keeps the editing logic free of SDL.
#include "platform/KeyPresses.h"

using TEditKey = TKeyPress;

namespace EditKeys {
inline constexpr int Escape = 0x01;
inline constexpr int Tab = 0x0F;
inline constexpr int Enter = 0x1C;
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
