// File dialogs and modal dialog boxes through the process-wide handlers.
#include "platform/dialogs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <sstream>
#include <utility>

#include "../never_destroyed.h"

namespace {

// One mutex guards both handlers; each call copies its handler under it and calls the copy
// unlocked, so a handler may install another without deadlock.
std::mutex& HandlerMutex() {
    static platform::detail::NeverDestroyed<std::mutex> mutex;
    return *mutex;
}

platform::FileDialogHandler& FileHandler() {
    static platform::detail::NeverDestroyed<platform::FileDialogHandler> handler;
    return *handler;
}

platform::DialogHandler& BoxHandler() {
    static platform::detail::NeverDestroyed<platform::DialogHandler> handler;
    return *handler;
}

// Per thread, so CommDlgExtendedError reports on the last file dialog run by the calling thread.
thread_local DWORD lastError = 0;

std::string Text(LPCSTR text) {
    return text != nullptr ? text : "";
}

// Only a regular file counts, so a chosen folder fails OFN_FILEMUSTEXIST.
bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Either slash ends a folder: "a/b\c.txt" gives 4.
std::size_t NameStart(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

BOOL RunFileDialog(OPENFILENAMEA* dialog, bool save) {
    // Cleared on entry so an earlier FNERR_BUFFERTOOSMALL does not outlive a later call.
    lastError = 0;
    if (dialog == nullptr || dialog->lpstrFile == nullptr || dialog->nMaxFile == 0)
        return FALSE;
    platform::FileDialogRequest request;
    request.save = save;
    request.owner = dialog->hwndOwner;
    request.title = Text(dialog->lpstrTitle);
    request.initialFolder = Text(dialog->lpstrInitialDir);
    // strnlen stops at nMaxFile when the buffer holds no terminator within it.
    request.initialFile = std::string(dialog->lpstrFile, strnlen(dialog->lpstrFile, dialog->nMaxFile));
    request.defaultExtension = Text(dialog->lpstrDefExt);
    request.filterIndex = int(dialog->nFilterIndex);
    request.flags = dialog->Flags;
    // The filter is pairs of NUL-terminated strings closed by an empty one: "Text\0*.txt\0\0"
    // gives one filter.
    for (const char* p = dialog->lpstrFilter; p != nullptr && *p != '\0';) {
        std::string description = p;
        p += description.size() + 1;
        if (*p == '\0')
            break; // a description without its pattern ends the list
        std::string pattern = p;
        p += pattern.size() + 1;
        request.filters.emplace_back(std::move(description), std::move(pattern));
    }
    platform::FileDialogHandler handler;
    {
        std::lock_guard lock(HandlerMutex());
        handler = FileHandler();
    }
    // With no handler installed the dialog counts as cancelled.
    const platform::FileDialogAnswer answer = handler ? handler(request) : platform::FileDialogAnswer{};
    if (!answer.accepted || answer.path.empty())
        return FALSE;
    std::string path = answer.path;
    const std::size_t nameStart = NameStart(path);
    // The extension is added only when the name part has no dot; a dot in a folder does not count,
    // so "my.dir/file" with "txt" becomes "my.dir/file.txt".
    if (!request.defaultExtension.empty() && path.find('.', nameStart) == std::string::npos)
        path += "." + request.defaultExtension;
    // Existence is tested after the default extension is added, on the path that will be returned.
    if ((dialog->Flags & OFN_FILEMUSTEXIST) && !FileExists(path))
        return FALSE;
    // nMaxFile includes the terminator: a 10-character path needs 11.
    if (path.size() + 1 > dialog->nMaxFile) {
        lastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(dialog->lpstrFile, path.c_str(), path.size() + 1);
    // Both offsets index lpstrFile; the extension offset is just past the last dot of the name,
    // and 0 when the name has no dot.
    dialog->nFileOffset = WORD(nameStart);
    const std::size_t dot = path.find_last_of('.');
    dialog->nFileExtension = dot != std::string::npos && dot >= nameStart ? WORD(dot + 1) : 0;
    if (dialog->lpstrFileTitle != nullptr && dialog->nMaxFileTitle > 0) {
        const std::string title = path.substr(nameStart);
        // The title is cut to fit its buffer, whereas a path too long for lpstrFile fails the
        // call.
        const std::size_t count = std::min<std::size_t>(title.size(), dialog->nMaxFileTitle - 1);
        std::memcpy(dialog->lpstrFileTitle, title.data(), count);
        dialog->lpstrFileTitle[count] = '\0';
    }
    // The filter choice is written back only when the handler gives one above 0.
    if (answer.filterIndex > 0)
        dialog->nFilterIndex = DWORD(answer.filterIndex);
    return TRUE;
}

// Dialog windows: the box's state, found through the window's user data.
struct DialogState {
    DLGPROC procedure = nullptr;
    // ended and result are set by EndDialog and read by DialogBoxParamA's loop; pressed points
    // into controls.
    bool ended = false;
    LONG_PTR result = 0;
    std::vector<platform::DialogControl> controls;    // laid out on the client area
    const platform::DialogControl* pressed = nullptr; // the button the mouse went down on
};

// Controls with this id are static text; any other id is a push button.
constexpr int kStaticControl = -1;
constexpr int kMargin = 12, kTextPitch = 20, kTextHeight = 16;
constexpr int kButtonWidth = 75, kButtonHeight = 23, kButtonGap = 8;

bool IsButton(const platform::DialogControl& control) {
    return control.id != kStaticControl;
}

// The template's face: static texts one under the other from the top left, push buttons in a row at the
// bottom right, in template order.
void LayOutControls(HWND dialog, std::vector<platform::DialogControl>& controls) {
    RECT client{};
    GetClientRect(dialog, &client);
    const int buttons = int(std::count_if(controls.begin(), controls.end(), IsButton));
    // Buttons end at the right margin: on a client 300 wide with 2 buttons the first starts at 300
    // - 12 - 150 - 8 = 130.
    int x = client.right - kMargin - buttons * kButtonWidth - std::max(buttons - 1, 0) * kButtonGap;
    int y = client.top + kMargin;
    for (platform::DialogControl& control : controls) {
        if (IsButton(control)) {
            control.rect =
                RECT{x, client.bottom - kMargin - kButtonHeight, x + kButtonWidth, client.bottom - kMargin};
            x += kButtonWidth + kButtonGap;
        } else {
            control.rect = RECT{client.left + kMargin, y, client.right - kMargin, y + kTextHeight};
            y += kTextPitch;
        }
    }
}

void PaintControls(HWND dialog, const DialogState& state) {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(dialog, &paint);
    if (dc == nullptr)
        return;
    // The old font is kept and selected back before EndPaint.
    const HGDIOBJ font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (const platform::DialogControl& control : state.controls) {
        RECT box = control.rect;
        if (IsButton(control)) {
            FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNTEXT));
            DrawTextA(dc, control.text.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else {
            DrawTextA(dc, control.text.c_str(), -1, &box, DT_LEFT | DT_SINGLELINE);
        }
    }
    SelectObject(dc, font);
    EndPaint(dialog, &paint);
}

const platform::DialogControl* ButtonAt(const DialogState& state, LPARAM lParam) {
    // The mouse point is in client coordinates, as the control rectangles are.
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    for (const platform::DialogControl& control : state.controls)
        if (IsButton(control) && PtInRect(&control.rect, at))
            return &control;
    return nullptr;
}

// What the dialog does with a message its procedure left alone: it paints the template's controls, and a
// button pressed and released under the mouse is clicked.
bool HandleForTemplate(HWND window, DialogState& state, UINT message, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintControls(window, state);
        return true;
    case WM_LBUTTONDOWN:
        state.pressed = ButtonAt(state, lParam);
        if (state.pressed != nullptr)
            SetCapture(window);
        // A press outside every button is not consumed, so it reaches DefWindowProcA.
        return state.pressed != nullptr;
    case WM_LBUTTONUP: {
        // The press is cleared whatever happens next, so one release can click at most once.
        const platform::DialogControl* pressed = std::exchange(state.pressed, nullptr);
        if (pressed == nullptr)
            return false;
        ReleaseCapture();
        // A click needs the release over the same button the press went down on; dragging off
        // before releasing cancels it.
        if (pressed == ButtonAt(state, lParam) && state.procedure != nullptr)
            state.procedure(window, WM_COMMAND, MAKEWPARAM(pressed->id, BN_CLICKED), 0);
        return true;
    }
    default:
        return false;
    }
}

LRESULT DialogWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state pointer passed to CreateWindowExA is stored here so later messages find it; the
    // dialog procedure is not given WM_NCCREATE itself.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (state != nullptr && state->procedure != nullptr && message != WM_NCCREATE) {
        // A nonzero answer means the procedure handled the message, and both the template
        // behaviour and the default procedure are skipped.
        if (state->procedure(window, message, wParam, lParam) != 0)
            return TRUE;
    }
    if (state != nullptr && HandleForTemplate(window, *state, message, lParam))
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// The state of a dialog window; nullptr for any other window, whose user data is not ours.
DialogState* StateOf(HWND dialog) {
    // Checking the window procedure first keeps another class's user data from being read as
    // DialogState.
    if (GetWindowLongPtrA(dialog, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&DialogWindowProcedure))
        return nullptr;
    return reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

const char* DialogClass() {
    // The class is registered once, on first use, through the static's initialisation.
    static const char* name = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DialogWindowProcedure;
        windowClass.lpszClassName = "#32770";
        // A system colour index plus one as the brush, the Win32 convention for a class
        // background.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_BTNFACE + 1));
        RegisterClassA(&windowClass);
        return "#32770";
    }();
    return name;
}

// Templates are line based: "CAPTION text" sets the caption and "CONTROL 1 OK" adds control 1
// labelled "OK"; other lines are ignored and a trailing carriage return is dropped.
void ParseTemplate(const char* data, std::size_t size, platform::DialogRequest& request) {
    std::istringstream lines(std::string(data, size));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("CAPTION ", 0) == 0) {
            request.caption = line.substr(8);
        } else if (line.rfind("CONTROL ", 0) == 0) {
            std::istringstream fields(line.substr(8));
            int id = 0;
            // A missing or non-numeric id leaves id 0 and, with the stream failed, empty text.
            fields >> id;
            std::string text;
            std::getline(fields >> std::ws, text);
            request.controls.push_back({id, text});
        }
    }
}

} // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* dialog) {
    return RunFileDialog(dialog, false);
}
BOOL GetSaveFileNameA(OPENFILENAMEA* dialog) {
    return RunFileDialog(dialog, true);
}
DWORD CommDlgExtendedError() {
    return lastError;
}

