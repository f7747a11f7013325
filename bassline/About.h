// The bassline's about box, shown modally by the editor's "&About" command, and the folder routines and
// start-up steps of its unit. Runs on the host's user-interface thread.
#pragma once

#include "platform/window.h"

#include <string>

// Appends the path separator when the path does not end with one.
void AddTrailingBackslash(std::string& path);
// Whether the path names an existing folder, found by listing its parent folder (letter case ignored); a
// drive root is its own parent.
bool FolderExists(const std::string& path);
// The system's temporary folder when it exists, else "".
std::string GetTempFolder();
// The small icon index of the temporary folder in the system image list: closed, or open.
int GetFolderIconIndex();
int GetOpenFolderIconIndex();

// What the unit's initialisation stores when the library starts; nothing in the library reads it back.
struct TAboutUnitStart {
    int folderIconIndex = 0;
    int openFolderIconIndex = 0;
    std::string applicationFolder; // the running program's folder, with a trailing separator
};
// The unit's two initialisation steps: the temporary folder's icon indexes; then the application folder, and
// the library's seven cursor resources loaded into the screen's cursor table under their own numbers.
TAboutUnitStart InitialiseAboutUnit();

// The about box: picture, name, description, a bevel and the "&Close" button.
class TFormAbout {
  public:
    static constexpr int kClientWidth = 326, kClientHeight = 206;
    static constexpr int kCloseButton = 1;

    // Runs the box modally over the owner; answers IDOK when "&Close" ends it, IDCANCEL when the window is
    // closed.
    LONG_PTR ShowModal(HWND owner);

  private:
    static LONG_PTR DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void FormCreate(HWND dialog);
    static void Paint(HDC dc);
    static void Button1Click(HWND dialog);
};
