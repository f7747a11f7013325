// The editor form's window, bindings, commands and preview.
#include "bassline/FormMirvelSynth.h"

#include "bassline/BuiltinPatterns.h"
#include "bassline/FormLayout.h"
#include "bassline/PatternFile.h"
#include "bassline/PatternPreview.h"
#include "bassline/Rounding.h"
#include "bassline/SynthStateBlock.h"
#include "bassline/ui/SkinPictures.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/menu.h"
#include "platform/msgbox.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The form's address in hex is appended to this prefix in RegisterFormClass to give each form its
// own class name.
constexpr const char* kFormClassPrefix = "TFormMirvelSynth@";
constexpr const char* kFormCaption = "LumethSynth";
// Description and pattern are separated by a NUL; with the literal's own terminating NUL this
// gives the double NUL that ends an OPENFILENAME filter list.
constexpr const char kPatternFilter[] = "Mirvel Synth Patterns\0*.pat\0";

// Finds the module that holds a static of this code, so the class and window belong to this
// library's module and not the host's executable.
HINSTANCE ThisModule() {
    static const int anchor = 0;
    return GetModuleHandleFromAddress(&anchor);
}

// Runs the open or save dialog for pattern files; the chosen path, or "" after a cancel.
std::string AskForPatternFile(HWND owner, bool save) {
    // The dialog takes the buffer's contents as the initial file name, so a zeroed buffer starts
    // it empty.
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
    // Saving asks before overwriting an existing file; opening accepts only files that exist.
    dialog.Flags = save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    const BOOL chosen = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
    return chosen ? std::string(path.data()) : std::string();
}

} // namespace

// The generator is seeded from the steady clock. The window is made only if the class registered,
// but FormCreate runs either way, so the face is drawn even without a window.
TFormMirvelSynth::TFormMirvelSynth(HWND hostWindow, HostCallback callback)
    : hostWindow_(hostWindow), callback_(callback), builtInState_{}, bound_(&builtInState_),
      random_(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())),
      background_(DrawSkin()), face_(kFormWidth, kFormHeight),
      knobImage_(DrawKnobPointer()), leds_{DrawLed(0), DrawLed(1), DrawLed(2)}, ilpower_(DrawPowerImages()),
      ilsquare_(DrawWaveformImages(true)), ilsaw_(DrawWaveformImages(false)), ilLogo_(DrawLogoImages()),
      knobCutoff_(kCutoffKnob.left, kCutoffKnob.top, kCutoffKnob.width, kCutoffKnob.height),
      knobReso_(kResoKnob.left, kResoKnob.top, kResoKnob.width, kResoKnob.height),
      knobDecay_(kDecayKnob.left, kDecayKnob.top, kDecayKnob.width, kDecayKnob.height),
      knobTune_(kTuneKnob.left, kTuneKnob.top, kTuneKnob.width, kTuneKnob.height),
      butPower_(kPowerButton.left, kPowerButton.top, kPowerButton.width, kPowerButton.height),
      butSquare_(kSquareButton.left, kSquareButton.top, kSquareButton.width, kSquareButton.height),
      butSaw_(kSawButton.left, kSawButton.top, kSawButton.width, kSawButton.height),
      logo_(kLogoButton.left, kLogoButton.top, kLogoButton.width, kLogoButton.height) {
    classRegistered_ = RegisterFormClass();
    if (classRegistered_)
        CreateFormWindow();
    FormCreate();
}

