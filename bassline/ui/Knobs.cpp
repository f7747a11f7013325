// Knob dragging, pointer placement and painting.
#include "bassline/ui/Knobs.h"

#include "bassline/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void TCustomKnob::SetPosition(int position) {
    // The upper bound is max(Min, Max), so a Max below Min pins the position at Min.
    position_ = std::clamp(position, Min, std::max(Min, Max));
    // The new position is stored even while hidden. Only the paint and OnChange wait for a visible
    // parent.
    if (ParentVisible && ParentVisible()) {
        Paint();
        if (OnChange)
            OnChange();
    }
}

int TCustomKnob::GetPosition() const {
    return RoundToInt(position_);
}

void TCustomKnob::PositionToVector(int position, double& dx, double& dy) const {
    // A knob without a range keeps its pointer at the start angle.
    double angle = MinDeg;
    if (Max != Min)
        angle = MinDeg + (MaxDeg - MinDeg) * (position - Min) / static_cast<double>(Max - Min);
    angle = std::clamp(angle, std::min(MinDeg, MaxDeg), std::max(MinDeg, MaxDeg));
    // Adding 90 degrees makes angle 0 give (0, 1), which points down on a screen whose y grows
    // downward.
    const double radians = (angle + 90.0) * std::numbers::pi / 180.0;
    dx = std::cos(radians);
    dy = std::sin(radians);
}

void TCustomKnob::MouseMove(ShiftState shift, int x, int y) {
    // Any other state ends the drag, including left held together with a modifier.
    if (shift != ssLeft) {
        dragging_ = false;
        return;
    }
    double offset = 0;
    // The first move of a drag only records the point, so the value does not jump.
    if (dragging_)
        offset = (x - lastX_) + (lastY_ - y);
    dragging_ = true;
    lastX_ = x;
    lastY_ = y;
    // With range 0..100, a move 10 pixels right adds 10 * 100 * 0.007 = 7.
    Moved(position_ + offset * (Max - Min) * 0.007);
}

void TCustomKnob::Moved(double position) {
    // The position stays a double, so moves of a fraction of a step add up.
    position_ = std::clamp(position, static_cast<double>(Min), static_cast<double>(std::max(Min, Max)));
    Paint();
    if (OnChange)
        OnChange();
}

void TSimpleKnob::SetBackground(const TBitmapCanvas& background) {
    background_.Assign(background);
    buffer_.SetSize(background_.Width(), background_.Height());
    Paint();
}

void TSimpleKnob::SetBitmap(const TBitmapCanvas& pointer) {
    pointer_.Assign(pointer);
    alphaPointer_.reset();
    if (!pointer_.Empty())
        alphaPointer_ = talphabitmap::CreateFromBitmap(pointer_, GetPixel(pointer_.DC(), 0, 0), 16, 0);
    Paint();
}

void TSimpleKnob::Paint() {
    if (!background_.Empty())
        background_.DrawTo(buffer_.DC(), 0, 0);
    // Without a pointer or a buffer, only the background is drawn. The face stays as it was and
    // Painted is not called.
    if (alphaPointer_ == nullptr || buffer_.Empty())
        return;
    double dx = 0, dy = 0;
    PositionToVector(GetPosition(), dx, dy);
    // Centres the pointer. The radius of its circle is that centred offset minus kInset: a 40-wide
    // knob with an 8-wide pointer gives cx 16 and rx 6.
    const int cx = (bounds_.width - alphaPointer_->Width()) / 2;
    const int cy = (bounds_.height - alphaPointer_->Height()) / 2;
    const int rx = cx - kInset, ry = cy - kInset;
    alphaPointer_->Draw(buffer_.DC(), cx + RoundToInt(rx * dx), cy + RoundToInt(ry * dy));
    face_.Assign(buffer_);
    if (Painted)
        Painted(*this);
}
