// The drum machine's single editor window: created hidden at an open or show that finds none, bound to one
// instance at a time by the host's show request, and told by the host's render, start and stop requests
// where the play cursor stands. Window thread, except the host hooks (UpdatePlayCursor, OnHostStart,
// OnHostStop, DropFileAt), which run on the host's thread, read the binding as published for them, write
// only atomics and post their window work to the window's thread.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DivoDavuza/SetupState.h"
#include "drummachine/controls/CDropList.h"
#include "drummachine/controls/CNameList.h"
#include "drummachine/controls/CSkinButton.h"
#include "drummachine/controls/CSkinKnob.h"
#include "drummachine/controls/CSkinSlider.h"
#include "drummachine/controls/CSkinSwitch.h"
#include "drummachine/controls/CSpinField.h"
#include "drummachine/controls/CValueField.h"
#include "drummachine/controls/IControlListener.h"
#include "drummachine/graphics/CDrawSurface.h"
#include "drummachine/grid/CPatternGrid.h"
#include "drummachine/grid/CSkinScrollBar.h"
#include "drummachine/menu/OptionsMenu.h"
#include "drummachine/pattern/CPatternModel.h"
#include "drummachine/pattern/IPatternListener.h"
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
// Posted by a drop (lParam: the controller that took the file, or none): the window thread shows the new
// wave.
inline constexpr UINT WM_FILE_DROPPED = WM_USER + 236;
// Sent by a host request from another thread (lParam: a std::function<void()>): the window's part of the
// request runs on the window's thread. Answers 1.
inline constexpr UINT WM_HOST_REQUEST = WM_USER + 237;

inline constexpr int kSplitRows = 16;
inline constexpr int kMaxDrumSetItems = 64;
inline constexpr int kBarLabelCount = 4;
inline constexpr int kBeatLabelCount = 3;

class CEditorWnd : public CWnd, public IPatternListener, public IControlListener {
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
    // The bound setup's lock (CInstanceController::LockSetup) for an edit: when a load rewrote the pattern or
    // the rows' keys since the pattern view was built, the view is built again first, so that the edit goes
    // into what the load left and never writes the pattern shown before back.
    std::unique_lock<std::recursive_mutex> LockSetupForEdit();
    void SelectSplit(int split);
    void FillDrumSetsList();
    CPatternModel& Model() { return grid_.model; }
    int GridVelocity() const { return grid_.velocity; }
    CPatternGrid* GetGrid() { return &grid_; }

    // ---- State ----
    int PlayCursorX() const { return playCursorX_.load(); }
    int PlayCursorTick() const { return playCursorTick_.load(); }
    bool IsCursorActive() const { return cursorActive_.load() != 0; }
    bool IsPlaySwitchOn() const { return playSwitch_.state != FALSE; }
    bool IsRecordSwitchOn() const { return recSwitch_.state != FALSE; }
    int SelectedSplit() const { return selectedSplit_; }
    int ShownVelocity() const { return veloSlider_.value; }
    bool IsGdiMode() const { return gdiMode_ != 0; }
    bool IsFocused() const { return focused_ != 0; }
    const ViewRange& View() const { return view_; }
    const RECT& EditRect() const { return editRect_; }
    const RECT& MeasureRect() const { return measureRect_; }
    const RECT& TitleRect() const { return titleRect_; }
    const CDrawSurface& BackBuffer() const { return backBuffer_; }
    // The control laid out from a skin section (the scroll bar's is "sliderWnd"); nullptr for none.
    CSkinControl* ControlOf(const char* section);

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

    void ControlChanged(CSkinControl* control, int code) override;
    void OnPatternChanged() override;

    // The places a mouse message is offered to, in the orders of the handlers.
    enum class Slot {
        quantList,
        drumSets,
        trackName,
        scrollBar,
        barOne,
        barTwo,
        barFour,
        linkSwitch,
        playSwitch,
        stopBtn,
        recSwitch,
        grid,
        onSwitch,
        optionSwitch,
        randVolBtn,
        randRythBtn,
        shuffleSlider,
        veloSlider,
        volumeSlider,
        distortionKnob,
        cutoffKnob,
        resoKnob,
        panKnob,
        pitchBtn,
        zoomInBtn,
        zoomOutBtn,
    };

  private:
    enum class MouseEvent { move, down, up, doubleClick };
    bool OfferMouse(MouseEvent event, UINT flags, CPoint point);
    CSkinControl* ControlIn(Slot slot);
    bool OfferGrid(MouseEvent event, UINT flags, CPoint point);

