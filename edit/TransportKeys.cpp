/*
 * Turns a key press into a transport command. The fixed keys are matched on the scan code first,
 * so Space, the arrows, Page Up/Down and Home work on any layout. Every other code falls through
 * to the character test, which handles the loop and speed keys.
 */
#include "edit/TransportKeys.h"

namespace {
// Scan-set-1 codes of the keys the transport uses.
constexpr int KeySpace = 0x39;
constexpr int KeyLeft = 0xCB;
constexpr int KeyRight = 0xCD;
constexpr int KeyUp = 0xC8;
constexpr int KeyDown = 0xD0;
constexpr int KeyPageUp = 0xC9;
constexpr int KeyPageDown = 0xD1;
constexpr int KeyHome = 0xC7;
constexpr int KeyPadMinus = 0x4A;
constexpr int KeyPadPlus = 0x4E;

// Characters first, so [ ] \ - = follow the layout; the US positions when
// the layout gives no character.
std::optional<TTransportCommand> ForCharacter(char character, int code)
{
    using C = TTransportCommand;
    // The code-only fallbacks apply only when the layout gives no character, so a layout that puts
    // another character there gets no command from that key.
    if (character == '[' || (character == 0 && code == 0x1A))
        return C::LoopStartHere;
    if (character == ']' || (character == 0 && code == 0x1B))
        return C::LoopEndHere;
    if (character == '\\' || (character == 0 && code == 0x2B))
        return C::LoopClear;
    // Keypad minus and plus are matched by code whatever character comes with them, so they work
    // even when the layout sends one.
    if (character == '-' || code == KeyPadMinus || (character == 0 && code == 0x0C))
        return C::Slower;
    if (character == '=' || character == '+' || code == KeyPadPlus || (character == 0 && code == 0x0D)) {
        return C::Faster;
    }
    return std::nullopt;
}
}  // namespace

std::optional<TTransportCommand> TransportCommandFor(const TKeyPress& press)
{
    using C = TTransportCommand;
    switch (press.code) {
    case KeySpace: return C::TogglePause;
    // Shift only widens the step from a beat to a bar; Up/Down and the rest ignore it.
    case KeyLeft: return press.shift ? C::BarBack : C::BeatBack;
    case KeyRight: return press.shift ? C::BarForward : C::BeatForward;
    case KeyUp: return C::PatternBack;
    case KeyDown: return C::PatternForward;
    case KeyPageUp: return C::JumpBack;
    case KeyPageDown: return C::JumpForward;
    case KeyHome: return C::Home;
    default: return ForCharacter(press.character, press.code);
    }
}
