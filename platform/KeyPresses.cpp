#include "platform/KeyPresses.h"

#include "platform/TEINKeyboardDevice.h"

#include <SDL2/SDL.h>

#include <mutex>

namespace {
std::mutex g_mutex;
std::vector<TKeyPress> g_presses;
bool g_started = false;

// An event watch sees every event as it enters the queue, whoever pushed it
// and whoever takes it out later (Present takes one per frame).
int Watch(void*, SDL_Event* event)
{
    if (event->type != SDL_KEYDOWN) {
        return 1;
    }
    TKeyPress press;
    press.code = TEINKeyboardDevice::KeyCodeOf(event->key.keysym.scancode);
    const SDL_Keycode sym = event->key.keysym.sym;
    press.character = sym >= 32 && sym < 127 ? static_cast<char>(sym) : 0;
    press.shift = (event->key.keysym.mod & KMOD_SHIFT) != 0;
    press.control = (event->key.keysym.mod & KMOD_CTRL) != 0;
    const std::lock_guard lock(g_mutex);
    g_presses.push_back(press);
    return 1;
}
}  // namespace

void TKeyPresses::Start()
{
    if (!g_started) {
        g_started = true;
        SDL_AddEventWatch(Watch, nullptr);
    }
}

std::vector<TKeyPress> TKeyPresses::Take()
{
    SDL_PumpEvents();
    const std::lock_guard lock(g_mutex);
    std::vector<TKeyPress> presses;
    presses.swap(g_presses);
    return presses;
}
