// Message boxes: every box goes to one process-wide handler that the host or a test installs; it answers
// the button pressed. The default handler prints "caption: text" to standard error and presses the default
// button. Thread-safe: a box may be shown from any thread, the render thread included.
#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

// Button sets (low four bits of the type).
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_TYPEMASK = 0x000F;
// Icons.
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x00F0;
// Which button is the default (pressed by Enter, and by the default handler).
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_DEFMASK = 0x0F00;
// Modality and placement: accepted and passed on to the handler.
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a box and answers the button pressed. A null text shows as empty, a null caption as "Error".
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

namespace platform {

struct MessageBoxRequest {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// Answers one box. Called on the thread that shows the box, outside any lock of this layer, so it may show
// boxes itself. It must not throw.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs the process-wide handler; an empty one restores the default. Returns the handler it replaces
// (empty when the default was installed).
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// What the default handler does: prints "caption: text" to standard error and answers the default button.
int AnswerOnStandardError(const MessageBoxRequest& request);

// The button a box of this type presses by default: the default button of its set (MB_DEFBUTTONn),
// e.g. IDOK for MB_OK and MB_OKCANCEL, IDYES for MB_YESNO, IDNO for MB_YESNO | MB_DEFBUTTON2.
int DefaultMessageBoxAnswer(UINT type);

} // namespace platform
