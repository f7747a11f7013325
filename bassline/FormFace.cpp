// The editor form's face: its creation, the step grid's drawing, the knob and button handlers, the commands
// and the intro. Runs on the host's user-interface thread.
#include "bassline/About.h"
#include "bassline/FormLayout.h"
#include "bassline/FormMirvelSynth.h"
#include "bassline/ui/SkinPictures.h"
#include "platform/menu.h"

#include <algorithm>
#include <cmath>

namespace {

// Timer id 1 fires every 20 ms while the intro runs, so its 34 ticks (0 to 33) last about 680 ms.
constexpr UINT_PTR kAnimTimer = 1;
constexpr UINT kAnimInterval = 20;
// Tick limits read by animtimerTimer: ticks 0 to 13 light rows, ticks 14 to 30 darken columns,
// ticks 31 and 32 only repaint, and tick 33 ends the intro.
constexpr int kIntroFillEnd = 13, kIntroEmptyEnd = 30, kIntroStop = 33;

// Popup menu commands.
enum : UINT {
    // Ids start at 1 because TrackPopupMenu with TPM_RETURNCMD answers 0 when the menu is
    // dismissed, and 0 must match no command.
    kRandom = 1,
    kClear,
    kPlay,
    kStop,
    kLoadPattern,
    kSavePattern,
    kAbout,
};

// Indexed by the tune knob's position modulo 12; the octave digit is position / 12 + 1.
constexpr const char* kHintNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                        "F#", "G-", "G#", "A-", "A#", "B-"};

} // namespace

void TFormMirvelSynth::FormCreate() {
    brushNote_ = {'-', '-', '-'};
    brushSlide_ = brushAccent_ = 0;
    face_.Assign(background_);

    butPower_.SetImages(&ilpower_);
    butPower_.StandardIndex = 0, butPower_.MouseOverIndex = 0, butPower_.MouseDownIndex = 1;
    butPower_.DisabledIndex = 0;
    butPower_.OnClick = [this] { but_powerClick(); };
    butSquare_.SetImages(&ilsquare_);
    butSquare_.StandardIndex = 0, butSquare_.MouseOverIndex = 0, butSquare_.MouseDownIndex = 1;
    butSquare_.DisabledIndex = 0;
    // Square and saw switch on mouse down, not on click.
    butSquare_.OnMouseDown = [this](TMouseButton, ShiftState, int, int) { but_squareMouseDown(); };
    butSaw_.SetImages(&ilsaw_);
    // These indexes give square the chosen look and saw the other one, as SelectWaveform(true)
    // would.
    butSaw_.StandardIndex = 1, butSaw_.MouseOverIndex = 1, butSaw_.MouseDownIndex = 0;
    butSaw_.DisabledIndex = 1;
    butSaw_.OnMouseDown = [this](TMouseButton, ShiftState, int, int) { but_sawMouseDown(); };
    logo_.SetImages(&ilLogo_);
    logo_.StandardIndex = 0, logo_.MouseOverIndex = 1, logo_.MouseDownIndex = 1, logo_.DisabledIndex = 0;
    logo_.OnClick = [this] { ImageButton1Click(); };
    logo_.OnMouseMove = [this](ShiftState, int x, int y) { ImageButton1MouseMove(x, y); };
    // The logo goes back to its plain picture on release, after its hover picture.
    logo_.OnMouseUp = [this](TMouseButton, ShiftState, int, int) { logo_.SetImageIndex(0); };
    // A button's picture change reaches the screen only through ShowOnFace, which copies it into
    // face_ and invalidates its area.
    for (TImageButton* button : {&butPower_, &butSquare_, &butSaw_, &logo_})
        button->Repaint = [this](const TImageButton& b) { ShowOnFace(b.Bounds(), b.Picture()); };

    const struct {
        TSimpleKnob* knob;
        int max, position;
        void (TFormMirvelSynth::*change)();
    } knobs[] = {{&knobCutoff_, 100, 30, &TFormMirvelSynth::Knob_CutoffChange},
                 {&knobReso_, 100, 60, &TFormMirvelSynth::Knob_ResoChange},
                 {&knobDecay_, 100, 70, &TFormMirvelSynth::Knob_DecayChange},
                 {&knobTune_, 24, 12, &TFormMirvelSynth::Knob_TuneChange}};
    for (const auto& k : knobs) {
        k.knob->Min = 0;
        k.knob->Max = k.max;
        k.knob->MinDeg = 40;
        k.knob->MaxDeg = 320;
        k.knob->SetPosition(k.position); // the form is not shown yet: no handler runs
        k.knob->ParentVisible = [this] { return Visible(); };
        // The member-function pointer is captured by value, so the handler outlives the local
        // table.
        k.knob->OnChange = [this, change = k.change] { (this->*change)(); };
        k.knob->Painted = [this](const TSimpleKnob& knob) { ShowOnFace(knob.Bounds(), &knob.Face()); };
    }
    // Matches the starting position 12: kHintNames[0] with 12 / 12 + 1 = 2 gives "C-2".
    knobTune_.Hint = "C-2";
    knobTune_.OnDblClick = [this] { Knob_TuneDblClick(); };

    // 3: the power switch is lit until the intro ends.
    butPower_.SetImageIndex(1);
    butPower_.StandardIndex = butPower_.MouseOverIndex = 1;
    // 4: the built-in state, bound.
    ResetEngine(builtInState_);
    BindState(nullptr);
    // 5, 6: knobs and grid draw over the piece of the skin beneath them.
    for (TSimpleKnob* knob : {&knobCutoff_, &knobReso_, &knobDecay_, &knobTune_}) {
        TBitmapCanvas under;
        under.CopyFrom(background_.DC(), knob->Bounds().left, knob->Bounds().top, knob->Bounds().width,
                       knob->Bounds().height);
        knob->SetBackground(under);
        // Each knob keeps its own copy of the skin under its bounds to draw over.
        knob->SetBitmap(knobImage_);
    }
    // The grid's canvas starts as the skin under it; RestoreCell later copies cells back from the
    // same skin at the same offsets.
    stepseq_.CopyFrom(background_.DC(), kGridLeft, kGridTop, kGridWidth, kGridHeight);
    // 7
    ClipWindowToClient();
    // 8
    logo_.SetImageIndex(0);
    CreatePopupMenu1();
    RepaintGrid();
}

