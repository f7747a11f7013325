// The editor window's construction and class, its binding to an instance, the play cursor the host moves and
// files dropped on it. Window thread; the host hooks run on the host's thread (see the header).
#include "drummachine/editor/CEditorWnd.h"

#include <algorithm>
#include <functional>

#include "DivoDavuza/EnginePaths.h"
#include "drummachine/app/CPulsatronApp.h"
#include "drummachine/controller/CInstanceController.h"
#include "drummachine/graphics/TruncToInt.h"
#include "platform/paths.h"

namespace {

constexpr char kClassName[] = "TamboroWnd";
constexpr int kWindowX = 5;
constexpr int kWindowY = 62;
constexpr int kWindowWidth = 804;
constexpr int kWindowHeight = 600;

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
    : controller_(controller), setup_(setup), parent_(parent), gdiMode_(directDraw == nullptr ? 1 : 0),
      directDraw_(directDraw) {
    PublishBinding();
}

CEditorWnd::~CEditorWnd() {
    if (m_hWnd != nullptr)
        DestroyWindow();
    scrollBar_.reset();
    grid_.model.RemoveListener(this);
    grid_.model.SetNotifyWindow(nullptr);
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

LRESULT CEditorWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETUP_RELOADED:
        if (setup_ != nullptr && reinterpret_cast<SetupState*>(lParam) == setup_)
            ShowBoundSetup();
        return 0;
    case WM_FILE_DROPPED:
        OnFileDropped(reinterpret_cast<CInstanceController*>(lParam));
        return 0;
    case WM_HOST_TRANSPORT:
        OnHostTransport();
        return 0;
    case WM_HOST_REQUEST:
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 1;
    case WM_PATTERN_SELECTION:
        OnSelectionChanged();
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CEditorWnd::HostNotify(int code) {
    if (controller_ != nullptr)
        controller_->Notify(code);
}

std::unique_lock<std::recursive_mutex> CEditorWnd::LockBoundSetup() const {
    return controller_ != nullptr ? controller_->LockSetup() : std::unique_lock<std::recursive_mutex>();
}

DWORD CEditorWnd::LoadsOfBoundSetup() const {
    const DivoDavuza* engine = controller_ != nullptr ? controller_->Engine() : nullptr;
    return engine != nullptr ? engine->setupLoads : 0;
}

std::unique_lock<std::recursive_mutex> CEditorWnd::LockSetupForEdit() {
    auto lock = LockBoundSetup();
    if (setup_ != nullptr && LoadsOfBoundSetup() != patternLoads_)
        AttachPattern();
    return lock;
}

void CEditorWnd::AttachPattern() {
    patternLoads_ = LoadsOfBoundSetup();
    grid_.SetInstance(setup_);
}

// The host hooks run on the host's thread: they read the binding from these atomics, never from the
// window's own fields.
void CEditorWnd::PublishBinding() {
    publishedController_ = controller_;
    publishedSetup_ = setup_;
}

void CEditorWnd::AttachController(CInstanceController* controller) {
    controller_ = controller;
    PublishBinding();
    grid_.model.SetController(controller);
    if (controller != nullptr && m_hWnd != nullptr && ::GetFocus() == m_hWnd)
        controller->Notify(SYNCB_GOT_FOCUS);
}

void CEditorWnd::AttachSetup(SetupState* setup) {
    if (setup == setup_)
        return;
    const auto lock = LockBoundSetup(); // the controller is bound first
    setup_ = setup;
    PublishBinding();
    AttachPattern();
    if (scrollBar_)
        scrollBar_->SetRangeInt(0, grid_.GetTickRange());
    UpdateView();
    if (setup != nullptr) {
        ShowDrumSetOf(*setup);
        if (controller_ != nullptr && setup->info.modified == 0) {
            // A new instance, or one whose kit was just loaded: its kit comes from the setups list. The index
            // comes from stored state, so it is checked against the list.
            const LONG index = setup->info.setupListIndex;
            CPulsatronApp* app = CPulsatronApp::Current();
            if (index != -1) {
                if (app != nullptr && index >= 0 && std::size_t(index) < app->SetupList().size())
                    controller_->LoadSetup(app->SetupList()[std::size_t(index)].c_str());
            } else {
                controller_->LoadSetup(setup->setupName);
            }
        }
    }
    ShowBoundSetup(); // the kit load may have given the rows other keys and names
}

void CEditorWnd::ShowBoundSetup() {
    const auto lock = LockBoundSetup();
    AttachPattern();
    if (setup_ != nullptr)
        ShowDrumSetOf(*setup_);
    GiveSplitNames();
    RefreshSplitControls(selectedSplit_);
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

// The name list shows the bound setup's split names; with none bound it shows none.
void CEditorWnd::GiveSplitNames() {
    if (setup_ == nullptr) {
        nameList_.ClearItems();
        return;
    }
    const char* names[kSplitRows];
    for (int i = 0; i < kSplitRows; ++i)
        names[i] = setup_->splits[i].name;
    nameList_.SetItems(kSplitRows, names);
}

void CEditorWnd::OnSetupReplaced(SetupState* setup) {
    if (setup != nullptr && setup == publishedSetup_.load() && m_hWnd != nullptr)
        PostMessage(WM_SETUP_RELOADED, 0, reinterpret_cast<LPARAM>(setup));
}

void CEditorWnd::RefreshSplitControls(int split) {
    const auto lock = LockBoundSetup();
    if (controller_ != nullptr) {
        // These setters only ask for redraws: nothing is written back into the instance.
        volumeSlider_.SetValue(controller_->GetVolume(split));
        cutoffKnob_.SetValue(float(controller_->GetCutoff(split)));
        resoKnob_.SetValue(controller_->GetResonance(split));
        panKnob_.SetValue(float(controller_->GetPan(split)));
        distortionKnob_.SetValue(float(controller_->GetDistortion(split)));
        pitchBtn_.SetValue(float(controller_->GetPitch(split)));
        shuffleSlider_.SetValue(controller_->GetShuffle());
    }
    if (setup_ != nullptr) {
        // A loop length between the bar sizes is raised to one, two or four bars.
        const DWORD loop = setup_->info.loopLength;
        ShowBarLength(loop <= 1536 ? 1 : loop <= 3072 ? 2 : 4);
        view_.fullRedraw = 1;
    }
    UpdateView();
}

void CEditorWnd::ShowBarLength(int bars) {
    barOne_.SetState(bars == 1);
    barTwo_.SetState(bars == 2);
    barFour_.SetState(bars == 4);
    SetPatternLength(bars * 1536 - 1);
}

void CEditorWnd::SetPatternLength(int lastTick) {
    // The host may be rendering: the length is written only when it changes, under the engine lock.
    const DWORD loopLength = DWORD(lastTick + 1);
    if (setup_ != nullptr && setup_->info.loopLength != loopLength) {
        if (controller_ != nullptr)
            controller_->SetLoopLength(loopLength);
        else
            setup_->info.loopLength = loopLength;
    }
    grid_.SetLastTick(lastTick);
    view_.startTick = 0;
    view_.endTick = grid_.GetTickRange();
    if (scrollBar_) {
        scrollBar_->SetRangeInt(0, grid_.GetTickRange());
        scrollBar_->SetValueInt(0, grid_.GetTickRange());
    }
    UpdateView();
}

void CEditorWnd::ShowDrumSetOf(const SetupState& setup) {
    if (setup.info.setupListIndex != -1) {
        drumSets_.SetSelection(setup.info.setupListIndex);
    } else {
        const std::string name(platform::FieldText(setup.setupName, sizeof setup.setupName));
        drumSets_.SetTitle(name.c_str());
    }
}

LONG CEditorWnd::ListedIndexOf(const char* path) const {
    CPulsatronApp* app = CPulsatronApp::Current();
    if (app == nullptr)
        return -1;
    const std::vector<std::string>& list = app->SetupList();
    const std::size_t shown = std::min<std::size_t>(list.size(), kMaxDrumSetItems);
    const auto found = std::find(list.begin(), list.begin() + std::ptrdiff_t(shown), path);
    return found != list.begin() + std::ptrdiff_t(shown) ? LONG(found - list.begin()) : -1;
}

void CEditorWnd::FillDrumSetsList() {
    std::vector<std::string> titles;
    if (CPulsatronApp* app = CPulsatronApp::Current()) {
        for (const std::string& path : app->SetupList()) {
            if (titles.size() == kMaxDrumSetItems)
                break;
            titles.emplace_back(platform::TitleOf(path));
        }
    }
    std::vector<const char*> texts;
    for (const std::string& title : titles)
        texts.push_back(title.c_str());
    drumSets_.SetItems(int(texts.size()), texts.data(), TRUE);
    const auto lock = LockBoundSetup();
    if (setup_ != nullptr)
        ShowDrumSetOf(*setup_);
}

void CEditorWnd::SelectSplit(int split) {
    if (split < 0 || split >= kSplitRows)
        return;
    selectedSplit_ = split;
    RefreshSplitControls(split);
    nameList_.SetSelection(split);
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

void CEditorWnd::SelectSplitAndPlay(int split) {
    SelectSplit(split);
    if (controller_ != nullptr)
        controller_->PlaySplit(split);
}

void CEditorWnd::InvalidateEditRect() {
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, &editRect_, TRUE);
}

// ---- Host hooks: the host's thread only marks what changed; the window's thread does the rest ----

void CEditorWnd::UpdatePlayCursor(SetupState* setup) {
    if (setup == nullptr || setup != publishedSetup_.load())
        return;
    cursorActive_ = 1;
    const int tick = TruncToInt(setup->sequencer.position.load() + 0.5);
    if (tick == playCursorTick_.exchange(tick))
        return;
    if (m_hWnd != nullptr && transportMessagePending_.exchange(1) == 0)
        ::PostMessageA(m_hWnd, WM_HOST_TRANSPORT, 0, 0);
}

void CEditorWnd::OnHostStart(SetupState* setup) {
    if (setup != nullptr && setup == publishedSetup_.load())
        cursorActive_ = 1;
}

void CEditorWnd::OnHostStop(SetupState* setup) {
    if (setup == nullptr || setup != publishedSetup_.load())
        return;
    cursorActive_ = 0;
    playCursorX_ = editRect_.left;
    playCursorTick_ = 0;
    hostStopPending_ = 1;
    if (m_hWnd != nullptr && transportMessagePending_.exchange(1) == 0)
        ::PostMessageA(m_hWnd, WM_HOST_TRANSPORT, 0, 0);
}

void CEditorWnd::OnHostTransport() {
    transportMessagePending_ = 0;
    if (hostStopPending_.exchange(0) != 0) {
        SetTransportSwitches(false, false);
        InvalidateEditRect();
        return;
    }
    const int x = grid_.TickToX(playCursorTick_.load());
    const int old = playCursorX_.load();
    if (x == -1) {
        playCursorX_ = editRect_.left;
        InvalidateEditRect();
    } else if (x != old) {
        const RECT strip{std::min(x, old) - 2, editRect_.top, std::max(x, old) + 3, editRect_.bottom};
        ::InvalidateRect(m_hWnd, &strip, TRUE);
        playCursorX_ = x;
    }
}

// The file goes to the bound instance here, on the host's thread; what the window shows of it follows on the
// window's thread.
void CEditorWnd::DropFileAt(const char* path, int x, int y) {
    int row;
    const RECT& names = *nameList_.GetRect();
    if (Contains(names, x, y))
        row = RowIn(names, y);
    else if (Contains(editRect_, x, y))
        row = RowIn(editRect_, y);
    else
        return;
    CInstanceController* controller = publishedController_.load();
    if (controller != nullptr)
        controller->DropFileOnSplit(row, path);
    if (m_hWnd != nullptr)
        ::PostMessageA(m_hWnd, WM_FILE_DROPPED, 0, reinterpret_cast<LPARAM>(controller));
}

void CEditorWnd::OnFileDropped(CInstanceController* controller) {
    if (controller != controller_)
        return; // the instance was unbound (or closed) since the drop
    {
        const auto lock = LockBoundSetup();
        if (controller != nullptr && controller->Setup() != nullptr) {
            // Marked first, so that binding its setup keeps the dropped wave instead of loading the listed
            // kit.
            controller->Setup()->info.modified = 1;
            AttachSetup(controller->Setup());
        }
        ShowBoundSetup();
    }
    SetFocus(); // which tells the host
}