// The previous handler is returned so the caller can restore it; an empty handler makes every file
// dialog return FALSE.
platform::FileDialogHandler platform::SetFileDialogHandler(FileDialogHandler handler) {
    std::lock_guard lock(HandlerMutex());
    return std::exchange(FileHandler(), std::move(handler));
}

// The previous handler is returned; with an empty one each round of a dialog box presses control
// 1.
platform::DialogHandler platform::SetDialogHandler(DialogHandler handler) {
    std::lock_guard lock(HandlerMutex());
    return std::exchange(BoxHandler(), std::move(handler));
}

LONG_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                         LPARAM parameter) {
    // A missing template fails with -1 before any window exists.
    HRSRC resource = FindResourceA(instance, templateName, RT_DIALOG);
    if (resource == nullptr)
        return -1;
    platform::DialogRequest request;
    request.owner = owner;
    // Only an integer template name gives the handler an id; a named template gives 0.
    request.templateId =
        IS_INTRESOURCE(templateName) ? int(reinterpret_cast<std::uintptr_t>(templateName)) : 0;
    ParseTemplate(static_cast<const char*>(LockResource(LoadResource(instance, resource))),
                  SizeofResource(instance, resource), request);
    DialogState state;
    state.procedure = procedure;
    // state lives on this stack frame and the window's user data points at it, so the window is
    // destroyed below before state goes out of scope.
    HWND dialog = CreateWindowExA(0, DialogClass(), request.caption.c_str(), WS_POPUP | WS_CAPTION, 100, 100,
                                  300, 200, owner, nullptr, instance, &state);
    if (dialog == nullptr)
        return -1;
    request.dialog = dialog;
    // Layout needs the created window's client size; state gets its own copy of the laid-out
    // controls for painting and hit tests, while request keeps one for the handler.
    LayOutControls(dialog, request.controls);
    state.controls = request.controls;
    // The procedure may call EndDialog from WM_INITDIALOG; the window is then never shown and the
    // loop below does not run.
    if (procedure != nullptr)
        procedure(dialog, WM_INITDIALOG, 0, parameter);
    if (!state.ended)
        ShowWindow(dialog, SW_SHOW);
    // A dialog that never ends would hold its caller for ever: after a few questions it is cancelled.
    for (int question = 0; question < 16 && !state.ended; ++question) {
        // Pending messages are handled first, and the check after them catches an EndDialog from a
        // button clicked with the mouse.
        platform::PumpMessages();
        if (state.ended)
            break;
        platform::DialogHandler handler;
        {
            std::lock_guard lock(HandlerMutex());
            handler = BoxHandler();
        }
        // With no handler each round presses control 1; a handler answering 0 presses nothing that
        // round.
        const int control = handler ? handler(request) : 1 /* IDOK */;
        if (control != 0 && !state.ended && procedure != nullptr)
            procedure(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), 0);
    }
    // Without an EndDialog within 16 rounds the result is 2, whatever the procedure did.
    const LONG_PTR result = state.ended ? state.result : 2 /* IDCANCEL */;
    DestroyWindow(dialog);
    return result;
}

// False for a window not made by DialogBoxParamA and for a dialog still running.
bool platform::DialogHasEnded(HWND dialog) {
    const DialogState* state = StateOf(dialog);
    return state != nullptr && state->ended;
}

BOOL EndDialog(HWND dialog, LONG_PTR result) {
    DialogState* state = StateOf(dialog);
    if (state == nullptr)
        return FALSE;
    // Only the state is marked; DialogBoxParamA destroys the window once its loop sees the flag.
    state->ended = true;
    state->result = result;
    return TRUE;
}
