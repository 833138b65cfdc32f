/*
 * Copies SDL's base path into a string and frees SDL's buffer; a null result gives an empty
 * string.
 */
#include "platform/ProgramFolder.h"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>

std::string ProgramFolder()
{
    char* path = SDL_GetBasePath();
    if (path == nullptr) {
        return {};
    }
    std::string folder(path);
    SDL_free(path);
    return folder;
}
