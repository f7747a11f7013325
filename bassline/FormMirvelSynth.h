// TFormMirvelSynth: the bassline's one editor form, shared by all instances: its bindings (the state shown
// and edited, the record its notifications name), the built-in pattern choice, pattern files and the preview.
// Runs on the host's user-interface thread. Its window is created hidden and owned by the host window and
// shows the face: skin, knobs, buttons, step grid and the intro.
#pragma once

#include "bassline/SynthEngine.h"
#include "bassline/ui/ImageButton.h"
#include "bassline/ui/Knobs.h"
#include "platform/tooltip.h"
#include "platform/window.h"
#include "protocol/HostProtocol.h"

#include <memory>
#include <random>
#include <string>

struct MenuObject;
class TSynthStateBlock;

// Knob positions and waveform button that ShowState sets from a state.
struct ShownControls {
    int cutoff = 0;    // 0..100
    int resonance = 0; // 0..100
    int decay = 0;     // 0..100
    int tune = 12;     // 0..24
    bool squareSelected = false;
};

class TFormMirvelSynth {
  public:
    // Creates the form hidden, owned by the host window; the callback is the one its notifications go to.
    // Without a usable host window the form works on without a window of its own.
    TFormMirvelSynth(HWND hostWindow, HostCallback callback);
    ~TFormMirvelSynth();
    TFormMirvelSynth(const TFormMirvelSynth&) = delete;
    TFormMirvelSynth& operator=(const TFormMirvelSynth&) = delete;

    // The form's window handle for the host (nullptr when the window could not be created, or went with the
    // host window that owned it).
    HWND Handle() const { return window_; }
    // When the window went with its owner, makes a new one owned by this host window (by none when that is
    // gone too), showing the face as it was; answers whether it did.
    bool RecreateWindow(HWND hostWindow);
    // A window left without an owner (made again after its owner went, or made without a host window) takes
    // a live host window as its owner.
    void AdoptOwner(HWND hostWindow);

    // The state the editor shows and edits; nullptr binds the form's own built-in state.
    void BindState(TSynthState* state);
    // An instance's state to show and edit: every edit is handed on to its render. nullptr: the built-in
    // state.
    void BindInstance(TSynthStateBlock* instance);
    TSynthState& BoundState() { return *bound_; }
    bool IsBoundTo(const TSynthState& state) const { return bound_ == &state; }

    // The record whose dwHostId and address go with every notification: that of the last show request, and
    // the instance it named then.
    void SetNotificationRecord(HostRecord* record, const void* instance = nullptr) {
        notificationRecord_ = record;
        notifiedInstance_ = instance;
    }
    HostRecord* NotificationRecord() const { return notificationRecord_; }
    // An instance is closing through record: the host may free that record, and any other record naming the
    // instance, so the notification record is forgotten when it is either.
    void ForgetNotificationRecord(const HostRecord* record, const void* instance);

    // Knobs, waveform buttons and step grid from a state; the knob handlers leave the state alone meanwhile.
    void ShowState(const TSynthState& state);
    ShownControls Controls() const;

    void Show();
    void Hide();
    bool Visible() const;

    // Editor commands.
    void Random1Click();
    // "&Load Pattern": asks for a file, loads it into the bound state (message box for a rejected file), then
    // redraws the grid and notifies the host while the form is shown, also after a cancel.
    void LoadPattern1Click();
    // "Sa&ve Pattern": asks for a file name and saves steps 1 to 16 of the bound state there.
    void SavePattern1Click();
    // Loads a pattern file into the bound state (message box on a rejected file), then redraws and notifies.
    void LoadPatternFile(const char* path);
    // Saves steps 1 to 16 of the bound state (message box when the file cannot be written); nothing is
    // redrawn and the host is not told.
    void SavePatternFile(const char* path);

    // The SYNOP_DRAW_PREVIEW thumbnail of a state.
    void DrawPatternPreview(HDC dc, const PreviewArea& area, const TSynthState& state);

    // SYNCB_CHANGED to the host, when there is a callback and a notification record.
    void NotifyHost();

    // Index of the built-in pattern chosen last (0 when the form is created).
    int LastPreset() const { return lastPreset_; }
    // Reseeds the pattern choice (tests; the form seeds itself from the clock).
    void SeedRandom(unsigned seed) { random_.seed(seed); }

    // ---- The face
    // -------------------------------------------------------------------------------------------

    // What the window shows (its client area), drawn whether or not the window is shown.
    HDC FaceDC() const { return face_.DC(); }
    // The step grid's own picture (381 x 253).
    HDC GridDC() const { return stepseq_.DC(); }
    TSimpleKnob& KnobCutoff() { return knobCutoff_; }
    TSimpleKnob& KnobReso() { return knobReso_; }
    TSimpleKnob& KnobDecay() { return knobDecay_; }
    TSimpleKnob& KnobTune() { return knobTune_; }
    TImageButton& PowerButton() { return butPower_; }
    TImageButton& SquareButton() { return butSquare_; }
    TImageButton& SawButton() { return butSaw_; }
    TImageButton& LogoButton() { return logo_; }
    bool IntroRunning() const { return animRunning_; }
    // The tool-tip of the controls' hints; nullptr while the form has no window.
    const platform::ToolTip* HintTip() const { return toolTip_.get(); }
    bool Playing() const { return playing_; }

