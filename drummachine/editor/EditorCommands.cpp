// The editor window's commands from the options menu and its answer to the pattern model's selection message.
// Window thread.
#include "drummachine/controller/CInstanceController.h"
#include "drummachine/editor/CEditorWnd.h"

namespace {

constexpr UINT kAboutDialog = 112;

} // namespace

BOOL CEditorWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(DWORD(wParam))) {
    case ID_LOAD_DRUMKIT:
        OnLoadDrumKit();
        return TRUE;
    case ID_SAVE_DRUMKIT:
        OnSaveDrumKit();
        return TRUE;
    case ID_IMPORT_RHYTHM:
        OnImportRhythm();
        return TRUE;
    case ID_EXPORT_RHYTHM:
        OnExportRhythm();
        return TRUE;
    case ID_CLEAR_RHYTHM:
        OnClearRhythm();
        return TRUE;
    case ID_APP_ABOUT:
        OnAppAbout();
        return TRUE;
    case ID_METRONOM:
        OnMetronom();
        return TRUE;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
}

// Each runs with an instance bound and is a user action (the setup is marked changed, so that the next show
// keeps its kit); afterwards the editor shows what the command left. A kit file loaded or saved through the
// dialog becomes the kit the list shows.
void CEditorWnd::RunInstanceCommand(bool (*command)(CInstanceController&), bool relist) {
    if (controller_ == nullptr)
        return;
    const bool kitNamedAnew = command(*controller_);
    const auto lock = LockBoundSetup();
    if (relist)
        FillDrumSetsList(); // each row then loads the kit it names
    if (setup_ != nullptr) {
        // A kit named anew takes its row in the list; a listed kit keeps its own row in a list made anew.
        if (kitNamedAnew || (relist && setup_->info.setupListIndex != -1))
            setup_->info.setupListIndex = ListedIndexOf(setup_->setupPath);
        setup_->info.modified = 1;
    }
    ShowBoundSetup();
}

void CEditorWnd::OnLoadDrumKit() {
    RunInstanceCommand([](CInstanceController& c) { return c.LoadDrumKit(); });
}

void CEditorWnd::OnSaveDrumKit() {
    // Saved or not, the setups folder was listed anew.
    RunInstanceCommand([](CInstanceController& c) { return c.SaveDrumKit(); }, true);
}

void CEditorWnd::OnImportRhythm() {
    RunInstanceCommand([](CInstanceController& c) {
        c.ImportRhythmDialog();
        return false;
    });
}

void CEditorWnd::OnExportRhythm() {
    RunInstanceCommand([](CInstanceController& c) {
        c.ExportRhythmDialog();
        return false;
    });
}

void CEditorWnd::OnClearRhythm() {
    RunInstanceCommand([](CInstanceController& c) {
        c.ClearRhythm();
        return false;
    });
}

void CEditorWnd::OnAppAbout() {
    CDialog about(kAboutDialog, this);
    about.DoModal();
}

void CEditorWnd::OnMetronom() {
    if (controller_ == nullptr || controller_->Engine() == nullptr)
        return;
    std::atomic<int>& metronome = controller_->Engine()->metronomeSwitch;
    metronome.store(metronome.load() != 0 ? 0 : 1);
}

// The velocity controls show the middle of the selected notes' velocities (a half going up); the notes keep
// theirs.
void CEditorWnd::OnSelectionChanged() {
    const int range = grid_.model.GetSelectionVelocityRange();
    if (range < 0)
        return;
    const int high = range >> 8;
    const int low = range & 0xFF;
    const int velocity = (low + high + 1) / 2;
    veloSlider_.SetValue(velocity);
    veloField_.ShowValue(float(velocity));
}
