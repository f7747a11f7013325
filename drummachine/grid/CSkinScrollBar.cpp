// The range scroll bar: conversions between the range and the thumb's pixels, the bound view, the mouse and
// the painting of the track and the tiled thumb. Editor window thread.
#include "drummachine/grid/CSkinScrollBar.h"

#include <algorithm>
#include <cmath>

#include "drummachine/graphics/TruncToInt.h"

namespace {

// Paint copies this many pixels of secondRect unchanged to each end of the thumb and tiles only
// the part between them.
constexpr int kCapWidth = 5; // each end of the thumb picture

} // namespace

CSkinScrollBar::CSkinScrollBar(BOOL vertical) : vertical_(vertical) {}

BOOL CSkinScrollBar::Init(CDrawSurface* offImageIn, CDrawSurface* onImageIn, HCURSOR normal, HCURSOR hover,
                          HCURSOR pressed, const RECT* rectIn, const RECT* secondRectIn) {
    CSkinControl::Init(offImageIn, onImageIn, normal, hover, pressed, rectIn, secondRectIn);
    resizeCursor_ = LoadCursorA(nullptr, vertical_ ? IDC_SIZENS : IDC_SIZEWE);
    arrowCursor_ = LoadCursorA(nullptr, IDC_ARROW);
    // The track is the control's rect along the bar's axis; all thumb pixels below are in this
    // coordinate space.
    trackStart_ = vertical_ ? rect.top : rect.left;
    trackLength_ = vertical_ ? rect.bottom - rect.top : rect.right - rect.left;
    thumbPosition_ = trackStart_;
    thumbLength_ = trackLength_;
    numberForm_ = ScrollNumbersFloat;
    rangeMinimum_ = 0.0;
    rangeSize_ = 1.0;
    // The scale must be set before ThumbToValue; e.g. a 200-pixel track over the range 1.0 gives
    // 0.005 units per pixel, so the full-track thumb yields value 0 and extent 1.0.
    SetUnitsPerPixel();
    ThumbToValue();
    return TRUE;
}

// The view's numbers become whole, and the scale is recomputed before SyncFromView, because that
// places the thumb through unitsPerPixel_.
void CSkinScrollBar::BindView(ViewRange* view, int rangeSize, int rangeMinimum) {
    view_ = view;
    numberForm_ = ScrollNumbersWhole;
    rangeMinimum_ = rangeMinimum;
    rangeSize_ = rangeSize;
    SetUnitsPerPixel();
    SyncFromView();
}

void CSkinScrollBar::SetRangeInt(int minimum, int maximum) {
    numberForm_ = ScrollNumbersWhole;
    rangeMinimum_ = minimum;
    // The size is taken in double so that a wide minimum..maximum span cannot overflow int.
    rangeSize_ = double(maximum) - double(minimum);
    SetUnitsPerPixel();
    // The current value and extent are stored again as whole numbers, because the form may have
    // been float before this call; the extent is then capped to the range, and the value so that
    // value + extent stays at or below maximum.
    value_ = Stored(value_);
    extent_ = Stored(extent_);
    if (extent_ > rangeSize_)
        extent_ = rangeSize_;
    if (value_ > maximum - extent_)
        value_ = maximum - extent_;
    ValueToThumb();
}

// The extent is the difference taken in double; nothing here clamps start or end into the range.
void CSkinScrollBar::SetValueFloat(float start, float end) {
    value_ = Stored(start);
    extent_ = Stored(double(end) - double(start));
    ValueToThumb();
}

void CSkinScrollBar::SetValueInt(int start, int end) {
    value_ = Stored(start);
    extent_ = Stored(double(end) - double(start));
    ValueToThumb();
}

// ValueToThumb writes the whole range to any bound view and asks for a redraw.
void CSkinScrollBar::ShowAll() {
    value_ = rangeMinimum_;
    extent_ = rangeSize_;
    ValueToThumb();
}

