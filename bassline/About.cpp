// The about box: laid out on its dialog window and drawn by this code; and the folder routines.
#include "bassline/About.h"

#include "bassline/ui/SkinPictures.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/msgbox.h"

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
constexpr char kTemplate[] = "CAPTION About...\nCONTROL 1 &Close\n";
constexpr std::uint32_t kDialogType = 5; // RT_DIALOG
const platform::ResourceEntry kResources[] = {{kDialogType, "TFORMABOUT", kTemplate, sizeof kTemplate - 1}};
const platform::ModuleResourceTable kResourceTable(kResources, kResources, std::size(kResources));

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

HFONT ArialFont(int height, bool bold) {
    return CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
}

void Text(HDC dc, RECT box, const char* text, HFONT font, UINT format) {
    const HGDIOBJ previous = SelectObject(dc, font);
    DrawTextA(dc, text, -1, &box, format);
    SelectObject(dc, previous);
}

void Fill(HDC dc, int left, int top, int width, int height, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    const RECT box{left, top, left + width, top + height};
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

} // namespace

void AddTrailingBackslash(std::string& path) {
    if (path.empty() || path.back() != kSeparator)
        path += kSeparator;
}

bool FolderExists(const std::string& path) {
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
    if (length == 0 || length >= buffer.size())
        return {};
    const std::string folder(buffer.data(), length);
    return FolderExists(folder) ? folder : std::string();
}

LONG_PTR TFormAbout::ShowModal(HWND owner) {
    return DialogBoxParamA(kResourceTable.Module(), "TFORMABOUT", owner, &TFormAbout::DialogProcedure,
                           reinterpret_cast<LPARAM>(this));
}

LONG_PTR TFormAbout::DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        reinterpret_cast<TFormAbout*>(lParam)->FormCreate(dialog);
        return TRUE;
    case WM_COMMAND:
        if ((wParam & 0xFFFF) == kCloseButton)
            EndDialog(dialog, IDOK); // Button1Click
        return TRUE;
    default:
        return FALSE;
    }
}

void TFormAbout::FormCreate(HWND dialog) {
    // A fixed dialog frame around the client area, centred on the screen.
    RECT frame{0, 0, kClientWidth, kClientHeight};
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE));
    AdjustWindowRect(&frame, style, FALSE);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    RECT screen{};
    GetWindowRect(GetDesktopWindow(), &screen);
    SetWindowPos(dialog, nullptr, (screen.right - screen.left - width) / 2,
                 (screen.bottom - screen.top - height) / 2, width, height, SWP_NOZORDER);
    const HDC dc = GetDC(dialog);
    Paint(dc);
    ReleaseDC(dialog, dc);
}

void TFormAbout::Paint(HDC dc) const {
    Fill(dc, 0, 0, kClientWidth, kClientHeight, GetSysColor(COLOR_BTNFACE));
    const TBitmapCanvas picture = DrawAboutPicture();
    StretchBlt(dc, 12, 12, 64, 64, picture.DC(), 0, 0, picture.Width(), picture.Height(), SRCCOPY);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const HFONT bold = ArialFont(-11, true), plain = ArialFont(-11, false);
    Text(dc, RECT{84, 12, 84 + 233, 12 + 16}, kTitle, bold, DT_SINGLELINE | DT_NOPREFIX);
    Text(dc, RECT{84, 36, 84 + 233, 36 + 61}, kDescription, plain, DT_WORDBREAK | DT_NOPREFIX);
    // The bevel: a dark line over a light one.
    Fill(dc, 8, 168, 305, 1, RGB(128, 128, 128));
    Fill(dc, 8, 169, 305, 1, RGB(255, 255, 255));
    // "&Close", 75 x 25 at (128, 176).
    const HBRUSH edge = CreateSolidBrush(RGB(64, 64, 64));
    const RECT button{128, 176, 128 + 75, 176 + 25};
    FrameRect(dc, &button, edge);
    DeleteObject(edge);
    Text(dc, button, "&Close", plain, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DeleteObject(bold);
    DeleteObject(plain);
}
