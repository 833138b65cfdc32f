/*
 * Keeps one hidden SDL window and GL context in file-scope globals across tests, recreating both
 * only when a different size is asked for, and points CurrentWindow at them. ReadPixel reads back
 * what was drawn. UseCleanHeadlessGL resets fixed-function state that an earlier test left in the
 * shared context.
 */
#include "support/HeadlessGL.h"

#include "gl/RampTextures.h"
#include "platform/Window.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {
SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
int g_width = 0;
int g_height = 0;
}  // namespace

void UseHeadlessGL(int width, int height)
{
    // The size is fixed at creation, so a new size tears down the old window and context.
    if (g_window && (width != g_width || height != g_height)) {
        SDL_GL_DeleteContext(g_context);
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
    }
    if (!g_window) {
        // Set before SDL's video init so that the offscreen and dummy drivers are the ones picked.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
        g_window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(g_window, nullptr) << SDL_GetError();
        g_context = SDL_GL_CreateContext(g_window);
        ASSERT_NE(g_context, nullptr) << SDL_GetError();
        // What was made from textures of the old context names nothing here.
        ForgetRamps();
        g_width = width;
        g_height = height;
    }
    // Run on every call, whether the context is reused or new, so it is current and the viewport
    // covers the whole window.
    SDL_GL_MakeCurrent(g_window, g_context);
    glViewport(0, 0, width, height);
    CurrentWindow.window = g_window;
    CurrentWindow.context = g_context;
    CurrentWindow.width = width;
    CurrentWindow.height = height;
}

std::array<uint8_t, 4> ReadPixel(int x, int y)
{
    std::array<uint8_t, 4> rgba{};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

void UseCleanHeadlessGL(int width, int height)
{
    UseHeadlessGL(width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
