// The editor window's mouse messages: each is offered to the controls and the grid in the fixed order of its
// kind until one takes it; a press and drag that nobody takes moves the window. Window thread.
#include <iterator>

#include "drummachine/editor/CEditorWnd.h"

namespace {

using S = CEditorWnd::Slot;

// The order for mouse moves, and for any event that is not a press, release or double click. The
// grid slot has no control of its own, so OfferMouse hands it to OfferGrid.
constexpr S kMoveOrder[] = {
    S::quantList,    S::drumSets,       S::trackName,  S::scrollBar,   S::barOne,        S::barTwo,
    S::barFour,      S::linkSwitch,     S::playSwitch, S::stopBtn,     S::recSwitch,     S::grid,
    S::onSwitch,     S::optionSwitch,   S::randVolBtn, S::randRythBtn, S::shuffleSlider, S::veloSlider,
    S::volumeSlider, S::distortionKnob, S::cutoffKnob, S::resoKnob,    S::panKnob,       S::pitchBtn,
    S::zoomInBtn,    S::zoomOutBtn,
};
// Presses and releases reach the pitch field last.
constexpr S kButtonOrder[] = {
    S::quantList,    S::drumSets,       S::trackName,  S::scrollBar,   S::barOne,        S::barTwo,
    S::barFour,      S::linkSwitch,     S::playSwitch, S::stopBtn,     S::recSwitch,     S::grid,
    S::onSwitch,     S::optionSwitch,   S::randVolBtn, S::randRythBtn, S::shuffleSlider, S::veloSlider,
    S::volumeSlider, S::distortionKnob, S::cutoffKnob, S::resoKnob,    S::panKnob,       S::zoomInBtn,
    S::zoomOutBtn,   S::pitchBtn,
};
// Double clicks reach the grid right after the scroll bar.
constexpr S kDoubleClickOrder[] = {
    S::quantList,    S::drumSets,       S::trackName,  S::scrollBar,   S::grid,          S::barOne,
    S::barTwo,       S::barFour,        S::linkSwitch, S::playSwitch,  S::stopBtn,       S::recSwitch,
    S::onSwitch,     S::optionSwitch,   S::randVolBtn, S::randRythBtn, S::shuffleSlider, S::veloSlider,
    S::volumeSlider, S::distortionKnob, S::cutoffKnob, S::resoKnob,    S::panKnob,       S::pitchBtn,
    S::zoomInBtn,    S::zoomOutBtn,
};

} // namespace

// The grid slot maps to nullptr because OfferMouse sends it to OfferGrid instead. The scroll bar
// is null until OnCreate makes it. OfferMouse skips any slot that yields null, including a value
// outside the listed cases.
CSkinControl* CEditorWnd::ControlIn(Slot slot) {
    switch (slot) {
    case S::quantList:
        return &quantList_;
    case S::drumSets:
        return &drumSets_;
    case S::trackName:
        return &nameList_;
    case S::scrollBar:
        return scrollBar_.get();
    case S::barOne:
        return &barOne_;
    case S::barTwo:
        return &barTwo_;
    case S::barFour:
        return &barFour_;
    case S::linkSwitch:
        return &linkSwitch_;
    case S::playSwitch:
        return &playSwitch_;
    case S::stopBtn:
        return &stopBtn_;
    case S::recSwitch:
        return &recSwitch_;
    case S::grid:
        return nullptr;
    case S::onSwitch:
        return &onSwitch_;
    case S::optionSwitch:
        return &optionSwitch_;
    case S::randVolBtn:
        return &randVolBtn_;
    case S::randRythBtn:
        return &randRythBtn_;
    case S::shuffleSlider:
        return &shuffleSlider_;
    case S::veloSlider:
        return &veloSlider_;
    case S::volumeSlider:
        return &volumeSlider_;
    case S::distortionKnob:
        return &distortionKnob_;
    case S::cutoffKnob:
        return &cutoffKnob_;
    case S::resoKnob:
        return &resoKnob_;
    case S::panKnob:
        return &panKnob_;
    case S::pitchBtn:
        return &pitchBtn_;
    case S::zoomInBtn:
        return &zoomInBtn_;
    case S::zoomOutBtn:
        return &zoomOutBtn_;
    }
    return nullptr;
}

