// The application object's start and end: cursors, profile folders, the DirectDraw probe, the skin and setups
// paths with their start-up warnings, and the sorted list of setup files. Runs at library load and unload.
#include "drummachine/app/CPulsatronApp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "drummachine/editor/CEditorWnd.h"
#include "platform/fileio.h"
#include "platform/framework.h"
#include "platform/kernel.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

// Set by the constructor and cleared by the destructor only if it still points at the object being
// destroyed; Current() returns it.
CPulsatronApp* current = nullptr;

constexpr char kDefaultFolder[] = "C:\\";
// Layout values are held to the reach of a window coordinate in a mouse message, so that the widths, heights
// and sums that the editor forms from them stay far inside an int.
constexpr long kLayoutCoordinateLimit = 32767;
// Loaded from the module into cursors_[0] to cursors_[3]; slots 4 to 7 take system cursors.
constexpr WORD kCursorResources[] = {677, 676, 682, 675};

// Only a regular file counts, so a folder that has one of the skin file names reads as missing.
bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A profile folder; the default "C:\" stands for the user's home folder.
void ReadFolder(const char* key, char (&folder)[MAX_PATH]) {
    // When the key is absent the default is returned, and that default, in any letter case, is
    // replaced by the home folder.
    GetProfileStringA("Path", key, kDefaultFolder, folder, MAX_PATH);
    if (platform::EqualsNoCase(folder, kDefaultFolder))
        platform::CopyPath(folder, MAX_PATH, platform::HomeFolder());
}

// Case-folded bytewise order. Characters are passed to tolower as unsigned char so bytes at or
// above 0x80 are never negative. A proper prefix sorts first: "kit" < "KIT1", and "a.tsq" <
// "B.tsq" because 'a' < 'b'.
int CompareNoCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

// Set here rather than in InitInstance, so Current() already answers while the Library member
// builds the object.
CPulsatronApp::CPulsatronApp(HMODULE module) : module_(module) {
    current = this;
}

// The editor window is released before current is cleared.
CPulsatronApp::~CPulsatronApp() {
    editor_.reset();
    if (current == this)
        current = nullptr;
}

CPulsatronApp* CPulsatronApp::Current() {
    return current;
}

// The profile name is derived from the module's file title and set before ReadPaths and the
// Options reads below.
BOOL CPulsatronApp::InitInstance() {
    char file[MAX_PATH] = {};
    GetModuleFileNameA(module_, file, MAX_PATH);
    modulePath_ = file;
    const std::string appName(platform::TitleOf(modulePath_));
    AfxSetAppName(appName.c_str());
    AfxSetResourceHandle(module_);
    platform::SetApplicationProfileName((appName + ".INI").c_str());

    for (int i = 0; i < 4; ++i)
        cursors_[i] = LoadCursorA(module_, MAKEINTRESOURCEA(kCursorResources[i]));
    cursors_[4] = LoadCursorA(nullptr, IDC_SIZEALL);
    cursors_[5] = LoadCursorA(nullptr, IDC_SIZEWE);
    cursors_[6] = LoadCursorA(nullptr, IDC_SIZENS);
    cursors_[7] = LoadCursorA(nullptr, IDC_ARROW);

    ReadPaths();
    // Defaults to 1. The value is written back afterwards, so the key is present in the profile
    // even when it was missing.
    const UINT useDirectDraw = GetProfileIntA("Options", "UseDirectDraw", 1);
    if (useDirectDraw != 0) {
        LPDIRECTDRAW first = nullptr;
        // Only the IDirectDraw4 interface is kept, and the first object is released either way. If
        // the query fails, directDraw_ stays nullptr. ExitInstance releases the kept reference.
        if (DirectDrawCreate(nullptr, &first, nullptr) == DD_OK && first != nullptr) {
            void* second = nullptr;
            if (first->QueryInterface(IID_IDirectDraw4, &second) == DD_OK)
                directDraw_ = static_cast<IDirectDraw4*>(second);
            first->Release();
        }
    }
    WriteProfileStringA("Options", "UseDirectDraw", std::to_string(useDirectDraw).c_str());

    const std::string moduleFolder(platform::FolderOf(modulePath_));
    skinLayoutPath_ = moduleFolder + "init/tmsurface.ini";
    backgroundPath_ = moduleFolder + "init/Tamboro_bg.bmp";
    knobsPath_ = moduleFolder + "init/Tamboro_knobs.bmp";
    setupsFolder_ = moduleFolder + "Tamboro/";
    ScanSetups(setupsFolder_.c_str());

    // Missing skin files only warn; start-up still reports success.
    if (!FileExists(skinLayoutPath_))
        AfxMessageBox("ini file not found", MB_OK);
    if (!FileExists(backgroundPath_))
        AfxMessageBox("background bitmap not found", MB_OK);
    if (!FileExists(knobsPath_))
        AfxMessageBox("knob bitmap not found", MB_OK);
    return TRUE;
}

