// What the editor window sets up while it is created: its surfaces, the layout of its areas from the skin,
// the pattern view of one bar and the list of drum kits. Window thread.
#include "drummachine/app/CPulsatronApp.h"
#include "drummachine/controller/CInstanceController.h"
#include "drummachine/editor/CEditorWnd.h"

namespace {

constexpr int kOneBarLastTick = 1535;

void ReadLayoutRect(const char* section, RECT& rect) {
    if (CPulsatronApp* app = CPulsatronApp::Current())
        app->ReadSkinRect(section, "bbox", rect);
    else
        rect = RECT{0, 0, 10, 10};
}

} // namespace

int CEditorWnd::OnCreate(LPCREATESTRUCT create) {
    if (CWnd::OnCreate(create) == -1)
        return -1;
    LoadSkinSurfaces();
    InitControls();
    ReadLayoutRect("measureNumberWnd", measureRect_);
    ReadLayoutRect("editWnd", editRect_);
    ReadLayoutRect("titleWnd", titleRect_);

    model_.SetController(controller_);
    model_.SetNotifyWindow(m_hWnd);
    lastTick_ = kOneBarLastTick;
    model_.AddListener(this);

    view_.x = editRect_.left;
    view_.y = editRect_.top;
    view_.width = editRect_.right - editRect_.left;
    view_.height = editRect_.bottom - editRect_.top;
    view_.startTick = 0;
    view_.endTick = lastTick_;
    view_.fullRedraw = 1;
    UpdateView();

    barOne_.SetState(TRUE);
    linkSwitch_.SetState(TRUE);
    SetControlRanges();
    SelectQuantizeItem();
    FillDrumSetsList();
    playCursorX_ = editRect_.left;
    created_ = 1;
    return 0;
}