    // ---- Controls (EditorControls.cpp) ----
    struct SkinPlacement {
        const char* section;
        CSkinControl* control;
        const char* secondKey; // nullptr: the section has only its rectangle
    };
    static constexpr std::size_t kPlacedControls = 31;
    std::array<SkinPlacement, kPlacedControls> Placements();
    void InitSkinControl(CSkinControl& control, const char* section, const char* secondKey);
    void InitControls();
    void SetControlRanges();
    void SelectQuantizeItem();
    void ActOnControl(CSkinControl* control);
    // The actions of the controls that edit the setup or the view; the caller holds the setup lock.
    void ActOnSetupControl(CSkinControl* control);
    void CopyToField(CSkinControl* control);
    void ChooseBarLength(CSkinSwitch& chosen, CSkinSwitch& other, CSkinSwitch& third, int lastTick);
    void ChooseQuantize(int item);
    void ChooseDrumSet(int item);
    void SwitchOff();
    void GiveSplitNames();
    void SelectSplitAndPlay(int split);
    void ShowOptionsMenu(int x, int y);
    // ---- Set-up (EditorSurfaces.cpp) ----
    BOOL LoadSkinSurfaces();
    BOOL InitDirectDraw();
    void ReleasePrimary();

    // ---- Binding and view (CEditorWnd.cpp, EditorView.cpp) ----
    void RefreshSplitControls(int split);
    void SetPatternLength(int lastTick);
    // Switches on the bar switch of 1, 2 or 4 bars (the others off) and sets that pattern length.
    void ShowBarLength(int bars);
    void ShowDrumSetOf(const SetupState& setup);
    // Shows what the bound setup holds now: pattern, split names, kit in the list box, split settings.
    void ShowBoundSetup();
    // Where the setup-list holds a kit file among the items the list shows; -1 when it does not.
    LONG ListedIndexOf(const char* path) const;
    void OnFileDropped(CInstanceController* controller);
    // The bound instance's setup lock (CInstanceController::LockSetup), for as long as the window reads its
    // setup.
    std::unique_lock<std::recursive_mutex> LockBoundSetup() const;
    // The loads of the bound engine (DivoDavuza::setupLoads) so far; none without one.
    DWORD LoadsOfBoundSetup() const;
    // Builds the pattern view from the bound setup as it stands; the caller holds the setup lock.
    void AttachPattern();
    void PublishBinding();
    void UpdateView();
    void ZoomIn();
    void ZoomOut();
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
    // command answers whether it named the kit anew (loaded or saved a kit file); relist: it listed the
    // setups folder anew, which the kit list then shows.
    void RunInstanceCommand(bool (*command)(CInstanceController&), bool relist = false);
    void StopTransport();

    // ---- Painting (EditorPaint.cpp) ----
    void PaintLabels();
    void PaintPlayCursor();
    void Present(HDC paintDC, const RECT& paint);

    CInstanceController* controller_;
    SetupState* setup_;
    CNameList nameList_;
    RECT measureRect_{0, 0, 10, 10};
    RECT titleRect_{0, 0, 10, 10};
    CDropList drumSets_;
    RECT editRect_{0, 0, 10, 10};
    CSkinButton zoomInBtn_;
    CSkinButton zoomOutBtn_;
    CSkinButton onSwitch_;
    CSkinButton optionSwitch_;
    CSkinKnob distortionKnob_;
    CValueField distortionField_;
    CSkinKnob cutoffKnob_;
    CValueField cutOffField_;
    CSkinKnob resoKnob_;
    CValueField resoField_;
    CSkinKnob panKnob_;
    CValueField panField_;
    CSpinField pitchBtn_;
    CSkinSlider volumeSlider_{FALSE};
    CValueField volumeField_;
    CSkinButton randVolBtn_;
    CSkinButton randRythBtn_;
    CSkinSlider veloSlider_{TRUE};
    CValueField veloField_;
    CSkinSlider shuffleSlider_{TRUE};
    CValueField shuffleField_;
    CSkinSwitch barOne_;
    CSkinSwitch barTwo_;
    CSkinSwitch barFour_;
    CDropList quantList_;
    CSkinSwitch linkSwitch_;
    CSkinButton stopBtn_;
    CSkinSwitch playSwitch_;
    CSkinSwitch recSwitch_;
    ViewRange view_;
    std::unique_ptr<CSkinScrollBar> scrollBar_;
    std::atomic<int> playCursorX_{0};
    std::atomic<int> playCursorTick_{0};
    std::atomic<int> cursorActive_{0};
    int visibleSpan_ = 0;
    std::atomic<int> created_{0};
    HWND parent_;
    CPatternGrid grid_;
    int focused_ = 0;
    int dragging_ = 0;
    POINT dragAnchor_{0, 0};
    int selectedSplit_ = 0;
    DWORD patternLoads_ = 0; // the bound engine's setupLoads when the pattern view was last built

    CDrawSurface backBuffer_;
    CDrawSurface skinBackground_;
    CDrawSurface skinKnobs_;
    CDrawSurface barNumbers_[kBarLabelCount];
    CDrawSurface beatLabels_[kBeatLabelCount];
    int gdiMode_;
    IDirectDraw4* directDraw_;
    IDirectDrawSurface4* primary_ = nullptr;

    // The binding as the host hooks see it on the host's thread; the window's thread publishes every change.
    std::atomic<CInstanceController*> publishedController_{nullptr};
    std::atomic<SetupState*> publishedSetup_{nullptr};
    // Host-thread requests waiting for the window's thread.
    std::atomic<int> transportMessagePending_{0};
    std::atomic<int> hostStopPending_{0};
};