// A vertical view reads second as the start and first as the end. The clamps run extent first, so
// the value's two bounds cannot cross: for the range 0..960 and a view of 900..1100, the extent
// stays 200 and the value drops to 760.
void CSkinScrollBar::SyncFromView() {
    if (view_ == nullptr)
        return;
    if (vertical_) {
        value_ = Stored(view_->second);
        extent_ = Stored(double(view_->first) - double(view_->second));
    } else {
        value_ = Stored(view_->startTick);
        extent_ = Stored(double(view_->endTick) - double(view_->startTick));
    }
    if (extent_ > rangeSize_)
        extent_ = rangeSize_;
    if (value_ < rangeMinimum_)
        value_ = rangeMinimum_;
    if (value_ > rangeMinimum_ + rangeSize_ - extent_)
        value_ = rangeMinimum_ + rangeSize_ - extent_;
    ValueToThumb();
    // While an end is dragged, the pointer is moved onto that end, so the next move measures from
    // where the end now is.
    if (dragState_ == ScrollDragFirstEnd || dragState_ == ScrollDragSecondEnd)
        PointerFollowsDraggedEnd();
}

// Whole numbers truncate toward zero (12.9 becomes 12); the float form only rounds to float
// precision.
double CSkinScrollBar::Stored(double number) const {
    if (numberForm_ == ScrollNumbersWhole)
        return std::trunc(number);
    return double(float(number));
}

// For example, a range of 1920 over a 192-pixel track gives 10 units per pixel; the float result
// serves both directions of conversion.
void CSkinScrollBar::SetUnitsPerPixel() {
    // A track without length maps nothing; ValueToThumb then gives the thumb the whole track.
    unitsPerPixel_ = trackLength_ > 0 ? float(rangeSize_ / double(trackLength_)) : 0.0f;
}

void CSkinScrollBar::ValueToThumb() {
    // The negated test also rejects NaN, and isfinite rejects infinity.
    if (!(unitsPerPixel_ > 0.0f) || !std::isfinite(unitsPerPixel_)) {
        // An empty range (or track) has no pixel scale: the thumb stands for all of it.
        thumbPosition_ = trackStart_;
        thumbLength_ = std::max(trackLength_, kMinThumbLength);
    } else {
        // For example, at 10 units per pixel a thumb of 10 pixels stands for 100 units. An extent
        // of 60 is then raised to 100 with a 10-pixel thumb, while 250 gives 25 pixels. A value of
        // 480 over a minimum of 0 places the thumb 48 pixels from trackStart_.
        const double minimumExtent = double(unitsPerPixel_) * kMinThumbLength;
        thumbPosition_ = TruncToInt((value_ - rangeMinimum_) / unitsPerPixel_) + trackStart_;
        if (minimumExtent < extent_) {
            thumbLength_ = TruncToInt(extent_ / unitsPerPixel_);
        } else {
            extent_ = Stored(minimumExtent);
            thumbLength_ = kMinThumbLength;
        }
    }
    // The view receives the extent after any raise to the minimum.
    WriteView();
    NotifyRedraw();
}

// This is the reverse of ValueToThumb, run after Init and mouse edits. A thumb 48 pixels in and 25
// pixels long at 10 units per pixel gives value 480 and extent 250. It ends with NotifyChanged,
// not NotifyRedraw.
void CSkinScrollBar::ThumbToValue() {
    thumbLength_ = std::max(thumbLength_, kMinThumbLength);
    value_ = Stored(double(thumbPosition_ - trackStart_) * unitsPerPixel_) + rangeMinimum_;
    extent_ = Stored(double(thumbLength_) * unitsPerPixel_);
    WriteView();
    NotifyChanged();
}

void CSkinScrollBar::WriteView() {
    if (view_ == nullptr)
        return;
    if (vertical_) {
        view_->second = float(value_);
        view_->first = float(value_ + extent_);
    } else {
        // Horizontal ticks are truncated, so start and end can each lose a fraction; the vertical
        // form keeps floats.
        view_->startTick = TruncToInt(value_);
        view_->endTick = TruncToInt(value_ + extent_);
    }
}

void CSkinScrollBar::PointerFollowsDraggedEnd() const {
    // During a drag the editor window holds the mouse capture: its client area is the one the bar lies in.
    HWND window = GetCapture();
    POINT end{0, 0};
    if (window == nullptr || !GetCursorPos(&end))
        return;
    // Both coordinates carry the thumb end only so that ClientToScreen can convert it. The pointer
    // keeps its other coordinate, and nothing moves without a capture window or a cursor position.
    const int along = dragState_ == ScrollDragFirstEnd ? thumbPosition_ : ThumbEnd();
    POINT screen{along, along};
    ClientToScreen(window, &screen);
    if (vertical_)
        end.y = screen.y;
    else
        end.x = screen.x;
    SetCursorPos(end.x, end.y);
}

