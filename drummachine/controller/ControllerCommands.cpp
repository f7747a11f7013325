// The controller's commands: drum kits and rhythms through the file dialogs, dropped files, clearing the
// pattern and loading the metronome clicks from the library's resources. Editor thread (the clicks: at open;
// a dropped file: the host's thread, which then leaves the editor's part to the window's thread).
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "DivoDavuza/EnginePaths.h"
#include "drummachine/app/CPulsatronApp.h"
#include "drummachine/controller/CInstanceController.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/resource.h"

namespace {

// Resource ids of the kit filter's two texts and of the four dialog titles, each read through
// LoadText.
constexpr UINT kKitFilterTextId = 59144;
constexpr UINT kKitFilterPatternId = 59145;
constexpr UINT kOpenTitleId = 61440;
constexpr UINT kSaveTitleId = 61441;
constexpr UINT kImportTitleId = 8224;
constexpr UINT kExportTitleId = 8225;
// Resource ids of the two metronome clicks, each looked up as a "WAVE" resource in the app's
// module.
constexpr WORD kAccentClickId = 1010;
constexpr WORD kBeatClickId = 700;
constexpr DWORD kClickSamplesOffset = 44; // both clicks: data chunk at byte 36, samples after its header
// Fixed arguments handed unchanged to every rhythm import, together with the literal 9 at the
// call.
constexpr DWORD kRhythmTicks = 6144;
constexpr int kRhythmKeyLo = 36;
constexpr int kRhythmKeyHi = 51;

// The app's module, or nullptr without a current app; string and wave resources are looked up in
// it.
HMODULE AppModule() {
    CPulsatronApp* app = CPulsatronApp::Current();
    return app != nullptr ? app->Module() : nullptr;
}

// The buffer starts zeroed and LoadStringA stops at 255 characters, so an id that cannot be loaded
// gives an empty text.
std::string LoadText(UINT id) {
    char text[256] = {};
    LoadStringA(AppModule(), id, text, sizeof text);
    return text;
}

// The editor's window, which owns the dialogs; nullptr without a current app.
HWND MainWindow() {
    CPulsatronApp* app = CPulsatronApp::Current();
    return app != nullptr ? app->GetEditorHwnd() : nullptr;
}

// Keeps the folder of a chosen path, so that the next dialog of that kind starts in it.
void SetFolder(char (&folder)[MAX_PATH], const std::string& path) {
    platform::CopyPath(folder, MAX_PATH, GetPathFolder(path.c_str()));
}

// The midi dialogs: answers the chosen path, or "" when cancelled.
std::string RunMidiDialog(bool save, UINT titleId) {
    CPulsatronApp* app = CPulsatronApp::Current();
    if (app == nullptr)
        return {};
    // A filter list is pairs of zero-terminated texts ending in an extra zero: here one pair, and
    // the literal supplies the final zero.
    static constexpr char kFilter[] = "MID Files\0*.mid\0";
    const std::string title = LoadText(titleId);
    char file[MAX_PATH] = {};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = MainWindow();
    dialog.lpstrFilter = kFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    // Starts in the last rhythm folder, or in the kit folder until a rhythm file has been chosen.
    dialog.lpstrInitialDir = app->midiPath[0] != 0 ? app->midiPath : app->setupPath;
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_HIDEREADONLY;
    if (save) {
        // A new file name must be accepted: only its folder has to exist.
        dialog.lpstrDefExt = "mid";
        dialog.Flags |= OFN_PATHMUSTEXIST | OFN_EXPLORER;
    }
    // Either dialog writes the chosen path into file; a cancel leaves confirmed false and the
    // answer empty.
    const BOOL confirmed = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
    return confirmed ? std::string(file) : std::string();
}

// Shows the wait cursor for its lifetime; the destructor puts up the arrow cursor.
class WaitCursor {
  public:
    WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }

  private:
    HCURSOR previous_;
};

} // namespace