// The editor window is destroyed and dropped before its window class is unregistered. directDraw_
// is nulled after Release, so a second call releases nothing.
int CPulsatronApp::ExitInstance() {
    WritePaths();
    if (editor_) {
        editor_->DestroyWindow();
        ReplaceEditor(nullptr);
    }
    UnregisterClassA("TamboroWnd", module_);
    if (directDraw_ != nullptr) {
        directDraw_->Release();
        directDraw_ = nullptr;
    }
    return 0;
}

void CPulsatronApp::ReadPaths() {
    ReadFolder("Wave-Path", wavePath);
    ReadFolder("Setup-Path", setupPath);
    ReadFolder("MIDI-Path", midiPath);
}

// Always returns 1.
int CPulsatronApp::WritePaths() const {
    WriteProfileStringA("Path", "Wave-Path", wavePath);
    WriteProfileStringA("Path", "Setup-Path", setupPath);
    WriteProfileStringA("Path", "MIDI-Path", midiPath);
    return 1;
}

// Rebuilds setupList_ from scratch with the .tsq files of the folder, each inserted at its
// case-insensitive sorted place. Returns the count, or 0 with an empty list when nothing matches.
int CPulsatronApp::ScanSetups(const char* folder) {
    setupList_.clear();
    const std::string base(platform::FolderOf(folder));
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((base + "*.tsq").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        // A folder, a FIFO or a device named like a kit is no kit (a load could only refuse it).
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
            continue;
        std::string path = base + found.cFileName;
        const int count = int(setupList_.size());
        // An empty list is handled here because FindSetupInsertPos reads setupList_[low] and needs
        // at least one entry.
        const int at = count == 0 ? 0 : FindSetupInsertPos(path, 0, count);
        setupList_.insert(setupList_.begin() + at, std::move(path));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return int(setupList_.size());
}

// Binary search over [low, high), which must hold at least one entry. middle lies strictly inside
// the range, so the width never drops below one. Example: for the list {a, c, e} and "d", middle 1
// ("c") gives low = 1; middle 2 ("e") gives high = 2; comparing with "c" then returns 2, giving a,
// c, d, e. An equal name returns its own index, so a duplicate goes in before it.
int CPulsatronApp::FindSetupInsertPos(const std::string& path, int low, int high) const {
    while (true) {
        const int n = high - low;
        if (n < 2)
            return CompareNoCase(path, setupList_[std::size_t(low)]) < 0 ? low : high;
        const int middle = low + n / 2;
        const int order = CompareNoCase(path, setupList_[std::size_t(middle)]);
        if (order == 0)
            return middle;
        if (order < 0)
            high = middle;
        else
            low = middle;
    }
}

HWND CPulsatronApp::GetEditorHwnd() const {
    return editor_ ? editor_->GetSafeHwnd() : nullptr;
}

BOOL CPulsatronApp::ReadSkinRect(const char* section, const char* key, RECT& out) const {
    char text[128] = {};
    const DWORD length =
        GetPrivateProfileStringA(section, key, "", text, sizeof text, skinLayoutPath_.c_str());
    // The empty default makes a missing key, or an empty value, give length 0.
    if (length == 0) {
        out = RECT{0, 0, 10, 10};
        return FALSE;
    }
    LONG values[4] = {};
    int piece = 0;
    // Commas are skipped, so empty fields vanish. Text that is not a number reads as 0, and fields
    // not present stay 0. Example: "5,,12" gives {5, 12, 0, 0}, and "-40000" is held at -32767.
    for (char* p = text; *p != 0 && piece < 4;) {
        if (*p == ',') {
            ++p;
            continue;
        }
        // As atoi reads it, except that a number beyond the limits is held at them.
        const long value = std::strtol(p, nullptr, 10);
        values[piece++] = LONG(std::clamp(value, -kLayoutCoordinateLimit, kLayoutCoordinateLimit));
        while (*p != 0 && *p != ',')
            ++p;
    }
    out = RECT{values[0], values[1], values[2], values[3]};
    return TRUE;
}
