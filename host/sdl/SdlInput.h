// Translating SDL's keys and mouse buttons into the platform's virtual keys and buttons. Main thread.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/window.h"

// The virtual key of an SDL key, or 0 for a key the instruments never see.
UINT VirtualKeyOf(const SDL_Keysym& key);
std::optional<platform::MouseButton> MouseButtonOf(Uint8 sdlButton);
