// Popup menus and dialog boxes in SDL windows: each shows the pixels of the platform window the pop-up drew,
// passes on what the person does, and ends with the answer. The host thread's messages keep being handled
// meanwhile, so the pop-up paints and the editor's timers run.
#include "host/sdl/SdlPopups.h"

#include <algorithm>
#include <optional>
#include <string>

#include "host/HostWindow.h"
#include "host/sdl/SdlInput.h"
#include "host/sdl/SdlPictureWindow.h"
#include "platform/msgbox.h"
#include "platform/screenshot.h"

namespace {

// A platform window's pixels (a dialog's client area only: the SDL window has its own frame) in an SDL window
// at a place on the real screen.
class PopupWindow {
  public:
    PopupWindow(HWND popup, bool clientOnly, const std::string& title, int x, int y, Uint32 flags)
        : popup_(popup), clientOnly_(clientOnly), place_(PlaceOf(popup, clientOnly)),
          shown_(title, x, y, std::max<int>(1, place_.right - place_.left),
                 std::max<int>(1, place_.bottom - place_.top), flags) {}

    bool Opened() const { return shown_.Opened(); }
    SDL_Window* Window() const { return shown_.Window(); }
    Uint32 Id() const { return shown_.Id(); }
    // The desktop point under a point of this window.
    POINT ToDesktop(int x, int y) const { return POINT{place_.left + x, place_.top + y}; }

    // The pop-up as it looks now, with a highlight over `marked` when it is not empty.
    void Present(const RECT& marked = RECT{0, 0, 0, 0}) {
        platform::Image picture;
        if (!platform::CaptureWindow(popup_, picture, clientOnly_))
            return;
        const SDL_Rect box{int(marked.left), int(marked.top), int(marked.right - marked.left),
                           int(marked.bottom - marked.top)};
        shown_.Show(picture, box.w > 0 && box.h > 0 ? &box : nullptr);
    }

  private:
    static RECT PlaceOf(HWND popup, bool clientOnly) {
        RECT place{};
        if (!clientOnly) {
            GetWindowRect(popup, &place);
            return place;
        }
        GetClientRect(popup, &place);
        POINT origin{0, 0};
        ClientToScreen(popup, &origin);
        OffsetRect(&place, origin.x, origin.y);
        return place;
    }

    HWND popup_;
    bool clientOnly_;
    RECT place_; // on the desktop
    SdlPictureWindow shown_;
};

// The window an event happened in; 0 for events of no window.
Uint32 WindowOf(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    default:
        return 0;
    }
}

// Waits a moment for SDL's events and hands each one over until `answer` gives the pop-up's answer; between
// events the host thread's messages are handled and the pop-up is shown again, and `idle` may answer.
// Quitting the program answers `onQuit` and leaves the quit for the editor's own loop.
template <typename Answer, typename Idle>
int RunPopup(PopupWindow& shown, int onQuit, Answer answer, Idle idle) {
    SDL_RaiseWindow(shown.Window());
    for (;;) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 10) != 0) {
            do {
                if (event.type == SDL_QUIT) {
                    SDL_PushEvent(&event);
                    return onQuit;
                }
                if (const std::optional<int> answered = answer(event))
                    return *answered;
            } while (SDL_PollEvent(&event) != 0);
        }
        HostWindow::Pump();
        if (const std::optional<int> answered = idle())
            return *answered;
    }
}

// The item under a point of the menu that can be chosen, if any.
const platform::MenuItemInfo* ItemAt(const platform::PopupMenuRequest& request, int x, int y) {
    for (const platform::MenuItemInfo& item : request.items) {
        const bool inside =
            x >= item.rect.left && x < item.rect.right && y >= item.rect.top && y < item.rect.bottom;
        if (inside && item.id != 0 && (item.flags & (MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED)) == 0)
            return &item;
    }
    return nullptr;
}

} // namespace