void TFormMirvelSynth::ClipWindowToClient() {
    // Hides any frame the window manager gives the window.
    if (window_ == nullptr)
        return;
    POINT origin{0, 0};
    ClientToScreen(window_, &origin);
    RECT placed{};
    GetWindowRect(window_, &placed);
    const int dx = origin.x - placed.left, dy = origin.y - placed.top;
    // The region is in window coordinates, so it starts at the client origin's offset inside the
    // window. With a 3-pixel frame and 22-pixel caption, dx is 3, dy is 25, and the region runs
    // from (3, 25) to (3 + kFormWidth, 25 + kFormHeight). After this call the system owns the
    // region.
    SetWindowRgn(window_, CreateRectRgn(dx, dy, dx + kFormWidth, dy + kFormHeight), TRUE);
}

void TFormMirvelSynth::CreatePopupMenu1() {
    popupMenu_ = CreatePopupMenu();
    AppendMenuA(popupMenu_, MF_STRING, kRandom, "&Random");
    AppendMenuA(popupMenu_, MF_STRING, kClear, "&Clear");
    AppendMenuA(popupMenu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popupMenu_, MF_STRING, kPlay, "&Play");
    AppendMenuA(popupMenu_, MF_STRING, kStop, "&Stop");
    AppendMenuA(popupMenu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popupMenu_, MF_STRING, kLoadPattern, "&Load Pattern");
    AppendMenuA(popupMenu_, MF_STRING, kSavePattern, "Sa&ve Pattern");
    AppendMenuA(popupMenu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popupMenu_, MF_STRING, kAbout, "&About");
}

