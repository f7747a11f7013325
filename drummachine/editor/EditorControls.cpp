// The editor window's controls: laid out from the skin with their ranges, and what the window does when one
// of them reports (a redraw, or a value the user changed). Window thread.
#include <cstring>

#include "drummachine/app/CPulsatronApp.h"
#include "drummachine/controller/CInstanceController.h"
#include "drummachine/editor/CEditorWnd.h"
#include "drummachine/graphics/TruncToInt.h"

namespace {

// The application's cursors (CPulsatronApp): the arrow, the pointing hand and the grabbing hand.
constexpr int kNormalCursor = 7;
constexpr int kHoverCursor = 1;
constexpr int kPressedCursor = 0;
constexpr int kInitialVelocity = 64;

// Each item's index is also its index in kQuantizeDivisions, so the two arrays must keep the same
// order and length: ChooseQuantize checks items against kQuantizeDivisions and SelectQuantizeItem
// maps divisions back to these items. Item 0 ("no") switches quantizing off, and its division 0 is
// never set.
const char* const kQuantizeItems[] = {"no", "32", "16", "8"};
// The model's quantize division for each item after "no".
constexpr int kQuantizeDivisions[] = {0, 8, 4, 2};

// The displayed range and the value range are set separately. For example, the pan field displays
// -100..100 for pan values 0..800.
void SetFieldRanges(CValueField& field, int displayMin, int displayMax, float valueMin, float valueMax) {
    field.displayMin = displayMin;
    field.displayMax = displayMax;
    field.valueMin = valueMin;
    field.valueMax = valueMax;
}

} // namespace

// Reads the section's "bbox" rectangle and, with secondKey, a second rectangle from the skin.
// Without a current app, the control keeps the 10x10 rectangles at the origin and gets no cursors.
void CEditorWnd::InitSkinControl(CSkinControl& control, const char* section, const char* secondKey) {
    RECT first{0, 0, 10, 10};
    RECT second{0, 0, 10, 10};
    HCURSOR cursors[3] = {};
    if (CPulsatronApp* app = CPulsatronApp::Current()) {
        app->ReadSkinRect(section, "bbox", first);
        if (secondKey != nullptr)
            app->ReadSkinRect(section, secondKey, second);
        cursors[0] = app->Cursor(kNormalCursor);
        cursors[1] = app->Cursor(kHoverCursor);
        cursors[2] = app->Cursor(kPressedCursor);
    }
    // The second rectangle goes in only when a second key was named. The window listens to every
    // control, so each report ends in ControlChanged.
    control.Init(&skinBackground_, &skinKnobs_, cursors[0], cursors[1], cursors[2], &first,
                 secondKey != nullptr ? &second : nullptr);
    control.AddListener(this);
}

// Every skinned control with its skin section, in the order the window lays them out.
std::array<CEditorWnd::SkinPlacement, CEditorWnd::kPlacedControls> CEditorWnd::Placements() {
    // The brace list must hold exactly kPlacedControls entries. More fail to compile, and fewer
    // leave entries whose section and control are null, which InitControls and ControlOf would
    // dereference. The scroll bar is held apart in scrollBar_ and is not listed.
    return {{
        {"barOne", &barOne_, nullptr},
        {"barTwo", &barTwo_, nullptr},
        {"barFour", &barFour_, nullptr},
        {"linkSwitch", &linkSwitch_, nullptr},
        {"stopBtn", &stopBtn_, nullptr},
        {"playSwitch", &playSwitch_, nullptr},
        {"recSwitch", &recSwitch_, nullptr},
        {"onSwitch", &onSwitch_, nullptr},
        {"optionSwitch", &optionSwitch_, nullptr},
        {"randVolBtn", &randVolBtn_, nullptr},
        {"randRythBtn", &randRythBtn_, nullptr},
        {"zoomInBtn", &zoomInBtn_, nullptr},
        {"zoomOutBtn", &zoomOutBtn_, nullptr},
        {"shuffleSlider", &shuffleSlider_, "thumb"},
        {"veloSlider", &veloSlider_, "thumb"},
        {"volumeSlider", &volumeSlider_, "thumb"},
        {"distortionKnob", &distortionKnob_, nullptr},
        {"cutoffKnob", &cutoffKnob_, nullptr},
        {"resoKnob", &resoKnob_, nullptr},
        {"panKnob", &panKnob_, nullptr},
        {"pitchBtn", &pitchBtn_, "darea"},
        {"distortionField", &distortionField_, nullptr},
        {"cutOffField", &cutOffField_, nullptr},
        {"resoField", &resoField_, nullptr},
        {"panField", &panField_, nullptr},
        {"volumeField", &volumeField_, nullptr},
        {"veloField", &veloField_, nullptr},
        {"shuffleField", &shuffleField_, nullptr},
        {"quantList", &quantList_, "openR"},
        {"drumSets", &drumSets_, "openR"},
        {"trackNameWnd", &nameList_, nullptr},
    }};
}

