// Open/save file dialogs and modal dialog boxes. Both go through process-wide handlers that the host (a real
// window) or a test (a script) installs; the default handlers cancel. Message boxes: see msgbox.h.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window.h"

// ---- File dialogs -----------------------------------------------------------------------------------------

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter; // pairs of zero-terminated texts (description, pattern), ended by an empty text
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // 1-based
    LPSTR lpstrFile;    // in: initial name; out: the chosen path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle; // out: the chosen file's name without its folder
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;    // out: where the file name starts in lpstrFile
    WORD nFileExtension; // out: where the extension starts (0: none)
    LPCSTR lpstrDefExt;  // appended (with a dot) to a chosen name that has no extension
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
};
using OPENFILENAME = OPENFILENAMEA;

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// TRUE with the chosen path written; FALSE when cancelled, when OFN_FILEMUSTEXIST names a file that does not
// exist, or when the path does not fit (CommDlgExtendedError then answers FNERR_BUFFERTOOSMALL).
BOOL GetOpenFileNameA(OPENFILENAMEA* dialog);
BOOL GetSaveFileNameA(OPENFILENAMEA* dialog);
inline BOOL GetOpenFileName(OPENFILENAMEA* dialog) {
    return GetOpenFileNameA(dialog);
}
inline BOOL GetSaveFileName(OPENFILENAMEA* dialog) {
    return GetSaveFileNameA(dialog);
}
DWORD CommDlgExtendedError();

// ---- Modal dialog boxes -----------------------------------------------------------------------------------

using DLGPROC = LONG_PTR (*)(HWND, UINT, WPARAM, LPARAM);
inline constexpr UINT BN_CLICKED = 0;
// Runs a dialog from an RT_DIALOG resource: the procedure gets WM_INITDIALOG (lParam = parameter), the
// dialog is shown, and the calling thread's messages (its painting, and input) are dispatched before each
// question to the dialog handler; the procedure gets WM_COMMAND for each control the handler presses, until
// EndDialog is called. Answers EndDialog's result, -1 when the template is missing.
LONG_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                         LPARAM parameter);
BOOL EndDialog(HWND dialog, LONG_PTR result);

namespace platform {

struct FileDialogRequest {
    bool save = false;
    HWND owner = nullptr;
    std::string title;
    std::string initialFolder;
    std::string initialFile;
    std::string defaultExtension;
    std::vector<std::pair<std::string, std::string>> filters; // description, pattern
    int filterIndex = 1;
    DWORD flags = 0;
};
struct FileDialogAnswer {
    bool accepted = false;
    std::string path;
    int filterIndex = 0; // 0 keeps the request's
};
using FileDialogHandler = std::function<FileDialogAnswer(const FileDialogRequest&)>;
// An empty handler restores the default (cancel). Answers the handler replaced.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

// A control of a dialog template: a static text (id -1) or a push button. A dialog whose procedure leaves
// the painting and the mouse to the dialog shows it at rect (client coordinates) and presses a button clicked
// there.
struct DialogControl {
    int id;
    std::string text;
    RECT rect{0, 0, 0, 0};
};
struct DialogRequest {
    HWND dialog = nullptr;
    HWND owner = nullptr;
    int templateId = 0; // 0 for a template named by a string
    std::string caption;
    std::vector<DialogControl> controls;
};
// Answers the id of the control to press (IDOK, IDCANCEL, ...), or 0 to press none (a handler that lets a
// person use the dialog until it has ended); called again while the dialog stays open.
using DialogHandler = std::function<int(const DialogRequest&)>;
// The default presses IDOK. Answers the handler replaced.
DialogHandler SetDialogHandler(DialogHandler handler);
// Whether EndDialog has been called for a modal dialog that is still running.
bool DialogHasEnded(HWND dialog);

} // namespace platform