void TFormMirvelSynth::FormActivate() {
    if (introStarted_ || window_ == nullptr)
        return;
    // Set before the timer starts, so the intro runs at most once per form object.
    introStarted_ = true;
    animTick_ = 0;
    // When no timer can be made, animRunning_ stays false and DrawPattern draws at once.
    animRunning_ = SetTimer(window_, kAnimTimer, kAnimInterval, nullptr) != 0;
}

void TFormMirvelSynth::ShowOnFace(const TControlBounds& bounds, const TBitmapCanvas* picture) {
    // Controls never overlap: the skin beneath, then the control's picture when it has one.
    const TBitmapCanvas& source = picture != nullptr && !picture->Empty() ? *picture : background_;
    // The skin is read at the control's own position; a control's picture is read from its origin.
    const int sourceX = &source == &background_ ? bounds.left : 0;
    const int sourceY = &source == &background_ ? bounds.top : 0;
    BitBlt(face_.DC(), bounds.left, bounds.top, bounds.width, bounds.height, source.DC(), sourceX, sourceY,
           SRCCOPY);
    if (window_ != nullptr) {
        const RECT area{bounds.left, bounds.top, bounds.left + bounds.width, bounds.top + bounds.height};
        // FALSE skips erasing, since face_ already holds every pixel of the area.
        InvalidateRect(window_, &area, FALSE);
    }
}

void TFormMirvelSynth::RepaintGrid() {
    stepseq_.DrawTo(face_.DC(), kGridLeft, kGridTop);
    if (window_ != nullptr) {
        const RECT area{kGridLeft, kGridTop, kGridLeft + kGridWidth, kGridTop + kGridHeight};
        InvalidateRect(window_, &area, FALSE);
    }
}

void TFormMirvelSynth::RestoreCell(int column, int row) {
    // Columns and rows count from 1. A cell covers one pixel up and left of its listed position,
    // the same rectangle DrawLedAt fills. The skin is read at the grid's offset because stepseq_
    // began as that part of the skin.
    const int x = kColumnX[column - 1] - 1, y = kRowY[row - 1] - 1;
    BitBlt(stepseq_.DC(), x, y, kLedWidth, kLedHeight, background_.DC(), kGridLeft + x, kGridTop + y,
           SRCCOPY);
}

void TFormMirvelSynth::DrawLedAt(int picture, int column, int row) {
    leds_[picture].DrawTo(stepseq_.DC(), kColumnX[column - 1] - 1, kRowY[row - 1] - 1);
}

void TFormMirvelSynth::HitTestCell(int x, int y, int& column, int& row) {
    column = row = -1;
    // Both edges count: x equal to kColumnX[c] + kLedWidth still hits column c + 1. The first
    // match wins, and a miss leaves -1.
    for (int c = 0; c < kGridColumns && column < 0; ++c)
        if (kColumnX[c] <= x && x <= kColumnX[c] + kLedWidth)
            column = c + 1;
    for (int r = 0; r < kGridRows && row < 0; ++r)
        if (kRowY[r] <= y && y <= kRowY[r] + kLedHeight)
            row = r + 1;
}

void TFormMirvelSynth::DrawPattern() {
    // During the intro the grid belongs to the animation; EndIntro clears animRunning_ and draws
    // afterwards.
    if (animRunning_)
        return;
    for (int column = 1; column <= kGridColumns; ++column)
        for (int row = 1; row <= kGridRows; ++row)
            RestoreCell(column, row);
    // Dereferences bound_ without a check.
    const TSynthState& state = *bound_;
    for (int step = 1; step <= kGridColumns; ++step) {
        const StepNote& note = state.notes[static_cast<std::size_t>(step - 1)];
        const int index = NoteNameIndex(note[0], note[1]);
        // Octave '2', '3' or '4' picks LED picture 0, 1 or 2, and any other octave character stays
        // dark. The row is 12 minus the name's index, so index 0 lands in row 12.
        if (index >= 0 && note[2] >= '2' && note[2] <= '4')
            DrawLedAt(note[2] - '2', step, 12 - index);
        // Only a flag equal to 1 lights; any other value reads as off.
        if (state.accents[static_cast<std::size_t>(step - 1)] == 1)
            DrawLedAt(0, step, kAccentRow);
        if (state.slides[static_cast<std::size_t>(step - 1)] == 1)
            DrawLedAt(0, step, kSlideRow);
    }
    RepaintGrid();
}

