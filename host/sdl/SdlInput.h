// Translating SDL's keys and mouse buttons into the platform's keys and buttons. Main thread.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/window.h"

// A key of the PC keyboard as its key messages describe it.
struct PcKey {
    UINT virtualKey; // as on a US layout
    UINT scanCode;   // set 1
    bool extended;   // the keyboard sends it after 0xE0
};

// The PC key at an SDL physical key position, or nullopt for a key the instruments never see.
std::optional<PcKey> PcKeyOf(SDL_Scancode code);
std::optional<platform::MouseButton> MouseButtonOf(Uint8 sdlButton);