// Walks the table chosen for the event kind, and the first control that takes the event ends the
// walk with true. A false result means nothing took the event, and the window handlers use that to
// begin or carry on moving the window.
bool CEditorWnd::OfferMouse(MouseEvent event, UINT flags, CPoint point) {
    const S* order = kMoveOrder;
    std::size_t count = std::size(kMoveOrder);
    if (event == MouseEvent::down || event == MouseEvent::up) {
        order = kButtonOrder;
        count = std::size(kButtonOrder);
    } else if (event == MouseEvent::doubleClick) {
        order = kDoubleClickOrder;
        count = std::size(kDoubleClickOrder);
    }
    for (std::size_t i = 0; i < count; ++i) {
        // This check has to come before ControlIn, which gives null for the grid. A grid that
        // declines the event lets the walk go on to the next slot.
        if (order[i] == S::grid) {
            if (OfferGrid(event, flags, point))
                return true;
            continue;
        }
        CSkinControl* control = ControlIn(order[i]);
        if (control == nullptr)
            continue;
        BOOL taken = FALSE;
        switch (event) {
        case MouseEvent::move:
            taken = control->OnMouseMove(flags, point);
            break;
        case MouseEvent::down:
            taken = control->OnLButtonDown(flags, point);
            break;
        case MouseEvent::up:
            taken = control->OnLButtonUp(flags, point);
            break;
        case MouseEvent::doubleClick:
            taken = control->OnLButtonDblClk(flags, point);
            break;
        }
        if (taken)
            return true;
    }
    return false;
}

// While the host plays this instance a double click does not reach the grid. The grid edits the setup as a
// load left it, never halfway through one.
bool CEditorWnd::OfferGrid(MouseEvent event, UINT flags, CPoint point) {
    // The lock is held for the whole grid call, so the setup cannot change while the grid handles
    // the event.
    const auto lock = LockSetupForEdit();
    switch (event) {
    case MouseEvent::move:
        return grid_.OnMouseMove(flags, point) != FALSE;
    case MouseEvent::down:
        return grid_.OnLButtonDown(flags, point) != FALSE;
    case MouseEvent::up:
        return grid_.OnLButtonUp(flags, point) != FALSE;
    case MouseEvent::doubleClick:
        // While cursorActive_ is set, the grid's handler is never called. The false result lets
        // the remaining slots still see the double click.
        return !cursorActive_.load() && grid_.OnLButtonDblClk(flags, point) != FALSE;
    }
    return false;
}

void CEditorWnd::OnMouseMove(UINT flags, CPoint point) {
    // The window moves only when no control took the move, a press that nothing took has set
    // dragging_, and the point differs from the anchor.
    if (!OfferMouse(MouseEvent::move, flags, point) && dragging_ &&
        (point.x != dragAnchor_.x || point.y != dragAnchor_.y)) {
        // The anchor stays: the client point follows the window, so the window follows the mouse.
        RECT frame{};
        GetWindowRect(&frame);
        // With the anchor at (10,10) and the mouse at (15,12), the frame shifts by (5,2) and keeps
        // its width and height.
        MoveWindow(frame.left + point.x - dragAnchor_.x, frame.top + point.y - dragAnchor_.y,
                   frame.right - frame.left, frame.bottom - frame.top, TRUE);
    }
    UpdateView();
}

void CEditorWnd::OnLButtonDown(UINT flags, CPoint point) {
    // The capture keeps moves and the release coming to this window while the mouse is outside it,
    // so a window move does not lose the mouse.
    SetFocus();
    SetCapture();
    // The anchor is kept in client coordinates. OnMouseMove compares later points against it.
    if (!OfferMouse(MouseEvent::down, flags, point)) {
        dragging_ = 1;
        dragAnchor_ = point;
    }
    UpdateView();
}

void CEditorWnd::OnLButtonUp(UINT flags, CPoint point) {
    // Clearing the flag before the release is offered ends any window move, whether or not a
    // control takes the release.
    dragging_ = 0;
    OfferMouse(MouseEvent::up, flags, point);
    ::ReleaseCapture();
    UpdateView();
}

void CEditorWnd::OnLButtonDblClk(UINT flags, CPoint point) {
    // Nothing acts on the result, so a double click that nothing takes starts no window move.
    OfferMouse(MouseEvent::doubleClick, flags, point);
    UpdateView();
}
