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

    grid_.Init(this, &editRect_, this, &view_, gdiMode_ ? nullptr : directDraw_);
    grid_.fixedLength = TRUE;
    grid_.SetLastTick(kOneBarLastTick);
    grid_.model.AddListener(this);
    grid_.model.SetController(controller_);

    view_.x = editRect_.left;
    view_.y = editRect_.top;
    view_.width = editRect_.right - editRect_.left;
    view_.height = editRect_.bottom - editRect_.top;
    view_.startTick = 0;
    view_.endTick = grid_.GetTickRange();
    view_.fullRedraw = 1;
    scrollBar_ = std::make_unique<CSkinScrollBar>(FALSE);
    InitSkinControl(*scrollBar_, "sliderWnd", "thumb");
    scrollBar_->BindView(&view_, grid_.GetTickRange(), 0);
    UpdateView();

    const int lastTick = grid_.GetLastTick();
    (lastTick <= 1536 ? barOne_ : lastTick <= 3072 ? barTwo_ : barFour_).SetState(TRUE);
    linkSwitch_.SetState(grid_.link);
    SetControlRanges();
    // The open lists stay inside the window, which takes the background's size (OnSize).
    RECT client{};
    GetClientRect(&client);
    if (skinBackground_.GetKind() != SurfaceKindEmpty)
        client = RECT{0, 0, skinBackground_.GetWidth(), skinBackground_.GetHeight()};
    quantList_.SetBounds(client);
    drumSets_.SetBounds(client);
    SelectQuantizeItem();
    FillDrumSetsList();
    playCursorX_ = editRect_.left;
    created_ = 1;
    return 0;
}