void TFormMirvelSynth::SelectWaveform(bool square) {
    TImageButton& chosen = square ? butSquare_ : butSaw_;
    TImageButton& other = square ? butSaw_ : butSquare_;
    // The chosen button takes the lit indexes and the other the unlit ones, so only one ever looks
    // selected.
    chosen.MouseOverIndex = 0, chosen.MouseDownIndex = 1, chosen.StandardIndex = 0;
    chosen.SetImageIndex(0);
    other.MouseOverIndex = 1, other.MouseDownIndex = 0, other.StandardIndex = 1;
    other.SetImageIndex(1);
}

void TFormMirvelSynth::SendToHost(int code) {
    // Nothing is sent until the host has given both a callback and a record to notify with.
    if (callback_ == nullptr || notificationRecord_ == nullptr)
        return;
    HostCallbackParams params{0, notificationRecord_->dwHostId, notificationRecord_};
    callback_(code, &params);
}

// ---- Knobs and buttons ------------------------------------------------------------------------------------

void TFormMirvelSynth::Knob_CutoffChange() {
    // Every knob handler checks the cutoff knob's Tag: while it is 1, a knob moves without
    // touching the bound state.
    if (knobCutoff_.Tag == 1)
        return;
    // The positions 0 to 100 give cutoff 0 to about 0.588; the start position 30 gives about
    // 0.176.
    bound_->cutoff = knobCutoff_.GetPosition() / 170.0;
    EditsMade();
}

void TFormMirvelSynth::Knob_ResoChange() {
    if (knobCutoff_.Tag == 1)
        return;
    const int p = knobReso_.GetPosition();
    // The start position 60 gives resonance 0.84, and the cap of 0.85 applies from 62 on (62 alone
    // would give 0.853). Drive grows as a square: 60 gives 0.0324 and 100 gives 0.09.
    bound_->resonance = std::min(0.45 + 0.0065 * p, 0.85);
    bound_->driveMix = (0.003 * p) * (0.003 * p);
    EditsMade();
}

void TFormMirvelSynth::Knob_DecayChange() {
    if (knobCutoff_.Tag == 1)
        return;
    const int p = knobDecay_.GetPosition();
    // Decay turns both ways at once: 70 gives envMod 0.72 and decay 0.15, 0 gives 0.02 and about
    // 0.267, and 100 gives 1.02 and 0.1.
    bound_->envMod = 0.01 * p + 0.02;
    bound_->decayTime = (100 - p) / 600.0 + 0.1;
    EditsMade();
}

void TFormMirvelSynth::Knob_TuneChange() {
    const int p = knobTune_.GetPosition();
    // Position 13 gives "C#2" and 24 gives "C-3". The hint is set before the Tag check, so the
    // tooltip follows the knob even while the state is left alone.
    knobTune_.Hint = std::string(kHintNames[p % 12]) + std::to_string(p / 12 + 1);
    if (toolTip_ != nullptr)
        toolTip_->HintChanged(&knobTune_, knobTune_.Hint);
    if (knobCutoff_.Tag == 1)
        return;
    // Positions 0, 12 and 24 give tune -1, 0 and 1.
    bound_->tune = p / 12.0 - 1.0;
    EditsMade();
}

void TFormMirvelSynth::Knob_TuneDblClick() {
    // 12 is the middle of the 0 to 24 range, where tune is 0.
    knobTune_.SetPosition(12);
}

void TFormMirvelSynth::but_squareMouseDown() {
    SelectWaveform(true);
    // Square stores 2.0 and saw 0.0 in the same field.
    bound_->waveform = 2.0;
    EditsMade();
}