// Each end zone is five pixels wide: for a thumb from 40 to 90 they are 38..42 and 87..91, the
// same bounds ZoneAt uses.
bool CSkinScrollBar::InEndZone(int p) const {
    return (p >= thumbPosition_ - 2 && p <= thumbPosition_ + 2) ||
           (p >= ThumbEnd() - 3 && p <= ThumbEnd() + 1);
}

bool CSkinScrollBar::InBody(int p) const {
    // Strictly between the end zones: 43..86 for the thumb from 40 to 90.
    return p > thumbPosition_ + 2 && p < ThumbEnd() - 3;
}

// The tests run in order along the bar, so on a short thumb an earlier zone wins. A 10-pixel thumb
// at 40 gives a first end of 38..42, a body of 43..46 and a second end of 47..51.
ScrollDragState CSkinScrollBar::ZoneAt(int p) const {
    if (p < thumbPosition_ - 2)
        return ScrollPageBack;
    if (p <= thumbPosition_ + 2)
        return ScrollDragFirstEnd;
    if (p < ThumbEnd() - 3)
        return ScrollDragBody;
    if (p <= ThumbEnd() + 1)
        return ScrollDragSecondEnd;
    return ScrollPageForward;
}

BOOL CSkinScrollBar::OnLButtonDown(UINT /*flags*/, CPoint point) {
    // A press that starts while another is in progress, or outside the control, is not taken.
    if (dragState_ != ScrollDragNone || !Contains(point))
        return FALSE;
    const int p = PositionAlong(point);
    // This is cleared on every press and set only by a body press; the double-click handler reads
    // it.
    bodyPressed_ = FALSE;
    dragState_ = ZoneAt(p);
    switch (dragState_) {
    case ScrollPageBack:
        // Paging moves the thumb by its own length, clamped at the track start, and the state is
        // cleared at once because a page lasts only for the press.
        thumbPosition_ = std::max(thumbPosition_ - thumbLength_, trackStart_);
        dragState_ = ScrollDragNone;
        ThumbToValue();
        break;
    case ScrollPageForward:
        // For example, on a track from 0 to 200, a thumb at 150 that is 40 long goes to min(190,
        // 160) = 160, so it ends at the track end.
        thumbPosition_ = std::min(thumbPosition_ + thumbLength_, TrackEnd() - thumbLength_);
        dragState_ = ScrollDragNone;
        ThumbToValue();
        break;
    case ScrollDragFirstEnd:
    case ScrollDragSecondEnd:
        ShowCursorIfOther(resizeCursor_);
        break;
    case ScrollDragBody:
        bodyPressed_ = TRUE;
        // Keeps the grabbed point under the pointer, so the thumb does not jump to the press.
        grabOffset_ = p - thumbPosition_;
        break;
    case ScrollDragNone:
        break;
    }
    return TRUE;
}

BOOL CSkinScrollBar::OnMouseMove(UINT /*flags*/, CPoint point) {
    int p = PositionAlong(point);
    switch (dragState_) {
    case ScrollDragNone:
        if (!Contains(point))
            return FALSE;
        ShowCursorIfOther(InEndZone(p) ? resizeCursor_ : arrowCursor_);
        return TRUE;
    case ScrollDragFirstEnd: {
        // The first end stops where the thumb would be shorter than the minimum; the second mirrors it.
        p = std::max(std::min(p, thumbPosition_ + ((thumbLength_ - kMinThumbLength) >> 1)), trackStart_);
        const int d = thumbPosition_ - p;
        thumbPosition_ = p;
        thumbLength_ += 2 * d;
        break;
    }
    case ScrollDragSecondEnd: {
        // The same thumb has a lower limit of 40 + 20 = 60, giving d = 10 and the same 50..60
        // thumb.
        p = std::max(std::min(p, TrackEnd()), thumbPosition_ + ((thumbLength_ + kMinThumbLength) >> 1));
        const int d = ThumbEnd() - p;
        thumbPosition_ += d;
        thumbLength_ -= 2 * d;
        break;
    }
    case ScrollDragBody:
        // The max is applied last, so a thumb longer than the track sits at the track start.
        thumbPosition_ = std::max(std::min(p - grabOffset_, TrackEnd() - thumbLength_), trackStart_);
        ThumbToValue();
        return TRUE;
    default:
        return FALSE;
    }
    // Either end: the thumb stays inside the track.
    thumbPosition_ = std::max(thumbPosition_, trackStart_);
    thumbLength_ = std::min(thumbLength_, TrackEnd() - thumbPosition_);
    ThumbToValue();
    ShowCursorIfOther(resizeCursor_);
    return TRUE;
}

