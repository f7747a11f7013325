// The platform's modal pop-ups in SDL windows of their own while the editor's window waits: popup menus,
// placed where they open on the editor, and dialog boxes. The person answers them with the mouse and keys.
// Main thread (the thread that pumps the editor's messages).
#pragma once

#include <SDL.h>

#include <functional>

#include "platform/dialogs.h"
#include "platform/menu.h"

// Where the editor's SDL window shows the desktop: the desktop point at its top-left corner.
using DesktopOrigin = std::function<POINT()>;

// The handlers to install with platform::SetPopupMenuHandler and platform::SetDialogHandler while `editor`
// is shown.
platform::PopupMenuHandler SdlPopupMenuHandler(SDL_Window* editor, DesktopOrigin origin);
platform::DialogHandler SdlDialogHandler(SDL_Window* editor);
