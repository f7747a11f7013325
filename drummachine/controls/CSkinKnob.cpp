// The skinned knob: value and angle mapped onto each other over a 300-degree sweep in single-precision
// arithmetic, 2 degrees of turn per pixel dragged. Editor window thread only.
#include "drummachine/controls/CSkinKnob.h"

#include <algorithm>
#include <cmath>

#include "drummachine/graphics/TruncToInt.h"

namespace {

// Reciprocals used in place of dividing by 300, 360 and 180 in the angle arithmetic below.
constexpr float kOneOver300 = 0.0033333334f;
constexpr float kOneOver360 = 0.0027777778f;
constexpr float kOneOver180 = 0.0055555557f;
// One degree in the knob's own turn units, which is how far each click on the knob nudges the
// angle.
constexpr float kOneDegree = kKnobFullTurn * kOneOver360;
constexpr float kPointerLength = 6.0f;
constexpr COLORREF kPointerAtDefault = RGB(170, 170, 170);
constexpr COLORREF kPointerElsewhere = RGB(100, 100, 100);

// Wraps an angle into 0 to kKnobFullTurn by whole turns; e.g. -0.1 becomes about 6.1832.
float NormalizeAngle(float angle) {
    while (angle < 0.0f)
        angle += kKnobFullTurn;
    while (angle > kKnobFullTurn)
        angle -= kKnobFullTurn;
    return angle;
}

float ClampToSweep(float angle) {
    return std::clamp(angle, kKnobMinAngle, kKnobMaxAngle);
}

} // namespace

// Maps the range onto 30 to 330 degrees, then converts to turn units. E.g. range 0 to 1 with value
// 0.5 gives 180 degrees, about 3.1416, pointing up; value 0 gives kKnobMinAngle. A value outside
// the range is wrapped by whole turns before being held to the sweep.
void CSkinKnob::AngleFromValue() {
    const float degrees = (value - minimum) * 300.0f / (maximum - minimum) + 30.0f;
    angle = ClampToSweep(NormalizeAngle(degrees * kKnobFullTurn * kOneOver360));
}

// The inverse of AngleFromValue, held to the range: kKnobMinAngle gives 30 - 30 = 0 degrees and so
// the minimum.
void CSkinKnob::ValueFromAngle() {
    const float computed =
        (angle * (360.0f / kKnobFullTurn) - 30.0f) * (maximum - minimum) * kOneOver300 + minimum;
    value = std::clamp(computed, minimum, maximum);
}

// AngleFromValue divides by maximum - minimum, so the two must differ.
void CSkinKnob::SetRange(float minimumIn, float maximumIn, float defaultIn) {
    minimum = minimumIn;
    maximum = maximumIn;
    defaultValue = defaultIn;
    AngleFromValue();
    NotifyRedraw();
}

BOOL CSkinKnob::SetValue(float valueIn) {
    if (valueIn < minimum || valueIn > maximum)
        return FALSE;
    // An equal value returns TRUE without a redraw notification.
    if (valueIn == value)
        return TRUE;
    value = valueIn;
    AngleFromValue();
    NotifyRedraw();
    return TRUE;
}

void CSkinKnob::Paint(CDrawSurface* target, const RECT* clip) {
    RECT visible;
    if (!Visible(clip, rect, visible) || target == nullptr)
        return;
    CopyArea(offImage, target, visible);
    // The pointer runs kPointerLength pixels from the rectangle's centre. Angle 0 points down, and
    // growing angles turn it through the left to straight up at about 3.1416.
    const int cx = rect.left + (rect.right - rect.left) / 2;
    const int cy = rect.top + (rect.bottom - rect.top) / 2;
    const int endX = TruncToInt(float(cx) - std::sin(angle) * kPointerLength);
    const int endY = TruncToInt(std::cos(angle) * kPointerLength + float(cy));
    CDC* dc = target->GetDC();
    if (dc == nullptr)
        return;
    // The lighter pointer is drawn only when the value exactly equals the default.
    CPen pen(PS_SOLID, 2, value == defaultValue ? kPointerAtDefault : kPointerElsewhere);
    if (pen.GetSafeHandle() != nullptr) {
        CPen* previous = dc->SelectObject(&pen);
        if (previous != nullptr) {
            dc->MoveTo(cx, cy);
            dc->LineTo(endX, endY);
            dc->SelectObject(previous);
        }
    }
    target->ReleaseDC(dc);
}

BOOL CSkinKnob::OnLButtonDown(UINT flags, CPoint point) {
    if (!Contains(point))
        return FALSE;
    if (flags & MK_LBUTTON) {
        lastX = point.x;
        lastY = point.y;
        // A press right of centre nudges the angle one degree clockwise, and any other press
        // nudges it one degree back.
        const bool rightHalf = point.x > rect.left + (rect.right - rect.left) / 2;
        // The value follows at the next drag step or at the release.
        angle = ClampToSweep(NormalizeAngle(angle + (rightHalf ? kOneDegree : -kOneDegree)));
        dragging = TRUE;
        NotifyRedraw();
    }
    ShowCursorIfOther(dragging ? cursorPressed : cursorHover);
    return TRUE;
}

// Each pixel moved turns the knob kKnobFullTurn/180, which is 2 degrees. E.g. 10 pixels up and 5
// left give +20 - 10 = 10 degrees clockwise. The angle is only clamped here, not wrapped, and the
// value follows every step.
BOOL CSkinKnob::OnMouseMove(UINT, CPoint point) {
    if (!dragging) {
        if (Contains(point))
            ShowCursorIfOther(cursorHover);
        return FALSE;
    }
    // Up or to the right turns clockwise; the sweep's ends stop the turn.
    angle = ClampToSweep(angle - float(point.y - lastY) * kKnobFullTurn * kOneOver180 +
                         float(point.x - lastX) * kKnobFullTurn * kOneOver180);
    lastX = point.x;
    lastY = point.y;
    ShowCursorIfOther(cursorPressed);
    ValueFromAngle();
    NotifyChanged();
    return TRUE;
}

// Settles the value from the angle, which matters when a press nudged the angle and no move
// followed.
BOOL CSkinKnob::OnLButtonUp(UINT, CPoint point) {
    if (!dragging)
        return FALSE;
    ValueFromAngle();
    ShowCursorIfOther(Contains(point) ? cursorHover : cursorNormal);
    dragging = FALSE;
    NotifyChanged();
    return TRUE;
}

BOOL CSkinKnob::OnLButtonDblClk(UINT, CPoint point) {
    if (!Contains(point))
        return FALSE;
    // A change is reported after the reset in every case inside the knob; the result returned is
    // SetValue's.
    const BOOL set = SetValue(defaultValue);
    NotifyChanged();
    return set;
}
