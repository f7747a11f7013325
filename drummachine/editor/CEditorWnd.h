// The drum machine's single editor window: created hidden at the first open, bound to one instance at a
// time by the host's show request, and told by the host's render, start and stop requests where the play
// cursor stands. Window thread, except the host hooks (UpdatePlayCursor, OnHostStart, OnHostStop), which run
// on the host's thread and write only atomics and invalidate rectangles.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "DivoDavuza/SetupState.h"
#include "drummachine/pattern/CPatternModel.h"
#include "platform/ddraw.h"
#include "platform/framework.h"
#include "platform/framework_wnd.h"

class CInstanceController;

// Posted to the window when the host replaced the bound instance's state, so that the pattern view is built
// again on the window's thread before the next edit could write the old pattern back.
inline constexpr UINT WM_SETUP_RELOADED = WM_USER + 234;

inline constexpr int kSplitRows = 16;
inline constexpr int kMaxDrumSetItems = 64;

class CEditorWnd : public CWnd {
  public:
    CEditorWnd(CInstanceController* controller, SetupState* setup, HWND parent, IDirectDraw4* directDraw);
    ~CEditorWnd() override;

    // Registers the window class and creates the window, hidden; FALSE when either fails.
    BOOL Create();
    bool IsCreated() const { return created_.load() != 0; }

    // ---- Binding (show, hide and close requests) ----
    void AttachController(CInstanceController* controller);
    void AttachSetup(SetupState* setup);
    CInstanceController* Controller() const { return controller_; }
    SetupState* Setup() const { return setup_; }
    // The host loaded a new state into this setup: the pattern view follows on the window's thread.
    void OnSetupReplaced(SetupState* setup);

    // ---- Host hooks (host thread) ----
    void UpdatePlayCursor(SetupState* setup);
    void OnHostStart(SetupState* setup);
    void OnHostStop(SetupState* setup);
    void DropFileAt(const char* path, int x, int y);

    // ---- What the controller asks for ----
    void SelectSplit(int split);
    void FillDrumSetsList();
    CPatternModel& Model() { return model_; }
    int GridVelocity() const { return velocity_; }

    // ---- State the painting reads ----
    int PlayCursorX() const { return playCursorX_.load(); }
    int PlayCursorTick() const { return playCursorTick_.load(); }
    bool IsCursorActive() const { return cursorActive_.load() != 0; }
    bool IsPlaySwitchOn() const { return playSwitch_.load() != 0; }
    bool IsRecordSwitchOn() const { return recordSwitch_.load() != 0; }
    int SelectedSplit() const { return selectedSplit_; }
    const RECT& NameListRect() const { return nameListRect_; }
    const RECT& EditRect() const { return editRect_; }
    const std::vector<std::string>& DrumSetItems() const { return drumSetItems_; }
    int DrumSetSelection() const { return drumSetSelection_; }
    bool IsGdiMode() const { return gdiMode_; }

    int OnCreate(LPCREATESTRUCT create) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void RefreshSplitControls(int split);
    void SetPatternLength(int lastTick);
    void ShowDrumSetOf(const SetupState& setup);
    int TickToX(int tick) const;
    void InvalidateEditRect();

    CInstanceController* controller_;
    SetupState* setup_;
    HWND parent_;
    IDirectDraw4* directDraw_;
    bool gdiMode_;
    CPatternModel model_;
    RECT nameListRect_{0, 0, 10, 10};
    RECT editRect_{0, 0, 10, 10};
    RECT measureRect_{0, 0, 10, 10};
    RECT titleRect_{0, 0, 10, 10};
    int viewStartTick_ = 0;
    int viewEndTick_ = 1535;
    int lastTick_ = 1535;
    int velocity_ = 64;
    int selectedSplit_ = 0;
    std::vector<std::string> drumSetItems_;
    int drumSetSelection_ = -1;
    std::string drumSetTitle_;
    std::atomic<int> created_{0};
    std::atomic<int> playCursorX_{0};
    std::atomic<int> playCursorTick_{0};
    std::atomic<int> cursorActive_{0};
    std::atomic<int> playSwitch_{0};
    std::atomic<int> recordSwitch_{0};
};