bool CInstanceController::PromptSetupFileName(std::string& path, UINT titleId, bool open) {
    CPulsatronApp* app = CPulsatronApp::Current();
    if (app == nullptr || !engine_)
        return false;
    const std::string description = LoadText(kKitFilterTextId);
    const std::string pattern = LoadText(kKitFilterPatternId);
    // The filter is built in a zeroed buffer: description, a zero, pattern, then two zeros, hence
    // the 3 extra bytes. Example: a 20-character description and a 7-character pattern need 30 of
    // the 128 bytes, with the pattern from byte 21. Texts that do not fit leave the filter empty.
    std::array<char, 128> filter{};
    if (description.size() + pattern.size() + 3 <= filter.size()) {
        std::memcpy(filter.data(), description.data(), description.size());
        std::memcpy(filter.data() + description.size() + 1, pattern.data(), pattern.size());
    }
    const std::string title = LoadText(titleId);
    char file[MAX_PATH] = {};
    const SetupState& setup = *engine_->setup;
    platform::CopyPath(file, MAX_PATH, setup.setupName[0] != 0 ? setup.setupName : "Setup1.tsq");

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = MainWindow();
    dialog.lpstrFilter = filter.data();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = app->setupPath[0] != 0 ? app->setupPath : nullptr;
    dialog.lpstrTitle = title.c_str();
    // OFN_OVERWRITEPROMPT only affects the save dialog.
    dialog.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    const BOOL confirmed = open ? GetOpenFileNameA(&dialog) : GetSaveFileNameA(&dialog);
    if (!confirmed)
        return false;
    path = file;
    // Example with MAX_PATH 260: a 255-character path becomes 259 characters plus its terminator
    // and fits; a 256-character one is refused.
    if (!open && !platform::EndsWithNoCase(path, ".tsq")) {
        if (path.size() + 4 >= MAX_PATH)
            return false; // the extended name would not fit a stored path
        path += ".tsq";
    }
    // Only a confirmed and accepted path moves the remembered kit folder.
    SetFolder(app->setupPath, path);
    return true;
}

bool CInstanceController::LoadDrumKit() {
    std::string path;
    if (!PromptSetupFileName(path, kOpenTitleId, true))
        return false;
    // The wait cursor lasts until LoadSetup has returned.
    WaitCursor wait;
    return LoadSetup(path.c_str()) != 0;
}

bool CInstanceController::SaveDrumKit() {
    std::string path;
    if (!PromptSetupFileName(path, kSaveTitleId, false))
        return false;
    // PromptSetupFileName refuses without an engine, so engine_ is set here.
    const bool saved = engine_->SaveSetupFile(path.c_str()) != 0;
    CPulsatronApp* app = CPulsatronApp::Current();
    app->ScanSetups(app->SetupsFolder().c_str()); // saved or not: the editor then lists the kits anew
    return saved;
}

// 0 without an engine, else the engine's own answer.
int CInstanceController::LoadSetup(const char* path) {
    return engine_ ? engine_->LoadSetupFile(path) : 0;
}

void CInstanceController::ImportRhythmDialog() {
    if (!engine_)
        return;
    const std::string path = RunMidiDialog(false, kImportTitleId);
    if (path.empty())
        return;
    engine_->ImportMidiPattern(path.c_str(), kRhythmTicks, 9, kRhythmKeyLo, kRhythmKeyHi);
    // The rhythm folder is remembered whatever the import did.
    SetFolder(CPulsatronApp::Current()->midiPath, path);
}

void CInstanceController::ExportRhythmDialog() {
    if (!engine_)
        return;
    const std::string path = RunMidiDialog(true, kExportTitleId);
    if (path.empty())
        return;
    // A pattern without events writes no file, yet its folder is still remembered.
    if (engine_->setup->sequencer.events != nullptr)
        engine_->ExportMidiPattern(path.c_str(), &engine_->setup->sequencer);
    SetFolder(CPulsatronApp::Current()->midiPath, path);
}

// Answers 1 even without an engine, when nothing is cleared.
int CInstanceController::ClearRhythm() {
    if (engine_)
        engine_->ClearPattern(&engine_->setup->sequencer);
    return 1;
}

void CInstanceController::DropFileOnSplit(int split, const char* path) {
    if (!engine_)
        return;
    WaitCursor wait;
    engine_->LoadDroppedFile(split, path);
}

// The accent click goes first: when its resource is missing the beat click is not tried and the
// answer is 0. A resource too short to hold samples counts as loaded.
int CInstanceController::LoadClickSounds() {
    HMODULE module = AppModule();
    const auto load = [&](WORD id, bool accent) {
        HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "WAVE");
        HGLOBAL data = found != nullptr ? LoadResource(module, found) : nullptr;
        if (data == nullptr)
            return false;
        const auto* bytes = static_cast<const BYTE*>(LockResource(data));
        const DWORD size = SizeofResource(module, found);
        if (bytes == nullptr || size <= kClickSamplesOffset)
            return true; // nothing usable: that click stays silent
        const BYTE* samples = bytes + kClickSamplesOffset;
        // The data chunk's own size, never more than the resource holds.
        const DWORD declared =
            DWORD(bytes[40]) | DWORD(bytes[41]) << 8 | DWORD(bytes[42]) << 16 | DWORD(bytes[43]) << 24;
        // Example: a 1000-byte resource declaring 2000 bytes hands 956 bytes to the engine.
        // Reading bytes 40 to 43 stays inside the resource since its size was checked to exceed
        // 44.
        const DWORD count = std::min(declared, size - kClickSamplesOffset);
        // An answer of 0 from the engine fails the whole load.
        return (accent ? engine_->LoadAccentClick(samples, count) : engine_->LoadBeatClick(samples, count)) !=
               0;
    };
    if (!load(kAccentClickId, true))
        return 0;
    if (!load(kBeatClickId, false))
        return 0;
    return 1;
}