void TFormMirvelSynth::but_sawMouseDown() {
    SelectWaveform(false);
    bound_->waveform = 0.0;
    EditsMade();
}

void TFormMirvelSynth::but_powerClick() {
    if (window_ != nullptr)
        SendMessageA(window_, WM_CLOSE, 0, 0);
    else
        Hide();
}

// ---- Commands ---------------------------------------------------------------------------------------------

void TFormMirvelSynth::Clear1Click() {
    // Only the grid's steps are cleared; gates and later steps stay.
    for (int step = 0; step < kGridColumns; ++step) {
        bound_->notes[static_cast<std::size_t>(step)] = {'-', '-', '-'};
        bound_->slides[static_cast<std::size_t>(step)] = 0;
        bound_->accents[static_cast<std::size_t>(step)] = 0;
    }
    PatternChanged();
}

void TFormMirvelSynth::Play1Click() {
    SendToHost(SYNCB_START);
    // playing_ changes even when SendToHost had nothing to send with.
    playing_ = true;
}

void TFormMirvelSynth::Stop1Click() {
    SendToHost(SYNCB_STOP);
    playing_ = false;
}

void TFormMirvelSynth::FormKeyDown(UINT key) {
    if (key == VK_SPACE) {
        if (playing_)
            Stop1Click();
        else
            Play1Click();
    } else if (key == VK_DELETE) {
        Clear1Click();
    } else if (key == 'R') {
        Random1Click();
    }
}

void TFormMirvelSynth::ImageButton1Click() {
    // The menu opens under the logo's bottom-left corner, turned into screen coordinates when a
    // window exists.
    POINT corner{kLogoButton.left, kLogoButton.top + kLogoButton.height};
    if (window_ != nullptr)
        ClientToScreen(window_, &corner);
    const UINT command =
        static_cast<UINT>(TrackPopupMenu(popupMenu_, TPM_RETURNCMD, corner.x, corner.y, 0, window_, nullptr));
    switch (command) {
    case kRandom:
        Random1Click();
        break;
    case kClear:
        Clear1Click();
        break;
    case kPlay:
        Play1Click();
        break;
    case kStop:
        Stop1Click();
        break;
    case kLoadPattern:
        LoadPattern1Click();
        break;
    case kSavePattern:
        SavePattern1Click();
        break;
    case kAbout:
        About1Click();
        break;
    default:
        break;
    }
}

// ---- Intro ------------------------------------------------------------------------------------------------

void TFormMirvelSynth::animtimerTimer() {
    const int t = animTick_;
    if (t <= kIntroFillEnd) {
        // Tick t lights rows 1 to t + 1 with picture 2, so tick 13 has rows 1 to 14 lit.
        for (int row = 1; row <= t + 1; ++row)
            for (int column = 1; column <= kGridColumns; ++column)
                DrawLedAt(2, column, row);
    } else if (t <= kIntroEmptyEnd) {
        // Tick 14 restores no column, tick 15 restores column 1, and tick 30 restores columns 1 to
        // 16.
        for (int column = 1; column <= t - 14; ++column)
            for (int row = 1; row <= kGridRows; ++row)
                RestoreCell(column, row);
    } else if (t == kIntroStop) {
        EndIntro();
    }
    RepaintGrid();
    ++animTick_;
}

void TFormMirvelSynth::EndIntro() {
    if (window_ != nullptr)
        KillTimer(window_, kAnimTimer);
    // Cleared before DrawPattern, which would otherwise return at once and leave the grid empty.
    animRunning_ = false;
    DrawPattern();
    butPower_.StandardIndex = butPower_.MouseOverIndex = 0;
    butPower_.SetImageIndex(0);
}

// ---- About ------------------------------------------------------------------------------------------------

void TFormMirvelSynth::About1Click() {
    TFormAbout about;
    // Blocks until the box closes; its answer is not used.
    about.ShowModal(window_);
}
