/*
 * Asks SDL for swaps tied to the refresh and reads the refresh rate of the window's display,
 * returning the caller's fallback when there is no window or SDL reports no positive rate.
 */
#include "platform/DisplayPacing.h"

#include <SDL2/SDL.h>

bool SyncSwapsToDisplay()
{
    return SDL_GL_SetSwapInterval(1) == 0;
}

int DisplayRefreshRate(const WindowInfo& info, int fallback)
{
    SDL_DisplayMode mode{};
    if (!info.window || SDL_GetWindowDisplayMode(info.window, &mode) != 0 || mode.refresh_rate <= 0) {
        return fallback;
    }
    return mode.refresh_rate;
}
