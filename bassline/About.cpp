// The about box: laid out on its dialog window and drawn by this code; and the folder routines.
#include "bassline/About.h"

#include "bassline/ModuleResources.h"
#include "bassline/ui/Application.h"
#include "bassline/ui/Drawing.h"
#include "bassline/ui/SkinPictures.h"
#include "content/LumethResources.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/shell.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
constexpr const char* kTitle = "Lumeth Synth Version 1.0";
constexpr const char* kDescription = "Lumeth Synth is an 80's style bassline - synthesizer. Create your own "
                                     "retro-style music with it's easy-to-use stepsequencer.";
// Client coordinates of the painted close button, shared by Paint and the mouse handling in
// DialogProcedure.
constexpr RECT kCloseBox{128, 176, 128 + 75, 176 + 25};

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Characters go through unsigned char before tolower, since passing tolower a
               // negative char is undefined.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Writes text of the about box's height into a box.
void Text(HDC dc, RECT box, const char* text, const char* face, bool bold, UINT format) {
    const SelectedFont font(dc, face, 11, bold);
    // A length of -1 makes DrawTextA take the text up to its terminating zero.
    DrawTextA(dc, text, -1, &box, format);
}

} // namespace

void AddTrailingBackslash(std::string& path) {
    if (path.empty() || path.back() != kSeparator)
        path += kSeparator;
}

bool FolderExists(const std::string& path) {
    // Paths shorter than two characters answer false without touching the file system.
    if (path.size() < 2)
        return false;
    std::string wanted = path;
    AddTrailingBackslash(wanted);
    std::filesystem::path folder(wanted);
    std::string parent = folder.parent_path().parent_path().string();
    AddTrailingBackslash(parent);
    if (SameIgnoringCase(parent, wanted))
        return true; // a root is its own parent
    std::error_code error;
    // The error_code overloads keep a missing or unreadable parent from throwing; an iteration
    // that cannot start yields no entries and the answer is false.
    for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
        if (!entry.is_directory(error))
            continue;
        std::string found = entry.path().string();
        AddTrailingBackslash(found);
        if (SameIgnoringCase(found, wanted))
            return true;
    }
    return false;
}

std::string GetTempFolder() {
    std::array<char, 256> buffer{};
    const DWORD length = GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
    // GetTempPathA answers 0 on failure and the needed size when the buffer is too small; both
    // give an empty string, as does a folder that does not exist.
    if (length == 0 || length >= buffer.size())
        return {};
    const std::string folder(buffer.data(), length);
    return FolderExists(folder) ? folder : std::string();
}

namespace {

int TempFolderIconIndex(UINT flags) {
    // info starts zeroed and SHGetFileInfoA's answer is not checked, so the index is whatever info
    // holds afterwards.
    SHFILEINFOA info{};
    SHGetFileInfoA(GetTempFolder().c_str(), 0, &info, sizeof info,
                   SHGFI_SYSICONINDEX | SHGFI_SMALLICON | flags);
    return info.iIcon;
}

} // namespace

int GetFolderIconIndex() {
    return TempFolderIconIndex(0);
}

int GetOpenFolderIconIndex() {
    return TempFolderIconIndex(SHGFI_OPENICON);
}

TAboutUnitStart InitialiseAboutUnit() {
    TAboutUnitStart start;
    start.folderIconIndex = GetFolderIconIndex();
    start.openFolderIconIndex = GetOpenFolderIconIndex();
    std::array<char, MAX_PATH> program{};
    if (GetModuleFileNameA(GetModuleHandleA(nullptr), program.data(), static_cast<DWORD>(program.size())) > 0)
        start.applicationFolder = std::filesystem::path(program.data()).parent_path().string();
    AddTrailingBackslash(start.applicationFolder);
    // Each cursor resource is loaded from the module and registered with the screen under its own
    // resource id.
    for (const unsigned id : content::kLumethCursorIds)
        Screen().SetCursor(static_cast<int>(id),
                           LoadCursorA(LumethModule(), MAKEINTRESOURCEA(static_cast<WORD>(id))));
    return start;
}

