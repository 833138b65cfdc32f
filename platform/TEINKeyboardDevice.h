#pragma once
// The keyboard as a 256-byte snapshot indexed by PC scan-set-1 key codes
// (Escape = 1), polled once per frame; bit 7 set means the key is down.
// Exclusive mode reads it only while the window has the focus and, in full
// screen only, grabs the keyboard for the window (system shortcuts included);
// non-exclusive mode reads it whatever has the focus.
// Created once by INIT; main thread only.
#include <array>
#include <cstdint>

struct SDL_Window;

inline constexpr int KeyEscape = 1;

class TEINKeyboardDevice {
public:
    TEINKeyboardDevice(SDL_Window* window, bool exclusive);

    void Poll();
    [[nodiscard]] bool IsKeyDown(int code) const;

    // The key code of an SDL scancode, 0 for keys without one.
    [[nodiscard]] static uint8_t KeyCodeOf(int sdlScancode);

    std::array<uint8_t, 256> keys{};

private:
    SDL_Window* window_ = nullptr;
    bool exclusive_ = true;
};

// The instance INIT creates; null before.
void CreateKeyboard(SDL_Window* window, bool exclusive);
void PollKeyboard();
[[nodiscard]] bool IsKeyDown(int code);
