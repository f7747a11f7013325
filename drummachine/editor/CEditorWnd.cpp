// The editor window's creation, its binding to an instance, the play cursor the host moves and files dropped
// on it. Window thread; the host hooks run on the host's thread (see the header).
#include "drummachine/editor/CEditorWnd.h"

#include <algorithm>

#include "DivoDavuza/EnginePaths.h"
#include "drummachine/app/CPulsatronApp.h"
#include "drummachine/controller/CInstanceController.h"
#include "platform/paths.h"

namespace {

constexpr char kClassName[] = "TamboroWnd";
constexpr int kWindowX = 5;
constexpr int kWindowY = 62;
constexpr int kWindowWidth = 804;
constexpr int kWindowHeight = 600;
constexpr int kOneBarLastTick = 1535;

// The row of a point inside a 16-row rectangle; a rectangle under 16 pixels high still has rows 1 pixel high.
int RowIn(const RECT& rect, int y) {
    const int rowHeight = std::max(1, int(rect.bottom - rect.top) / kSplitRows);
    return (y - rect.top) / rowHeight;
}

bool Contains(const RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

} // namespace

CEditorWnd::CEditorWnd(CInstanceController* controller, SetupState* setup, HWND parent,
                       IDirectDraw4* directDraw)
    : controller_(controller), setup_(setup), parent_(parent), directDraw_(directDraw),
      gdiMode_(directDraw == nullptr) {}

CEditorWnd::~CEditorWnd() {
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CEditorWnd::Create() {
    CPulsatronApp* app = CPulsatronApp::Current();
    HINSTANCE module = app != nullptr ? app->Module() : nullptr;
    WNDCLASSA existing{};
    if (!GetClassInfoA(module, kClassName, &existing)) {
        WNDCLASSA windowClass{};
        windowClass.style = CS_OWNDC | CS_DBLCLKS;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = module;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        if (!RegisterClassA(&windowClass))
            return FALSE;
    }
    return CreateEx(WS_EX_TOOLWINDOW, kClassName, kClassName, WS_POPUP | WS_CHILD, kWindowX, kWindowY,
                    kWindowWidth, kWindowHeight, parent_, nullptr);
}

int CEditorWnd::OnCreate(LPCREATESTRUCT create) {
    if (CWnd::OnCreate(create) == -1)
        return -1;
    if (CPulsatronApp* app = CPulsatronApp::Current()) {
        app->ReadSkinRect("trackNameWnd", "bbox", nameListRect_);
        app->ReadSkinRect("measureNumberWnd", "bbox", measureRect_);
        app->ReadSkinRect("editWnd", "bbox", editRect_);
        app->ReadSkinRect("titleWnd", "bbox", titleRect_);
    }
    model_.SetController(controller_);
    model_.SetNotifyWindow(m_hWnd);
    lastTick_ = kOneBarLastTick;
    viewStartTick_ = 0;
    viewEndTick_ = lastTick_;
    FillDrumSetsList();
    playCursorX_ = editRect_.left;
    created_ = 1;
    return 0;
}

LRESULT CEditorWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETUP_RELOADED) {
        if (setup_ != nullptr && reinterpret_cast<SetupState*>(lParam) == setup_) {
            model_.Attach(setup_);
            RefreshSplitControls(selectedSplit_);
            Invalidate(FALSE);
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CEditorWnd::AttachController(CInstanceController* controller) {
    controller_ = controller;
    model_.SetController(controller);
    if (controller != nullptr && m_hWnd != nullptr && ::GetFocus() == m_hWnd)
        controller->Notify(SYNCB_GOT_FOCUS);
}

void CEditorWnd::AttachSetup(SetupState* setup) {
    if (setup == setup_)
        return;
    setup_ = setup;
    model_.Attach(setup);
    viewStartTick_ = 0;
    viewEndTick_ = lastTick_;
    if (setup != nullptr) {
        ShowDrumSetOf(*setup);
        if (controller_ != nullptr && setup->info.modified == 0) {
            // A new instance, or one whose kit was just loaded: its kit comes from the setups list.
            const LONG index = setup->info.setupListIndex;
            CPulsatronApp* app = CPulsatronApp::Current();
            if (index != -1) {
                if (app != nullptr && index >= 0 && std::size_t(index) < app->SetupList().size())
                    controller_->LoadSetup(app->SetupList()[std::size_t(index)].c_str());
            } else {
                controller_->LoadSetup(setup->setupName);
            }
            model_.Attach(setup); // the kit load may have changed the splits' keys
        }
    }
    RefreshSplitControls(selectedSplit_);
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CEditorWnd::OnSetupReplaced(SetupState* setup) {
    if (setup != nullptr && setup == setup_ && m_hWnd != nullptr)
        PostMessage(WM_SETUP_RELOADED, 0, reinterpret_cast<LPARAM>(setup));
}

void CEditorWnd::RefreshSplitControls(int) {
    if (setup_ == nullptr)
        return;
    const DWORD loop = setup_->info.loopLength;
    SetPatternLength(loop <= 1536 ? 1535 : loop <= 3072 ? 3071 : 6143);
}

void CEditorWnd::SetPatternLength(int lastTick) {
    if (setup_ != nullptr)
        setup_->info.loopLength = DWORD(lastTick + 1);
    lastTick_ = lastTick;
    viewStartTick_ = 0;
    viewEndTick_ = lastTick;
}

void CEditorWnd::ShowDrumSetOf(const SetupState& setup) {
    if (setup.info.setupListIndex != -1) {
        drumSetSelection_ = setup.info.setupListIndex;
        drumSetTitle_.clear();
    } else {
        drumSetSelection_ = -1;
        drumSetTitle_ = setup.setupName;
    }
}

void CEditorWnd::FillDrumSetsList() {
    drumSetItems_.clear();
    if (CPulsatronApp* app = CPulsatronApp::Current()) {
        for (const std::string& path : app->SetupList()) {
            if (drumSetItems_.size() == kMaxDrumSetItems)
                break;
            drumSetItems_.emplace_back(platform::TitleOf(path));
        }
    }
    if (setup_ != nullptr)
        ShowDrumSetOf(*setup_);
}

void CEditorWnd::SelectSplit(int split) {
    if (split < 0 || split >= kSplitRows)
        return;
    selectedSplit_ = split;
    RefreshSplitControls(split);
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

int CEditorWnd::TickToX(int tick) const {
    const int span = viewEndTick_ - viewStartTick_;
    if (span <= 0 || tick < viewStartTick_ || tick > viewEndTick_)
        return -1;
    const long width = editRect_.right - editRect_.left;
    return int(editRect_.left + long(tick - viewStartTick_) * width / span);
}

void CEditorWnd::InvalidateEditRect() {
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, &editRect_, TRUE);
}

void CEditorWnd::UpdatePlayCursor(SetupState* setup) {
    if (setup == nullptr || setup != setup_)
        return;
    cursorActive_ = 1;
    const int tick = int(setup->sequencer.position.load() + 0.5);
    if (tick == playCursorTick_.load())
        return;
    playCursorTick_ = tick;
    const int x = TickToX(tick);
    if (x == -1) {
        playCursorX_ = editRect_.left;
        InvalidateEditRect();
        return;
    }
    const int old = playCursorX_.load();
    if (x != old) {
        const RECT strip{std::min(x, old) - 2, editRect_.top, std::max(x, old) + 3, editRect_.bottom};
        if (m_hWnd != nullptr)
            ::InvalidateRect(m_hWnd, &strip, TRUE);
        playCursorX_ = x;
    }
}

void CEditorWnd::OnHostStart(SetupState* setup) {
    if (setup != nullptr && setup == setup_)
        cursorActive_ = 1;
}

void CEditorWnd::OnHostStop(SetupState* setup) {
    if (setup == nullptr || setup != setup_)
        return;
    cursorActive_ = 0;
    playCursorX_ = editRect_.left;
    playCursorTick_ = 0;
    playSwitch_ = 0;
    recordSwitch_ = 0;
    InvalidateEditRect();
}

void CEditorWnd::DropFileAt(const char* path, int x, int y) {
    int row;
    if (Contains(nameListRect_, x, y))
        row = RowIn(nameListRect_, y);
    else if (Contains(editRect_, x, y))
        row = RowIn(editRect_, y);
    else
        return;
    if (controller_ != nullptr)
        controller_->DropFileOnSplit(row, path);
    if (setup_ != nullptr)
        setup_->info.modified = 1;
    model_.Attach(setup_);
    RefreshSplitControls(selectedSplit_);
    if (m_hWnd != nullptr)
        SetFocus();
}