BOOL CSkinScrollBar::OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {
    // Page states have already been cleared at the press, so only drags count as taken.
    const bool dragging =
        dragState_ == ScrollDragFirstEnd || dragState_ == ScrollDragBody || dragState_ == ScrollDragSecondEnd;
    dragState_ = ScrollDragNone;
    return dragging ? TRUE : FALSE;
}

// The first press of the pair already ran OnLButtonDown and set bodyPressed_. A double click that
// did not start on the body is taken but does nothing. One still on the body shows the whole
// range, and any other counts as a new press.
BOOL CSkinScrollBar::OnLButtonDblClk(UINT flags, CPoint point) {
    if (dragState_ != ScrollDragNone || !Contains(point))
        return FALSE;
    if (!bodyPressed_)
        return TRUE;
    if (InBody(PositionAlong(point))) {
        ShowAll();
        bodyPressed_ = FALSE;
        return TRUE;
    }
    const BOOL taken = OnLButtonDown(flags, point);
    bodyPressed_ = FALSE;
    return taken;
}

void CSkinScrollBar::Paint(CDrawSurface* target, const RECT* clip) {
    RECT visible;
    if (!Visible(clip, rect, visible))
        return;
    // The whole visible part of the track comes from the off image before the thumb is drawn over
    // it.
    CopyArea(offImage, target, visible);

    const RECT thumb = vertical_ ? RECT{rect.left, thumbPosition_, rect.right, ThumbEnd()}
                                 : RECT{thumbPosition_, rect.top, ThumbEnd(), rect.bottom};
    RECT shown;
    // The on image is drawn only when the thumb meets the clip; the blits below draw the whole
    // thumb.
    if (onImage == nullptr || target == nullptr || !Visible(clip, thumb, shown))
        return;
    const RECT& picture = secondRect;
    const int thumbWidth = thumb.right - thumb.left;
    const int middleWidth = picture.right - picture.left - 2 * kCapWidth;
    // A picture of exactly two caps has no middle to tile.
    if (middleWidth > 0) {
        const RECT middle{picture.left + kCapWidth, picture.top, picture.right - kCapWidth, picture.bottom};
        // For example, a 47-pixel thumb and a 30-pixel picture leave a 20-pixel middle, which
        // gives two copies and a 7-pixel rest.
        const int copies = thumbWidth / middleWidth;
        for (int i = 0; i < copies; ++i) {
            const POINT at{thumb.left + i * middleWidth, thumb.top};
            onImage->BlitSurface(*target, &at, &middle, nullptr);
        }
        if (const int rest = thumbWidth % middleWidth; rest != 0) {
            const RECT part{middle.left, middle.top, middle.left + rest, middle.bottom};
            const POINT at{thumb.left + copies * middleWidth, thumb.top};
            onImage->BlitSurface(*target, &at, &part, nullptr);
        }
    }
    // The caps go last so they cover the tiled middle at both ends: pixels 0..5 and 42..47 in that
    // example.
    const RECT leftCap{picture.left, picture.top, picture.left + kCapWidth, picture.bottom};
    const RECT rightCap{picture.right - kCapWidth, picture.top, picture.right, picture.bottom};
    const POINT leftAt{thumb.left, thumb.top};
    const POINT rightAt{thumb.right - kCapWidth, thumb.top};
    onImage->BlitSurface(*target, &leftAt, &leftCap, nullptr);
    onImage->BlitSurface(*target, &rightAt, &rightCap, nullptr);
}
