// Showing platform pictures in an SDL window.
#include "host/sdl/SdlPictureWindow.h"

// The renderer is created only if the window was. When either fails, renderer_ stays null and Show
// answers false.
SdlPictureWindow::SdlPictureWindow(const std::string& title, int x, int y, int width, int height,
                                   Uint32 flags)
    : window_(SDL_CreateWindow(title.c_str(), x, y, width, height, flags)) {
    if (window_ != nullptr)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
}

// Destruction runs in reverse order of creation: the texture before the renderer that made it, and
// the renderer before its window.
SdlPictureWindow::~SdlPictureWindow() {
    if (texture_ != nullptr)
        SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr)
        SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
}

// The texture is recreated, and the window resized, only when the picture size changes. Otherwise
// one texture is refilled on every call.
bool SdlPictureWindow::Show(const platform::Image& picture, const SDL_Rect* marked) {
    if (renderer_ == nullptr || picture.width <= 0 || picture.height <= 0)
        return false;
    if (texture_ == nullptr || picture.width != textureWidth_ || picture.height != textureHeight_) {
        if (texture_ != nullptr)
            SDL_DestroyTexture(texture_);
        SDL_SetWindowSize(window_, picture.width, picture.height);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     picture.width, picture.height);
        textureWidth_ = picture.width;
        textureHeight_ = picture.height;
        // The sizes are recorded before the check, but texture_ stays null, so the next call tries
        // again.
        if (texture_ == nullptr)
            return false;
    }
    // The pitch is width × 4 because each picture pixel is 32 bits.
    SDL_UpdateTexture(texture_, nullptr, picture.pixels.data(), picture.width * 4);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    if (marked != nullptr) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        // The marked rectangle is blended over the picture in dark blue at alpha 72 of 255.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 128, 72);
        SDL_RenderFillRect(renderer_, marked);
    }
    SDL_RenderPresent(renderer_);
    return true;
}
