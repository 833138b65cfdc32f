/*
 * Shows a warning box on the current window with one button per label, and returns the chosen
 * button's index, which is used as its id. With no video driver, the offscreen or dummy driver, a
 * failing SDL call or a box closed without a choice, the caption and text go to standard error and
 * the caller's unanswered value comes back.
 */
#include "platform/QuestionBox.h"

#include "core/MessageBox.h"
#include "platform/Window.h"

#include <SDL2/SDL.h>

#include <cstring>

int AskQuestion(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons,
                int unanswered)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        WriteMessageToStderr(caption, text);
        return unanswered;
    }
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        data.push_back({0, static_cast<int>(i), buttons[i].c_str()});
    }
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING,        CurrentWindow.window, caption.c_str(), text.c_str(),
                                 static_cast<int>(data.size()), data.data(),          nullptr};
    int chosen = unanswered;
    if (SDL_ShowMessageBox(&box, &chosen) != 0 || chosen < 0) {
        WriteMessageToStderr(caption, text);
        return unanswered;
    }
    return chosen;
}
