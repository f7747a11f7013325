// The editor form's window, bindings, commands and preview; the window face's drawing is marked where it
// goes.
#include "bassline/FormMirvelSynth.h"

#include "bassline/BuiltinPatterns.h"
#include "bassline/PatternFile.h"
#include "bassline/PatternPreview.h"
#include "bassline/Rounding.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/msgbox.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kFormClassPrefix = "TFormMirvelSynth@";
constexpr const char* kFormCaption = "LumethSynth";
constexpr int kFormLeft = 54, kFormTop = 280, kFormWidth = 726, kFormHeight = 311;
constexpr const char kPatternFilter[] = "Mirvel Synth Patterns\0*.pat\0";

int ClampToKnob(int position, int maximum) {
    return position < 0 ? 0 : (position > maximum ? maximum : position);
}

HINSTANCE ThisModule() {
    static const int anchor = 0;
    return GetModuleHandleFromAddress(&anchor);
}

// Runs the open or save dialog for pattern files; the chosen path, or "" after a cancel.
std::string AskForPatternFile(HWND owner, bool save) {
    std::array<char, MAX_PATH> path{};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kPatternFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = save ? "Save Pattern" : "Load Pattern";
    dialog.lpstrDefExt = "pat";
    dialog.Flags = save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    const BOOL chosen = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
    return chosen ? std::string(path.data()) : std::string();
}

} // namespace

TFormMirvelSynth::TFormMirvelSynth(HWND hostWindow, HostCallback callback)
    : hostWindow_(hostWindow), callback_(callback), builtInState_{}, bound_(&builtInState_),
      random_(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())) {
    ResetEngine(builtInState_);
    CreateFormWindow();
}

TFormMirvelSynth::~TFormMirvelSynth() {
    if (window_ != nullptr) {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    UnregisterClassA(className_.c_str(), ThisModule());
}

void TFormMirvelSynth::CreateFormWindow() {
    // Class names are shared by the whole process: each form registers its own, so that two copies of the
    // library, or two forms, never share a window procedure or unregister each other's class.
    char address[2 * sizeof(void*) + 1];
    std::snprintf(address, sizeof address, "%zx", reinterpret_cast<std::size_t>(this));
    className_ = std::string(kFormClassPrefix) + address;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &TFormMirvelSynth::WindowProcedure;
    windowClass.hInstance = ThisModule();
    windowClass.lpszClassName = className_.c_str();
    if (RegisterClassA(&windowClass) == 0)
        return;
    // Style 0 with a tool-window frame, owned by the host window; created hidden.
    window_ = CreateWindowExA(WS_EX_TOOLWINDOW, className_.c_str(), kFormCaption, 0, kFormLeft, kFormTop,
                              kFormWidth, kFormHeight, hostWindow_, nullptr, ThisModule(), nullptr);
    if (window_ != nullptr)
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT TFormMirvelSynth::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = reinterpret_cast<TFormMirvelSynth*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_CLOSE: // closing the form only hides it; the host shows it again
        ShowWindow(window, SW_HIDE);
        return 0;
    case WM_DESTROY: // destroyed with its owner: the form goes on without a window
        if (form != nullptr) {
            form->visible_ = false;
            form->window_ = nullptr;
        }
        break;
    default: // window face: painting, mouse and keys
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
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
    visible_ = true;
    if (window_ != nullptr) {
        ShowWindow(window_, SW_SHOW);
        BringWindowToTop(window_);
    }
}

void TFormMirvelSynth::Hide() {
    visible_ = false;
    if (window_ != nullptr)
        ShowWindow(window_, SW_HIDE);
}

bool TFormMirvelSynth::Visible() const {
    return window_ != nullptr ? IsWindowVisible(window_) != FALSE : visible_;
}

void TFormMirvelSynth::Random1Click() {
    std::uniform_int_distribution<int> pick(0, kBuiltinPatternCount - 1);
    int index = pick(random_);
    while (index == lastPreset_)
        index = pick(random_);
    lastPreset_ = index;
    ApplyPatternText(*bound_, kBuiltinPatterns[index]);
    PatternChanged();
}

void TFormMirvelSynth::LoadPattern1Click() {
    const std::string path = AskForPatternFile(window_, false);
    if (path.empty()) {
        PatternChanged();
        return;
    }
    LoadPatternFile(path.c_str());
}

void TFormMirvelSynth::SavePattern1Click() {
    const std::string path = AskForPatternFile(window_, true);
    if (!path.empty())
        SavePatternFile(path.c_str());
}

void TFormMirvelSynth::LoadPatternFile(const char* path) {
    if (ReadPatternFile(path, *bound_) != PatternFileResult::Loaded)
        MessageBoxA(window_, "No valid Pattern-File", "Error", MB_OK | MB_ICONINFORMATION);
    PatternChanged();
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

void TFormMirvelSynth::PatternChanged() {
    DrawPattern();
    if (Visible())
        NotifyHost();
}
