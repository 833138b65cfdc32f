#pragma once
// Queues a key press as SDL would deliver it, for tests that drive a window
// through its event queue.
#include <SDL2/SDL.h>

inline void Press(SDL_Scancode scancode, SDL_Keycode sym, Uint16 modifiers = KMOD_NONE)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}