void CEditorWnd::InitControls() {
    for (const SkinPlacement& placement : Placements())
        InitSkinControl(*placement.control, placement.section, placement.secondKey);
}

// The first placement with an equal section name wins. "sliderWnd" gives nullptr while scrollBar_
// has not been made.
CSkinControl* CEditorWnd::ControlOf(const char* section) {
    for (const SkinPlacement& placement : Placements())
        if (std::strcmp(placement.section, section) == 0)
            return placement.control;
    return std::strcmp(section, "sliderWnd") == 0 ? scrollBar_.get() : nullptr;
}

void CEditorWnd::SetControlRanges() {
    // The fields first: the sliders and knobs copy their values into them from now on.
    SetFieldRanges(pitchBtn_, -24, 24, -24.0f, 24.0f);
    SetFieldRanges(distortionField_, 0, 999, 0.0f, 16384.0f);
    SetFieldRanges(cutOffField_, 0, 999, 0.0f, 16384.0f);
    SetFieldRanges(resoField_, 0, 999, 1.0f, 32.0f);
    SetFieldRanges(panField_, -100, 100, 0.0f, 800.0f);
    SetFieldRanges(volumeField_, 0, 999, 0.0f, 32768.0f);
    SetFieldRanges(veloField_, 1, 127, 1.0f, 127.0f);
    SetFieldRanges(shuffleField_, 0, 100, 0.0f, 100.0f);
    shuffleSlider_.SetRange(0, 100);
    veloSlider_.SetRange(1, 127);
    volumeSlider_.SetRange(0, 32768);
    distortionKnob_.SetRange(0.0f, 16384.0f, 0.0f);
    cutoffKnob_.SetRange(0.0f, 16384.0f, 16384.0f);
    resoKnob_.SetRange(1.0f, 32.0f, 1.0f);
    panKnob_.SetRange(0.0f, 800.0f, 400.0f);
    // Only the slider shows this velocity here. grid_.velocity follows the slider once a user
    // change reaches ActOnSetupControl.
    veloSlider_.SetValue(kInitialVelocity);
}

// The inverse of kQuantizeDivisions: division 2 gives item 3 ("8"), 4 gives item 2 ("16"), and any
// other division gives item 1 ("32"). Quantizing off gives item 0.
void CEditorWnd::SelectQuantizeItem() {
    quantList_.SetItems(int(std::size(kQuantizeItems)), kQuantizeItems, FALSE);
    int item = 0;
    if (grid_.model.IsQuantizeOn()) {
        const int division = grid_.model.GetQuantizeDivision();
        item = division == 2 ? 3 : division == 4 ? 2 : 1;
    }
    quantList_.SetSelection(item);
}

// Only kControlChanged (a user change) acts and marks the setup modified, so that the next
// AttachSetup keeps the instance's kit instead of loading the listed one. Every other code still
// copies to the field and redraws the control.
void CEditorWnd::ControlChanged(CSkinControl* control, int code) {
    if (control == nullptr)
        return;
    if (code == kControlChanged) {
        // Returns at once: SwitchOff has unbound the setup and hidden the window, so nothing is
        // left to mark or redraw.
        if (control == &onSwitch_) {
            SwitchOff();
            return;
        }
        ActOnControl(control);
        {
            // Taken here on its own, because ActOnControl runs the transport and menu actions
            // without the lock.
            const auto lock = LockBoundSetup();
            if (setup_ != nullptr)
                setup_->info.modified = 1;
        }
        UpdateView();
    }
    CopyToField(control);
    // The scroll bar redraws the view rectangles, with fullRedraw cleared, for every report code,
    // not only for user changes.
    if (control == scrollBar_.get()) {
        InvalidateViewRects();
        view_.fullRedraw = 0;
    }
    if (m_hWnd != nullptr)
        InvalidateRect(control->GetRect(), TRUE);
}

