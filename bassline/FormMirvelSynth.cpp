// The editor form's bindings, commands and preview; the window face's drawing is marked where it goes.
#include "bassline/FormMirvelSynth.h"

#include "bassline/BuiltinPatterns.h"
#include "bassline/PatternFile.h"
#include "bassline/PatternPreview.h"
#include "bassline/Rounding.h"
#include "platform/msgbox.h"

#include <chrono>
#include <cmath>

namespace {
int ClampToKnob(int position, int maximum) {
    return position < 0 ? 0 : (position > maximum ? maximum : position);
}
} // namespace

TFormMirvelSynth::TFormMirvelSynth(HWND hostWindow, HostCallback callback)
    : hostWindow_(hostWindow), callback_(callback), builtInState_{}, bound_(&builtInState_),
      random_(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())) {
    ResetEngine(builtInState_);
}

void TFormMirvelSynth::BindState(TSynthState* state) {
    bound_ = state != nullptr ? state : &builtInState_;
}

void TFormMirvelSynth::ForgetNotificationRecord(const HostRecord* record) {
    if (notificationRecord_ == record)
        notificationRecord_ = nullptr;
}

void TFormMirvelSynth::ShowState(const TSynthState& state) {
    showingState_ = true;
    controls_.cutoff = ClampToKnob(RoundToInt(state.cutoff * 170.0), 100);
    controls_.resonance = state.driveMix > 0.0
                              ? ClampToKnob(RoundToInt(std::sqrt(state.driveMix) * 10.0 / 3.0 * 100.0), 100)
                              : 0;
    controls_.decay = ClampToKnob(RoundToInt((state.envMod - 0.02) * 100.0), 100);
    controls_.tune = ClampToKnob(RoundToInt((state.tune + 1.0) * 12.0), 24);
    controls_.squareSelected = state.waveform > 0.0;
    DrawPattern();
    showingState_ = false;
}

void TFormMirvelSynth::Show() {
    visible_ = true; // window face: show the window and bring it to the front
}

void TFormMirvelSynth::Hide() {
    visible_ = false; // window face: hide the window
}

void TFormMirvelSynth::Random1Click() {
    std::uniform_int_distribution<int> pick(0, kBuiltinPatternCount - 1);
    int index = pick(random_);
    while (index == lastPreset_)
        index = pick(random_);
    lastPreset_ = index;
    ApplyPatternText(*bound_, kBuiltinPatterns[index]);
    DrawPattern();
    if (visible_)
        NotifyHost();
}

void TFormMirvelSynth::LoadPatternFile(const char* path) {
    if (ReadPatternFile(path, *bound_) != PatternFileResult::Loaded)
        MessageBoxA(window_, "No valid Pattern-File", "Error", MB_OK | MB_ICONINFORMATION);
    DrawPattern();
    if (visible_)
        NotifyHost();
}

void TFormMirvelSynth::SavePatternFile(const char* path) {
    WritePatternFile(path, *bound_);
}

void TFormMirvelSynth::DrawPatternPreview(HDC dc, const PreviewArea& area, const TSynthState& state) {
    ForEachPreviewLed(area, state, [dc](const PreviewLed&) {
        (void)dc; // window face: stretch the LED picture of the octave onto dc at the LED's rectangle
    });
}

void TFormMirvelSynth::NotifyHost() {
    if (callback_ == nullptr || notificationRecord_ == nullptr)
        return;
    HostCallbackParams params{0, notificationRecord_->dwHostId, notificationRecord_};
    callback_(SYNCB_CHANGED, &params);
}

void TFormMirvelSynth::DrawPattern() {
    // window face: restore the grid cells from the skin and draw the LEDs of steps 1 to 16 of *bound_
}
