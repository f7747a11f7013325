// Image buttons: the image shown follows the mouse and the enabled state.
#include "bassline/ui/ImageButton.h"

// The picture starts at the bounds' size. With no list, the first SetImageIndex records
// StandardIndex and shows nothing, because imageIndex_ starts at -2.
TImageButton::TImageButton(int left, int top, int width, int height)
    : bounds_{left, top, width, height}, picture_(width, height) {
    SetImageIndex(StandardIndex);
}

void TImageButton::SetImages(const TImageList* images) {
    // Handing over the same list again changes nothing.
    if (images == images_)
        return;
    images_ = images;
    if (images != nullptr) {
        // The button takes the list's image size.
        bounds_.width = images->Width();
        bounds_.height = images->Height();
        picture_.SetSize(bounds_.width, bounds_.height);
    }
    // While enabled, -1 clears the shown picture. The next index then differs and is drawn from
    // the new list.
    SetImageIndex(-1);
}

void TImageButton::SetImageIndex(int index) {
    // While disabled, every request shows DisabledIndex.
    if (!enabled_)
        index = DisabledIndex;
    // Asking for the same index again skips both the redraw and Repaint.
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    hasPicture_ = images_ != nullptr && index != -1 && index < images_->Count() && index >= 0;
    if (hasPicture_)
        images_->Draw(picture_.DC(), 0, 0, index);
    // Repaint also runs when the picture was cleared, so the form can show its background.
    if (Repaint)
        Repaint(*this);
}

void TImageButton::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    SetImageIndex(enabled ? StandardIndex : DisabledIndex);
}

void TImageButton::MouseDown(TMouseButton button, ShiftState shift, int x, int y) {
    // Only a left press arms the click. A press with any other button disarms it.
    pressed_ = button == TMouseButton::mbLeft;
    if (OnMouseDown)
        OnMouseDown(button, shift, x, y);
    else
        MouseDownEvent();
}

void TImageButton::MouseMove(ShiftState shift, int x, int y) {
    if (OnMouseMove)
        OnMouseMove(shift, x, y);
}

void TImageButton::MouseUp(TMouseButton button, ShiftState shift, int x, int y) {
    // A left press released over the button clicks it; the click comes before the release handling.
    const bool click = pressed_ && button == TMouseButton::mbLeft && x >= 0 && y >= 0 && x < bounds_.width &&
                       y < bounds_.height;
    // The press is disarmed before OnClick runs.
    pressed_ = false;
    if (click && enabled_ && OnClick)
        OnClick();
    // The hover test excludes column and row 0, which the click test includes. A release at x 0
    // can click and still show StandardIndex.
    if (x > 0 && x < bounds_.width && y > 0 && y < bounds_.height)
        SetImageIndex(MouseOverIndex);
    else
        SetImageIndex(StandardIndex);
    if (OnMouseUp)
        OnMouseUp(button, shift, x, y);
}

void TImageButton::MouseEnter() {
    SetImageIndex(MouseOverIndex);
}

void TImageButton::MouseLeave() {
    SetImageIndex(StandardIndex);
    if (OnMouseLeave)
        OnMouseLeave();
}

void TImageButton::PaintTo(HDC target) const {
    if (hasPicture_)
        picture_.DrawTo(target, bounds_.left, bounds_.top);
}