// What each control does when the user changed it. The name list (which sounds a split), the transport
// controls and the options button tell the host or open a menu, so they act without the setup lock.
void CEditorWnd::ActOnControl(CSkinControl* control) {
    CInstanceController* c = controller_;
    if (control == &nameList_) {
        if (nameList_.selection != -1)
            SelectSplitAndPlay(nameList_.selection);
    } else if (control == &playSwitch_) {
        recSwitch_.SetState(FALSE);
        if (c != nullptr) {
            if (playSwitch_.state)
                c->StartPlayback();
            else
                c->StopPlayback();
        }
    } else if (control == &stopBtn_) {
        StopTransport();
    } else if (control == &recSwitch_) {
        playSwitch_.SetState(FALSE);
        if (c != nullptr) {
            if (recSwitch_.state)
                c->StartRecording(setup_);
            else
                c->StopPlayback();
        }
    } else if (control == &optionSwitch_) {
        // The menu opens at the button's top right corner. ShowOptionsMenu converts that corner to
        // screen coordinates.
        const RECT& button = *optionSwitch_.GetRect();
        ShowOptionsMenu(button.right, button.top);
    } else {
        // Held across the whole action. If a load rewrote the setup since the pattern view was
        // built, LockSetupForEdit rebuilds the view first, so the edit lands in the loaded
        // pattern.
        const auto lock = LockSetupForEdit();
        ActOnSetupControl(control);
    }
}

void CEditorWnd::ActOnSetupControl(CSkinControl* control) {
    // Every split setting below goes to the split selected now.
    const int split = selectedSplit_;
    CInstanceController* c = controller_;
    if (control == scrollBar_.get()) {
        InvalidateViewRects();
        view_.fullRedraw = 0;
    } else if (control == &barOne_) {
        // The last tick is bars × 1536 − 1, matching ShowBarLength. For example, two bars give 2 ×
        // 1536 − 1 = 3071.
        ChooseBarLength(barOne_, barTwo_, barFour_, 1535);
    } else if (control == &barTwo_) {
        ChooseBarLength(barTwo_, barOne_, barFour_, 3071);
    } else if (control == &barFour_) {
        ChooseBarLength(barFour_, barOne_, barTwo_, 6143);
    } else if (control == &quantList_) {
        ChooseQuantize(quantList_.selection);
    } else if (control == &drumSets_) {
        ChooseDrumSet(drumSets_.selection);
    } else if (control == &linkSwitch_) {
        grid_.link = linkSwitch_.state;
    } else if (control == &shuffleSlider_) {
        if (c != nullptr)
            c->SetShuffle(shuffleSlider_.value);
    } else if (control == &veloSlider_) {
        // The slider's range of 1..127 fits a BYTE. Notes drawn from now on take this velocity,
        // and selected notes are changed only when there are some.
        grid_.velocity = BYTE(veloSlider_.value);
        if (!grid_.model.GetSelection().empty())
            grid_.model.SetSelectionVelocity(BYTE(veloSlider_.value), 0);
    } else if (control == &volumeSlider_) {
        if (c != nullptr)
            c->SetVolume(split, volumeSlider_.value);
    } else if (control == &distortionKnob_) {
        if (c != nullptr)
            c->SetDistortion(split, TruncToInt(distortionKnob_.value));
    } else if (control == &cutoffKnob_) {
        if (c != nullptr)
            c->SetCutoff(split, TruncToInt(cutoffKnob_.value));
    } else if (control == &panKnob_) {
        if (c != nullptr)
            c->SetPan(split, TruncToInt(panKnob_.value));
    } else if (control == &resoKnob_) {
        if (c != nullptr)
            c->SetResonance(split, resoKnob_.value);
    } else if (control == &pitchBtn_) {
        // The spin field's shown value is turned back into a pitch value before it is stored.
        if (c != nullptr)
            c->SetPitch(split, float(pitchBtn_.ValueFromDisplay(pitchBtn_.displayed)));
    } else if (control == &zoomInBtn_) {
        ZoomIn();
    } else if (control == &zoomOutBtn_) {
        ZoomOut();
    } else if (control == &randVolBtn_) {
        grid_.model.RandomVelocity(20, 128, split);
    } else if (control == &randRythBtn_) {
        grid_.model.RandomRhythm(0.5f, 6144, split);
    }
}

