// A platform message box as an SDL message box: the buttons of its set, its default button on Enter, the
// person's choice as the answer. Where SDL cannot show a box, the box goes to standard error as the
// platform's default handler prints it, with the default answer.
#include "host/sdl/SdlMessageBox.h"

#include <cstdlib>
#include <vector>

namespace {

std::vector<int> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

const char* ButtonText(int id) {
    switch (id) {
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    default:
        return "OK";
    }
}

Uint32 FlagsOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

} // namespace

platform::MessageBoxHandler SdlMessageBoxHandler(SDL_Window* parent) {
    return [parent](const platform::MessageBoxRequest& request) -> int {
        const int fallback = platform::DefaultMessageBoxAnswer(request.type);
        const std::vector<int> ids = ButtonsOf(request.type);
        std::vector<SDL_MessageBoxButtonData> buttons;
        for (int id : ids) {
            Uint32 flags = 0;
            if (id == fallback)
                flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (id == IDCANCEL || (ids.size() == 1))
                flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            buttons.push_back({flags, id, ButtonText(id)});
        }
        SDL_MessageBoxData data{};
        data.flags = FlagsOf(request.type);
        data.window = parent;
        data.title = request.caption.c_str();
        data.message = request.text.c_str();
        data.numbuttons = int(buttons.size());
        data.buttons = buttons.data();
        // Without a display SDL has nowhere to show a box, and a helper it starts for one may answer as if
        // it had been shown: the person reads the box on standard error instead.
        const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
        int pressed = 0;
        if (!display || SDL_ShowMessageBox(&data, &pressed) != 0)
            return platform::AnswerOnStandardError(request);
        return pressed > 0 ? pressed : fallback;
    };
}
