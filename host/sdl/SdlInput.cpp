// SDL key and button codes to the platform's. Main thread.
#include "host/sdl/SdlInput.h"

// Virtual keys for A–Z and 0–9 equal their upper-case ASCII codes. SDL numbers those scancodes
// contiguously, so an offset suffices.
UINT VirtualKeyOf(const SDL_Keysym& key) {
    const SDL_Scancode code = key.scancode;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return UINT('A' + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return UINT('1' + (code - SDL_SCANCODE_1));
    // SDL places 0 after 9 in its digit scancodes, so 0 is handled on its own.
    if (code == SDL_SCANCODE_0)
        return UINT('0');
    // Keypad 1–9 map past VK_NUMPAD0; for example, KP_3 gives VK_NUMPAD0 + 3.
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + UINT(code - SDL_SCANCODE_KP_1);
    if (code == SDL_SCANCODE_KP_0)
        return VK_NUMPAD0;
    // For example, F5 gives VK_F1 + 4.
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return VK_F1 + UINT(code - SDL_SCANCODE_F1);
    switch (code) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    // The left and right modifiers both map to the one generic virtual key.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    // Any other key has no virtual key and answers 0.
    default:
        return 0;
    }
}

// Other SDL buttons, such as the side buttons, answer nullopt.
std::optional<platform::MouseButton> MouseButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return platform::MouseButton::Left;
    case SDL_BUTTON_RIGHT:
        return platform::MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return platform::MouseButton::Middle;
    default:
        return std::nullopt;
    }
}
