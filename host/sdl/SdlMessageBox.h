// The platform's message boxes shown with SDL's message box, for the edit command. Any thread.
#pragma once

#include <SDL.h>

#include "platform/msgbox.h"

// The handler to install with platform::SetMessageBoxHandler while `parent` is shown (may be null).
platform::MessageBoxHandler SdlMessageBoxHandler(SDL_Window* parent);