TFormMirvelSynth::~TFormMirvelSynth() {
    // The menu is destroyed explicitly because it is held as a raw pointer.
    if (popupMenu_ != nullptr)
        DestroyMenu(popupMenu_);
    if (window_ != nullptr) {
        // The form pointer is removed before DestroyWindow, so WM_DESTROY and any other message
        // sent during destruction finds no form and calls nothing on this one.
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    // The class is unregistered only after its window is gone, because Windows refuses to
    // unregister a class while windows of it exist.
    UnregisterClassA(className_.c_str(), ThisModule());
}

bool TFormMirvelSynth::RegisterFormClass() {
    // Class names are shared by the whole process: each form registers its own, so that two copies of the
    // library, or two forms, never share a window procedure or unregister each other's class.
    char address[2 * sizeof(void*) + 1];
    // The buffer holds two hex digits for each byte of a pointer plus the NUL, enough for any
    // address.
    std::snprintf(address, sizeof address, "%zx", reinterpret_cast<std::size_t>(this));
    className_ = std::string(kFormClassPrefix) + address;
    WNDCLASSA windowClass{};
    // Without CS_DBLCLKS the window would receive no WM_LBUTTONDBLCLK or WM_RBUTTONDBLCLK, and
    // knob double clicks could never happen.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &TFormMirvelSynth::WindowProcedure;
    windowClass.hInstance = ThisModule();
    windowClass.lpszClassName = className_.c_str();
    return RegisterClassA(&windowClass) != 0;
}

void TFormMirvelSynth::CreateFormWindow() {
    // Style 0 with a tool-window frame, owned by the host window; created hidden.
    window_ = CreateWindowExA(WS_EX_TOOLWINDOW, className_.c_str(), kFormCaption, 0, kFormLeft, kFormTop,
                              kFormWidth, kFormHeight, hostWindow_, nullptr, ThisModule(), nullptr);
    if (window_ != nullptr) {
        // WindowProcedure finds the form through GWLP_USERDATA; messages sent during
        // CreateWindowExA, before this line, find none and get default handling.
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        toolTip_ = std::make_unique<platform::ToolTip>(window_);
    }
}

bool TFormMirvelSynth::RecreateWindow(HWND hostWindow) {
    // Nothing is made while a window still exists or when the class never registered.
    if (window_ != nullptr || !classRegistered_)
        return false;
    // A host window that no longer exists is not used as owner, so the new window gets none.
    hostWindow_ = IsWindow(hostWindow) ? hostWindow : nullptr;
    CreateFormWindow();
    if (window_ == nullptr)
        return false;
    ClipWindowToClient();
    return true;
}

void TFormMirvelSynth::AdoptOwner(HWND hostWindow) {
    // Only a window without an owner adopts one; on a top-level window GWLP_HWNDPARENT sets the
    // owner, not a parent.
    if (window_ == nullptr || !IsWindow(hostWindow) || GetWindow(window_, GW_OWNER) != nullptr)
        return;
    hostWindow_ = hostWindow;
    SetWindowLongPtrA(window_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(hostWindow));
}

void TFormMirvelSynth::WindowDestroyed() {
    window_ = nullptr;
    toolTip_.reset(); // its pop-up went first, with its owner
    visible_ = false;
    // Its timer went with it: an intro under way ends here, so that the grid shows the pattern again.
    if (animRunning_)
        EndIntro();
}

LRESULT TFormMirvelSynth::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages reaching the window before the form is stored, or after the destructor cleared it,
    // find nullptr and skip the form.
    auto* form = reinterpret_cast<TFormMirvelSynth*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    LRESULT result = 0;
    if (form != nullptr && form->HandleWindowMessage(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_CLOSE: // closing the form only hides it; the host shows it again
        ShowWindow(window, SW_HIDE);
        return 0;
    case WM_DESTROY: // destroyed with its owner: the form goes on without a window until shown again
        if (form != nullptr)
            form->WindowDestroyed();
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void TFormMirvelSynth::BindState(TSynthState* state) {
    // Binding a plain state drops any instance; BindInstance sets boundInstance_ after calling
    // this for that reason.
    bound_ = state != nullptr ? state : &builtInState_;
    boundInstance_ = nullptr;
}

void TFormMirvelSynth::BindInstance(TSynthStateBlock* instance) {
    BindState(instance != nullptr ? &instance->Edited() : nullptr);
    boundInstance_ = instance;
}

void TFormMirvelSynth::EditsMade() {
    if (boundInstance_ != nullptr)
        boundInstance_->PublishEdits();
}

void TFormMirvelSynth::ForgetNotificationRecord(const HostRecord* record, const void* instance) {
    // A null instance matches only by record, so a closing call with no instance cannot clear a
    // record that merely shares a null instance.
    if (notificationRecord_ == record || (instance != nullptr && notifiedInstance_ == instance))
        SetNotificationRecord(nullptr);
}

void TFormMirvelSynth::ShowState(const TSynthState& state) {
    // Values from a stored snapshot may be anything; RoundToInt keeps NaN and huge values defined and the
    // knobs clamp them into their ranges.
    knobCutoff_.Tag = 1;
    // Example: cutoff 0.5 gives 85, driveMix 0.09 gives sqrt 0.3 x 10/3 x 100 = 100, envMod 0.5
    // gives 48, and tune 0 gives 12. A driveMix of zero, negative or NaN fails the test and gives
    // the knob's minimum.
    knobCutoff_.SetPosition(RoundToInt(state.cutoff * 170.0));
    knobReso_.SetPosition(state.driveMix > 0.0 ? RoundToInt(std::sqrt(state.driveMix) * 10.0 / 3.0 * 100.0)
                                               : knobReso_.Min);
    knobDecay_.SetPosition(RoundToInt((state.envMod - 0.02) * 100.0));
    knobTune_.SetPosition(RoundToInt((state.tune + 1.0) * 12.0));
    SelectWaveform(state.waveform > 0.0);
    DrawPattern();
    // Tag is raised on the cutoff knob only, for the duration of the setting, and dropped once the
    // grid is redrawn.
    knobCutoff_.Tag = 0;
}

ShownControls TFormMirvelSynth::Controls() const {
    // The square waveform counts as selected while its button shows standard picture 0.
    return ShownControls{knobCutoff_.GetPosition(), knobReso_.GetPosition(), knobDecay_.GetPosition(),
                         knobTune_.GetPosition(), butSquare_.StandardIndex == 0};
}

void TFormMirvelSynth::Show() {
    visible_ = true;
    if (window_ != nullptr) {
        ShowWindow(window_, SW_SHOW);
        BringWindowToTop(window_);
        SetFocus(window_);
    }
    // Knobs moved while the form was hidden show their positions now.
    for (TSimpleKnob* knob : {&knobCutoff_, &knobReso_, &knobDecay_, &knobTune_})
        knob->Paint();
    FormActivate();
}

void TFormMirvelSynth::Hide() {
    visible_ = false;
    CancelHint();
    if (window_ != nullptr)
        ShowWindow(window_, SW_HIDE);
}

bool TFormMirvelSynth::Visible() const {
    // With a window, Windows' own visibility decides; without one, the flag that Show and Hide
    // keep does.
    return window_ != nullptr ? IsWindowVisible(window_) != FALSE : visible_;
}

void TFormMirvelSynth::Random1Click() {
    std::uniform_int_distribution<int> pick(0, kBuiltinPatternCount - 1);
    int index = pick(random_);
    // Drawing again until the index differs means two clicks in a row never give the same pattern;
    // since lastPreset_ starts at 0, the first pick is never pattern 0.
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
    if (!WritePatternFile(path, *bound_))
        MessageBoxA(window_, "Could not save Pattern-File", "Error", MB_OK | MB_ICONINFORMATION);
}

void TFormMirvelSynth::DrawPatternPreview(HDC dc, const PreviewArea& area, const TSynthState& state) {
    ForEachPreviewLed(area, state, [this, dc](const PreviewLed& led) {
        const TBitmapCanvas& picture = leds_[led.picture];
        // Each LED picture is stretched from its full size to the rectangle the preview gives it.
        StretchBlt(dc, led.x, led.y, led.width, led.height, picture.DC(), 0, 0, picture.Width(),
                   picture.Height(), SRCCOPY);
    });
}

void TFormMirvelSynth::NotifyHost() {
    SendToHost(SYNCB_CHANGED);
}

void TFormMirvelSynth::PatternChanged() {
    // Edits are handed to the instance first, then the grid is redrawn, and the host is told only
    // while the form is visible.
    EditsMade();
    DrawPattern();
    if (Visible())
        NotifyHost();
}
