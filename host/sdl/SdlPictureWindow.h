// An SDL window that shows pictures of the platform's windows: a software renderer (a blit needs no GPU) and
// a streaming texture of the picture's size. Used for the editor and for its menus and dialogs. Main thread.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/screenshot.h"

class SdlPictureWindow {
  public:
    SdlPictureWindow(const std::string& title, int x, int y, int width, int height, Uint32 flags);
    ~SdlPictureWindow();
    SdlPictureWindow(const SdlPictureWindow&) = delete;
    SdlPictureWindow& operator=(const SdlPictureWindow&) = delete;

    bool Opened() const { return renderer_ != nullptr; }
    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    Uint32 Id() const { return SDL_GetWindowID(window_); }

    // Shows a picture, the window sized to it, with a highlight over `marked` when one is given. False when
    // SDL cannot make a texture of its size.
    bool Show(const platform::Image& picture, const SDL_Rect* marked = nullptr);

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
};
