// The skinned slider: value and thumb position mapped onto each other along the track, drag and page.
// Editor window thread only.
#include "drummachine/controls/CSkinSlider.h"

#include <algorithm>
#include <cmath>

#include "drummachine/graphics/TruncToInt.h"

// The room the thumb's leading edge has along the track, negative when the thumb is longer than
// the track. E.g. a 100-pixel track with a 20-pixel thumb gives 80.
int CSkinSlider::Travel() const {
    return horizontal ? (rect.right - rect.left) - ThumbWidth() : (rect.bottom - rect.top) - ThumbHeight();
}

void CSkinSlider::PlaceThumb(int leading) {
    // A thumb longer than the track stays at the track's start.
    const int start = TrackStart();
    // E.g. start 10 and travel 80: a leading edge of 200 becomes 90, and one of 0 becomes 10. With
    // negative travel the max wins and the thumb stays at start.
    const int placed = std::max(start, std::min(start + Travel(), leading));
    if (horizontal)
        thumbX = placed;
    else
        thumbY = placed;
}

// E.g. range 0 to 10, value 5 and travel 80 give an offset of TruncToInt(40.0). A vertical slider
// counts the offset up from the track's bottom so the minimum sits there, and the cross axis is
// centred.
void CSkinSlider::ThumbFromValue() {
    // The thumb is clamped to the track, so the offset may be clamped before it becomes an integer.
    const int travel = std::max(Travel(), 0);
    const double span = double(maximum) - double(minimum);
    // An empty or inverted range places the thumb at offset 0 instead of dividing by the span.
    const int exact = span > 0.0 ? TruncToInt(travel * (double(value) - minimum) / span) : 0;
    const int offset = std::clamp(exact, 0, travel);
    if (horizontal) {
        PlaceThumb(rect.left + offset);
        thumbY = rect.top + ((rect.bottom - rect.top) - ThumbHeight()) / 2;
    } else {
        thumbX = rect.left + ((rect.right - rect.left) - ThumbWidth()) / 2;
        PlaceThumb(rect.top + Travel() - offset);
    }
}

// The inverse of ThumbFromValue: a horizontal thumb 40 pixels in, with travel 80 and range 0 to
// 10, gives 5. Vertically, the offset from the top is subtracted from the maximum, so the top of
// the track is the maximum.
void CSkinSlider::ValueFromThumb() {
    const int travel = Travel();
    if (travel <= 0) {
        // No room to move: the thumb can only stand at the minimum (and a division by 0 would follow).
        value = minimum;
        return;
    }
    const double span = double(maximum) - double(minimum);
    const double computed = horizontal
                                ? double(TruncToInt(double(thumbX - rect.left) * span / travel + minimum))
                                : double(maximum) - TruncToInt(double(thumbY - rect.top) * span / travel);
    value = int(std::clamp(computed, double(minimum), double(maximum)));
}

// The value may now lie outside the new range; ThumbFromValue still keeps the thumb on the track.
void CSkinSlider::SetRange(int minimumIn, int maximumIn) {
    minimum = minimumIn;
    maximum = maximumIn;
    ThumbFromValue();
    NotifyRedraw();
}

BOOL CSkinSlider::SetValue(int valueIn) {
    if (valueIn < minimum || valueIn > maximum)
        return FALSE;
    if (valueIn == value)
        return TRUE;
    value = valueIn;
    ThumbFromValue();
    NotifyRedraw();
    return TRUE;
}

void CSkinSlider::Paint(CDrawSurface* target, const RECT* clip) {
    RECT visible;
    if (!Visible(clip, rect, visible))
        return;
    CopyArea(offImage, target, visible);
    // The thumb is drawn in full from the on image's second rectangle at the thumb position, not
    // limited to clip. An empty second rectangle draws no thumb.
    if (onImage != nullptr && target != nullptr && !IsRectEmpty(&secondRect)) {
        const POINT at{thumbX, thumbY};
        onImage->BlitSurface(*target, &at, &secondRect, nullptr);
    }
}

BOOL CSkinSlider::OnLButtonDown(UINT flags, CPoint point) {
    if (!Contains(point))
        return FALSE;
    if (flags & MK_LBUTTON) {
        const RECT thumb{thumbX, thumbY, thumbX + ThumbWidth(), thumbY + ThumbHeight()};
        const int pointer = horizontal ? point.x : point.y;
        const int leading = horizontal ? thumbX : thumbY;
        // A press beside the thumb pages it one thumb length toward the pointer and reports a
        // change at once. A press on the thumb starts a drag and records where in the thumb it was
        // grabbed.
        if (!PtInRect(&thumb, point)) {
            const int length = horizontal ? ThumbWidth() : ThumbHeight();
            PlaceThumb(pointer >= leading ? leading + length : leading - length);
            dragging = FALSE;
            ValueFromThumb();
            NotifyChanged();
        } else {
            dragging = TRUE;
            grabOffset = pointer - leading;
            NotifyRedraw();
        }
    }
    ShowCursorIfOther(dragging ? cursorPressed : cursorHover);
    return TRUE;
}

BOOL CSkinSlider::OnMouseMove(UINT, CPoint point) {
    if (!dragging) {
        if (Contains(point))
            ShowCursorIfOther(cursorHover);
        return FALSE;
    }
    // Subtracting grabOffset keeps the grabbed point under the pointer, so the thumb does not jump
    // to the pointer's position.
    PlaceThumb((horizontal ? point.x : point.y) - grabOffset);
    ShowCursorIfOther(cursorPressed);
    ValueFromThumb();
    NotifyChanged();
    return TRUE;
}

BOOL CSkinSlider::OnLButtonUp(UINT, CPoint point) {
    if (!dragging)
        return FALSE;
    // The release position is applied once more before the drag ends and grabOffset is cleared.
    PlaceThumb((horizontal ? point.x : point.y) - grabOffset);
    ValueFromThumb();
    ShowCursorIfOther(Contains(point) ? cursorHover : cursorNormal);
    dragging = FALSE;
    grabOffset = 0;
    NotifyChanged();
    return TRUE;
}