platform::PopupMenuHandler SdlPopupMenuHandler(SDL_Window* editor, DesktopOrigin origin) {
    return [editor, origin](const platform::PopupMenuRequest& request) -> UINT {
        // Where the menu lies on the desktop, over the editor's window on the screen.
        RECT place{};
        GetWindowRect(request.popup, &place);
        int editorX = 0, editorY = 0;
        SDL_GetWindowPosition(editor, &editorX, &editorY);
        const POINT shownFrom = origin();
        PopupWindow shown(request.popup, false, "", editorX + place.left - shownFrom.x,
                          editorY + place.top - shownFrom.y,
                          SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_ALWAYS_ON_TOP);
        if (!shown.Opened())
            return 0;
        const platform::MenuItemInfo* hovered = nullptr;
        const auto answer = [&](const SDL_Event& event) -> std::optional<int> {
            const bool ours = WindowOf(event) == shown.Id();
            switch (event.type) {
            case SDL_MOUSEMOTION:
                if (ours)
                    hovered = ItemAt(request, event.motion.x, event.motion.y);
                return std::nullopt;
            case SDL_MOUSEBUTTONDOWN: // a press beside the menu closes it
                return ours ? std::nullopt : std::optional<int>(0);
            case SDL_MOUSEBUTTONUP:
                if (const platform::MenuItemInfo* item =
                        ours ? ItemAt(request, event.button.x, event.button.y) : nullptr)
                    return int(item->id);
                return std::nullopt;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_ESCAPE)
                    return 0;
                if ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) && hovered)
                    return int(hovered->id);
                return std::nullopt;
            case SDL_WINDOWEVENT:
                return event.window.event == SDL_WINDOWEVENT_CLOSE ? std::optional<int>(0) : std::nullopt;
            default:
                return std::nullopt;
            }
        };
        const auto idle = [&]() -> std::optional<int> {
            shown.Present(hovered != nullptr ? hovered->rect : RECT{0, 0, 0, 0});
            return std::nullopt;
        };
        return UINT(RunPopup(shown, 0, answer, idle));
    };
}

platform::DialogHandler SdlDialogHandler(SDL_Window* editor) {
    return [editor](const platform::DialogRequest& request) -> int {
        PopupWindow shown(request.dialog, true, request.caption, SDL_WINDOWPOS_CENTERED,
                          SDL_WINDOWPOS_CENTERED, SDL_WINDOW_ALWAYS_ON_TOP);
        if (!shown.Opened())
            return IDCANCEL;
        SDL_SetWindowModalFor(shown.Window(), editor);
        // The dialog's own procedure takes the mouse; Enter and Escape press OK and Cancel, as a dialog does,
        // and closing its window cancels it.
        const auto answer = [&](const SDL_Event& event) -> std::optional<int> {
            if (WindowOf(event) != shown.Id())
                return std::nullopt; // the editor waits for the dialog
            switch (event.type) {
            case SDL_MOUSEMOTION:
                platform::InjectMouseMove(shown.ToDesktop(event.motion.x, event.motion.y));
                return std::nullopt;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (const auto button = MouseButtonOf(event.button.button))
                    platform::InjectMouseButton(*button, event.type == SDL_MOUSEBUTTONDOWN,
                                                shown.ToDesktop(event.button.x, event.button.y));
                return std::nullopt;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                    return IDOK;
                if (event.key.keysym.sym == SDLK_ESCAPE)
                    return IDCANCEL;
                return std::nullopt;
            case SDL_WINDOWEVENT:
                return event.window.event == SDL_WINDOWEVENT_CLOSE ? std::optional<int>(IDCANCEL)
                                                                   : std::nullopt;
            default:
                return std::nullopt;
            }
        };
        const auto idle = [&]() -> std::optional<int> {
            if (platform::DialogHasEnded(request.dialog))
                return 0; // it ended by itself: nothing more to press
            shown.Present();
            return std::nullopt;
        };
        return RunPopup(shown, IDCANCEL, answer, idle);
    };
}