    // (column, row) of the grid cell under a point of the grid picture, each -1 when it hits none.
    static void HitTestCell(int x, int y, int& column, int& row);
    // Redraws every cell of the step grid from the bound state (nothing while the intro runs).
    void DrawPattern();

    // Event handlers (the window routes its mouse and key messages here; x, y in the control's coordinates).
    void Knob_CutoffChange();
    void Knob_ResoChange();
    void Knob_DecayChange();
    void Knob_TuneChange();
    void Knob_TuneDblClick();
    void but_squareMouseDown();
    void but_sawMouseDown();
    void but_powerClick();
    void stepseqMouseDown(TMouseButton button, ShiftState shift, int x, int y);
    void stepseqMouseMove(ShiftState shift, int x, int y);
    void stepseqMouseUp();
    void Clear1Click();
    void Play1Click();
    void Stop1Click();
    void About1Click();
    void FormKeyDown(UINT key);
    void ImageButton1Click();
    void animtimerTimer();

  private:
    // The intro's last tick: the timer stops, the grid shows the pattern and the power switch goes dark.
    void EndIntro();
    static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool RegisterFormClass();
    void CreateFormWindow();
    void ClipWindowToClient();
    void WindowDestroyed();
    // Hands the bound state's edits on to the render of its instance, if it has one.
    void EditsMade();
    // Hands the edits on, redraws the grid, and tells the host while the form is shown.
    void PatternChanged();

    // The face (FormFace.cpp).
    void FormCreate();
    void CreatePopupMenu1();
    void FormActivate();
    // Shows a control's picture (the skin where it has none) on the face and in the window.
    void ShowOnFace(const TControlBounds& bounds, const TBitmapCanvas* picture);
    void RepaintGrid();
    void RestoreCell(int column, int row);
    void DrawLedAt(int picture, int column, int row);
    void SelectWaveform(bool square);
    void SendToHost(int code);

    // Mouse and keys of the window (FormInput.cpp).
    enum class Target { None, Background, Grid, Knob, Button };
    struct Hit {
        Target target = Target::None;
        TCustomKnob* knob = nullptr;
        TImageButton* button = nullptr;
    };
    Hit HitControl(int x, int y);
    // The pointer hovers (no button held) over a control: its hint, while tool-tips are on.
    void TrackHint(const Hit& hit, int x, int y);
    void CancelHint();
    bool HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void MouseDown(TMouseButton button, ShiftState shift, int x, int y);
    void MouseMove(ShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, ShiftState shift, int x, int y);
    // Another window took the mouse capture: the press under way ends without a release.
    void CaptureLost();
    void BackgroundMouseDown(int x, int y);
    void BackgroundMouseMove(ShiftState shift, int x, int y);
    void ImageButton1MouseMove(int x, int y);

    HWND hostWindow_;
    std::string className_;
    bool classRegistered_ = false;
    HWND window_ = nullptr;
    HostCallback callback_;
    HostRecord* notificationRecord_ = nullptr;
    const void* notifiedInstance_ = nullptr; // the instance notificationRecord_ named when it was set
    TSynthState builtInState_;
    TSynthState* bound_;
    TSynthStateBlock* boundInstance_ = nullptr; // the instance whose state bound_ is, if any
    int lastPreset_ = 0;
    bool visible_ = false; // followed while there is no window
    std::mt19937 random_;

    // Pictures and controls of the face.
    TBitmapCanvas background_;
    TBitmapCanvas face_;
    TBitmapCanvas stepseq_;
    TBitmapCanvas knobImage_;
    TBitmapCanvas leds_[3];
    TImageList ilpower_, ilsquare_, ilsaw_, ilLogo_;
    TSimpleKnob knobCutoff_, knobReso_, knobDecay_, knobTune_;
    TImageButton butPower_, butSquare_, butSaw_, logo_;
    MenuObject* popupMenu_ = nullptr;
    std::unique_ptr<platform::ToolTip> toolTip_; // made with the window; the form has tool-tips on

    bool playing_ = false;
    bool introStarted_ = false;
    bool animRunning_ = false;
    int animTick_ = 0;
    // Window drag by the background: screen point grabbed and the window's place then.
    bool dragging_ = false;
    POINT grabPoint_{0, 0};
    POINT grabWindow_{0, 0};
    // Grid painting: what a drag paints, and the step whose octave cycles at release.
    StepNote brushNote_{'-', '-', '-'};
    int brushSlide_ = 0;
    int brushAccent_ = 0;
    bool painting_ = false;
    int pendingStep_ = -1;
    int pendingColumn_ = -1, pendingRow_ = -1;
    // Mouse routing: the control a press went to keeps the moves until release; the logo may hold them too.
    Hit pressed_;
    TImageButton* hovered_ = nullptr;
    bool logoCapture_ = false;
};
