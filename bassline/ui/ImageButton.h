// TImageButton: a picture control showing one image of an image list per state (standard, mouse over, mouse
// down, disabled). The form hands it its mouse events in control coordinates. Used on the editor's thread.
#pragma once

#include "bassline/ui/ControlBase.h"
#include "bassline/ui/ImageList.h"

#include <functional>

class TImageButton {
  public:
    using NotifyEvent = std::function<void()>;
    using MouseEvent = std::function<void(TMouseButton, ShiftState, int x, int y)>;
    using MouseMoveEvent = std::function<void(ShiftState, int x, int y)>;

    TImageButton(int left, int top, int width, int height);

    void SetImages(const TImageList* images);
    // Shows an image (the disabled one while disabled); -1 or an index beyond the list clears the picture.
    void SetImageIndex(int index);
    int ImageIndex() const { return imageIndex_; }
    // The picture shown, or nullptr while it is clear (a clear button lets the form's background show).
    const TBitmapCanvas* Picture() const { return hasPicture_ ? &picture_ : nullptr; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    // Mouse events from the form, in control coordinates.
    void MouseDown(TMouseButton button, ShiftState shift, int x, int y);
    void MouseMove(ShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, ShiftState shift, int x, int y);
    void MouseEnter();
    void MouseLeave();
    // Draws the picture at the button's place, when it has one.
    void PaintTo(HDC target) const;

    const TControlBounds& Bounds() const { return bounds_; }

    int StandardIndex = 0;
    int MouseOverIndex = 0;
    int MouseDownIndex = 0;
    int DisabledIndex = 0;
    // Replaces the button's own press handling (the image switch to MouseDownIndex) when assigned.
    MouseEvent OnMouseDown;
    MouseMoveEvent OnMouseMove;
    MouseEvent OnMouseUp;
    NotifyEvent OnClick;
    NotifyEvent OnMouseLeave;
    // Asks the form to show the button's new picture at once.
    std::function<void(const TImageButton&)> Repaint;

  private:
    void MouseDownEvent() { SetImageIndex(MouseDownIndex); }

    TControlBounds bounds_;
    TBitmapCanvas picture_;
    const TImageList* images_ = nullptr;
    int imageIndex_ = -2; // never an index, so that the first SetImageIndex draws
    bool hasPicture_ = false;
    bool enabled_ = true;
    bool pressed_ = false; // a press on the button makes the release a click
};
