// TFormMirvelSynth: the bassline's one editor form, shared by all instances: its bindings (the state shown
// and edited, the record its notifications name), the built-in pattern choice, pattern files and the preview.
// Runs on the host's user-interface thread. Its window is created hidden and owned by the host window; the
// window face (skin, knobs, buttons, step grid, intro) slots in at the marked places.
#pragma once

#include "bassline/SynthEngine.h"
#include "platform/window.h"
#include "protocol/HostProtocol.h"

#include <random>
#include <string>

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

    // The form's window handle for the host (nullptr when the window could not be created).
    HWND Handle() const { return window_; }
    HWND HostWindow() const { return hostWindow_; }

    // The state the editor shows and edits; nullptr binds the form's own built-in state.
    void BindState(TSynthState* state);
    TSynthState& BoundState() { return *bound_; }
    bool IsBoundTo(const TSynthState& state) const { return bound_ == &state; }

    // The record whose dwHostId and address go with every notification: that of the last show request.
    void SetNotificationRecord(HostRecord* record) { notificationRecord_ = record; }
    HostRecord* NotificationRecord() const { return notificationRecord_; }
    // Forgets the record when it is the one given; its instance is closing and the host may free it.
    void ForgetNotificationRecord(const HostRecord* record);

    // Knobs, waveform buttons and step grid from a state; the knob handlers leave the state alone meanwhile.
    void ShowState(const TSynthState& state);
    const ShownControls& Controls() const { return controls_; }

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
    // Saves steps 1 to 16 of the bound state; nothing is redrawn and the host is not told.
    void SavePatternFile(const char* path);

    // The SYNOP_DRAW_PREVIEW thumbnail of a state.
    void DrawPatternPreview(HDC dc, const PreviewArea& area, const TSynthState& state);

    // SYNCB_CHANGED to the host, when there is a callback and a notification record.
    void NotifyHost();

    // Index of the built-in pattern chosen last (0 when the form is created).
    int LastPreset() const { return lastPreset_; }
    // Reseeds the pattern choice (tests; the form seeds itself from the clock).
    void SeedRandom(unsigned seed) { random_.seed(seed); }

  private:
    static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateFormWindow();
    // Redraws the whole step grid from the bound state (window face).
    void DrawPattern();
    // Redraws the grid, and tells the host while the form is shown.
    void PatternChanged();

    HWND hostWindow_;
    std::string className_;
    HWND window_ = nullptr;
    HostCallback callback_;
    HostRecord* notificationRecord_ = nullptr;
    TSynthState builtInState_;
    TSynthState* bound_;
    int lastPreset_ = 0;
    bool visible_ = false;      // followed while there is no window
    bool showingState_ = false; // the cutoff knob's tag: knob handlers write nothing while it is set
    ShownControls controls_;
    std::mt19937 random_;
};