LONG_PTR TFormAbout::ShowModal(HWND owner) {
    // this travels as the init parameter and reaches FormCreate through WM_INITDIALOG's lParam;
    // the call returns the value later passed to EndDialog.
    return DialogBoxParamA(LumethModule(), kAboutDialogName, owner, &TFormAbout::DialogProcedure,
                           reinterpret_cast<LPARAM>(this));
}

LONG_PTR TFormAbout::DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the mouse cases use this point; for them lParam carries client coordinates, the same
    // space as kCloseBox.
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_INITDIALOG:
        reinterpret_cast<TFormAbout*>(lParam)->FormCreate(dialog);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        if (const HDC dc = BeginPaint(dialog, &paint)) {
            Paint(dc);
            EndPaint(dialog, &paint);
        }
        return TRUE;
    }
    case WM_LBUTTONDOWN: // "&Close" is pressed; it clicks when the release comes over it
        // Capture makes the button-up arrive here even when released outside the dialog, so a
        // press that leaves the box is dropped rather than clicked.
        if (PtInRect(&kCloseBox, at))
            SetCapture(dialog);
        return TRUE;
    case WM_LBUTTONUP:
        if (GetCapture() == dialog) {
            ReleaseCapture();
            if (PtInRect(&kCloseBox, at))
                Button1Click(dialog);
        }
        return TRUE;
    case WM_COMMAND:
        if ((wParam & 0xFFFF) == kCloseButton)
            Button1Click(dialog);
        else if ((wParam & 0xFFFF) == IDCANCEL) // the window's own close box
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

void TFormAbout::Button1Click(HWND dialog) {
    EndDialog(dialog, IDOK);
}

void TFormAbout::FormCreate(HWND dialog) {
    // A fixed dialog frame around the client area, centred on the screen.
    RECT frame{0, 0, kClientWidth, kClientHeight};
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE));
    // AdjustWindowRect grows the client rectangle by the frame of the dialog's own style, so the
    // client area comes out exactly kClientWidth by kClientHeight.
    AdjustWindowRect(&frame, style, FALSE);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    RECT screen{};
    GetWindowRect(GetDesktopWindow(), &screen);
    // A 1920-pixel-wide desktop and a 335-pixel frame give x = (1920 - 335) / 2 = 792.
    SetWindowPos(dialog, nullptr, (screen.right - screen.left - width) / 2,
                 (screen.bottom - screen.top - height) / 2, width, height, SWP_NOZORDER);
}

void TFormAbout::Paint(HDC dc) {
    FillBox(dc, RECT{0, 0, kClientWidth, kClientHeight}, GetSysColor(COLOR_BTNFACE));
    const TBitmapCanvas picture = DrawAboutPicture();
    // The picture is scaled from its own size into a 64 by 64 square at (12, 12).
    StretchBlt(dc, 12, 12, 64, 64, picture.DC(), 0, 0, picture.Width(), picture.Height(), SRCCOPY);
    // Transparent mode draws the text straight onto the button-face fill with no background behind
    // it.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    Text(dc, RECT{84, 12, 84 + 233, 12 + 16}, kTitle, kArial, true, DT_SINGLELINE | DT_NOPREFIX);
    Text(dc, RECT{84, 36, 84 + 233, 36 + 61}, kDescription, kArial, false, DT_WORDBREAK | DT_NOPREFIX);
    // The bevel: a dark line over a light one.
    FillBox(dc, RECT{8, 168, 8 + 305, 169}, RGB(128, 128, 128));
    FillBox(dc, RECT{8, 169, 8 + 305, 170}, RGB(255, 255, 255));
    // "&Close", 75 x 25 at (128, 176).
    FrameBox(dc, kCloseBox, RGB(64, 64, 64));
    Text(dc, kCloseBox, "&Close", kMsSansSerif, false, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
