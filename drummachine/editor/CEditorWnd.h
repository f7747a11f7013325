// The drum machine's single editor window: created hidden at the first open, bound to one instance at a
// time by the host's show request, and told by the host's render, start and stop requests where the play
// cursor stands. Window thread, except the host hooks (UpdatePlayCursor, OnHostStart, OnHostStop), which run
// on the host's thread, write only atomics and post one message to the window's thread.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "DivoDavuza/SetupState.h"
#include "drummachine/editor/ViewRange.h"
#include "drummachine/graphics/CDrawSurface.h"
#include "drummachine/pattern/CPatternModel.h"
#include "platform/ddraw.h"
#include "platform/framework.h"
#include "platform/framework_wnd.h"

class CInstanceController;

// Posted to the window when the host replaced the bound instance's state, so that the pattern view is built
// again on the window's thread before the next edit could write the old pattern back.
inline constexpr UINT WM_SETUP_RELOADED = WM_USER + 234;
// Posted by the host hooks (at most one waiting at a time): the play cursor moved or the host stopped; the
// window thread moves the cursor line and the transport switches.
inline constexpr UINT WM_HOST_TRANSPORT = WM_USER + 235;

inline constexpr int kSplitRows = 16;
inline constexpr int kMaxDrumSetItems = 64;
inline constexpr int kBarLabelCount = 4;
inline constexpr int kBeatLabelCount = 3;

// Commands of the options menu.
inline constexpr UINT ID_LOAD_DRUMKIT = 32855;
inline constexpr UINT ID_SAVE_DRUMKIT = 32856;
inline constexpr UINT ID_CLEAR_RHYTHM = 32857;
inline constexpr UINT ID_METRONOM = 32859;
inline constexpr UINT ID_IMPORT_RHYTHM = 1283;
inline constexpr UINT ID_EXPORT_RHYTHM = 1284;
inline constexpr UINT ID_APP_ABOUT = 57664;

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

    // ---- State ----
    int PlayCursorX() const { return playCursorX_.load(); }
    int PlayCursorTick() const { return playCursorTick_.load(); }
    bool IsCursorActive() const { return cursorActive_.load() != 0; }
    bool IsPlaySwitchOn() const { return playSwitch_ != 0; }
    bool IsRecordSwitchOn() const { return recordSwitch_ != 0; }
    int SelectedSplit() const { return selectedSplit_; }
    bool IsGdiMode() const { return gdiMode_ != 0; }
    bool IsFocused() const { return focused_ != 0; }
    const ViewRange& View() const { return view_; }
    const RECT& EditRect() const { return editRect_; }
    const RECT& MeasureRect() const { return measureRect_; }
    const RECT& TitleRect() const { return titleRect_; }
    const CDrawSurface& BackBuffer() const { return backBuffer_; }

    // ---- Message handlers ----
    int OnCreate(LPCREATESTRUCT create) override;
    void OnSize(UINT type, int width, int height) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnSetFocus(CWnd* previous) override;
    void OnKillFocus(CWnd* next) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    // ---- Set-up (EditorSurfaces.cpp) ----
    BOOL LoadSkinSurfaces();
    BOOL InitDirectDraw();
    void ReleasePrimary();

    // ---- Binding and view (CEditorWnd.cpp, EditorView.cpp) ----
    void RefreshSplitControls(int split);
    void SetPatternLength(int lastTick);
    void ShowDrumSetOf(const SetupState& setup);
    void UpdateView();
    void ZoomIn();
    void ZoomOut();
    int TickToX(int tick) const;
    void InvalidateEditRect();
    void InvalidateViewRects();
    void SetTransportSwitches(bool play, bool record);
    void OnHostTransport();
    void OnSelectionChanged();

    // ---- Keys and commands (EditorInput.cpp, EditorCommands.cpp) ----
    void ToggleTransport();
    void ToggleRecording();
    void HostNotify(int code);
    void OnLoadDrumKit();
    void OnSaveDrumKit();
    void OnImportRhythm();
    void OnExportRhythm();
    void OnClearRhythm();
    void OnAppAbout();
    void OnMetronom();
    void RunInstanceCommand(void (*command)(CInstanceController&));
    void AfterPatternReplaced();

    // ---- Painting (EditorPaint.cpp) ----
    void PaintLabels();
    void PaintPlayCursor();
    void Present(HDC paintDC, const RECT& paint);

    CInstanceController* controller_;
    SetupState* setup_;
    RECT nameListRect_{0, 0, 10, 10};
    RECT measureRect_{0, 0, 10, 10};
    RECT titleRect_{0, 0, 10, 10};
    RECT editRect_{0, 0, 10, 10};
    ViewRange view_;
    std::atomic<int> playCursorX_{0};
    std::atomic<int> playCursorTick_{0};
    std::atomic<int> cursorActive_{0};
    int visibleSpan_ = 0;
    std::atomic<int> created_{0};
    HWND parent_;
    CPatternModel model_;
    int lastTick_ = 1535;
    int velocity_ = 64;
    int focused_ = 0;
    int dragging_ = 0;
    POINT dragAnchor_{0, 0};
    int selectedSplit_ = 0;
    int playSwitch_ = 0;
    int recordSwitch_ = 0;
    std::vector<std::string> drumSetItems_;
    int drumSetSelection_ = -1;
    std::string drumSetTitle_;

    CDrawSurface backBuffer_;
    CDrawSurface skinBackground_;
    CDrawSurface skinKnobs_;
    CDrawSurface barNumbers_[kBarLabelCount];
    CDrawSurface beatLabels_[kBeatLabelCount];
    int gdiMode_;
    IDirectDraw4* directDraw_;
    IDirectDrawSurface4* primary_ = nullptr;

    // Host-thread requests waiting for the window's thread.
    std::atomic<int> transportMessagePending_{0};
    std::atomic<int> hostStopPending_{0};
};
