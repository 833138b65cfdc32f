/*
 * Installs a message sink that shows an SDL error box over the current window, and falls back to
 * standard error when SDL cannot show it.
 */
#include "core/MessageBox.h"
#include "platform/Window.h"

#include <SDL2/SDL.h>

void UseSdlMessageBoxes()
{
    SetMessageSink([](const std::string& caption, const std::string& text) {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), CurrentWindow.window) != 0) {
            WriteMessageToStderr(caption, text);
        }
    });
}