// A slider or knob shows its value in its field, which then asks for its own redraw.
void CEditorWnd::CopyToField(CSkinControl* control) {
    // Runs for every report code. The pitch spin field is its own field and has no entry here.
    if (control == &shuffleSlider_)
        shuffleField_.ShowValue(float(shuffleSlider_.value));
    else if (control == &veloSlider_)
        veloField_.ShowValue(float(veloSlider_.value));
    else if (control == &volumeSlider_)
        volumeField_.ShowValue(float(volumeSlider_.value));
    else if (control == &distortionKnob_)
        distortionField_.ShowValue(distortionKnob_.value);
    else if (control == &cutoffKnob_)
        cutOffField_.ShowValue(cutoffKnob_.value);
    else if (control == &resoKnob_)
        resoField_.ShowValue(resoKnob_.value);
    else if (control == &panKnob_)
        panField_.ShowValue(panKnob_.value);
}

// The three bar switches act as one choice: one of them is always on.
void CEditorWnd::ChooseBarLength(CSkinSwitch& chosen, CSkinSwitch& other, CSkinSwitch& third, int lastTick) {
    // The click has already toggled the switch. Turned on, it switches the other two off and sets
    // the length. Turned off while the others are off, it is lit again, so clicking the lit switch
    // leaves the length as it is.
    if (chosen.state) {
        other.SetState(FALSE);
        third.SetState(FALSE);
        SetPatternLength(lastTick);
        view_.fullRedraw = 1;
    } else if (!other.state && !third.state) {
        chosen.SetState(TRUE);
    }
}

void CEditorWnd::ChooseQuantize(int item) {
    // An item of -1 (nothing selected) or past the table changes nothing.
    if (item < 0 || item >= int(std::size(kQuantizeDivisions)))
        return;
    if (item == 0) {
        // The listeners are notified after each change to the model, including between switching
        // quantizing on and setting the division.
        grid_.model.SetQuantizeOn(0);
        grid_.model.NotifyListeners();
    } else {
        grid_.model.SetQuantizeOn(1);
        grid_.model.NotifyListeners();
        grid_.model.SetQuantizeDivision(kQuantizeDivisions[item]);
        grid_.model.NotifyListeners();
    }
    view_.fullRedraw = 1;
}

void CEditorWnd::ChooseDrumSet(int item) {
    CPulsatronApp* app = CPulsatronApp::Current();
    // The list holds at most kMaxDrumSetItems rows from the setup list, so a valid item always
    // falls inside SetupList.
    if (item < 0 || setup_ == nullptr || app == nullptr || std::size_t(item) >= app->SetupList().size())
        return;
    const std::string& path = app->SetupList()[std::size_t(item)];
    // Choosing the kit the setup already holds does not load it again. The list index is still
    // stored and the rows are shown again.
    if (controller_ != nullptr && path != setup_->setupPath)
        controller_->LoadSetup(path.c_str());
    setup_->info.setupListIndex = item;
    ShowBoundSetup(); // the kit may give the rows other keys and names
}

// The editor switched off: the transport stops, the host hears that the editor is gone, and the window
// forgets its instance (the pattern model too, which must not keep an instance that may close) and hides.
void CEditorWnd::SwitchOff() {
    // The transport is stopped only if play or record is on.
    if (playSwitch_.state || recSwitch_.state)
        StopTransport();
    // These must come before controller_ is cleared: HostNotify reaches the host through
    // controller_ and does nothing without it.
    HostNotify(SYNCB_CHANGED);
    HostNotify(SYNCB_LOST_FOCUS);
    setup_ = nullptr;
    controller_ = nullptr;
    // Published so that the host hooks stop acting for the instance that was let go.
    PublishBinding();
    grid_.model.SetController(nullptr);
    grid_.SetInstance(nullptr);
    ShowWindow(SW_HIDE);
}

void CEditorWnd::ShowOptionsMenu(int x, int y) {
    POINT at{x, y};
    ClientToScreen(&at);
    // The menu marks the metronome as on only when an instance with an engine is bound.
    const bool metronomeOn = controller_ != nullptr && controller_->Engine() != nullptr &&
                             controller_->Engine()->metronomeSwitch.load() != 0;
    COwnerDrawMenu menu;
    // Items that cannot be loaded leave an empty popup, which is shown all the same.
    PrepareOptionsMenu(menu, metronomeOn);
    menu.TrackPopupMenu(0, at.x, at.y, this);
}

// A pattern change may change the tick range, so the scroll bar's range is set again before the
// view is updated.
void CEditorWnd::OnPatternChanged() {
    if (scrollBar_)
        scrollBar_->SetRangeInt(0, grid_.GetTickRange());
    UpdateView();
}
