// The bassline editor's rotary knobs: TCustomKnob (integer range, a position dragged with the mouse, an angle
// range for drawing) and TSimpleKnob, a pointer picture travelling on a circle over a background, blended in
// with soft edges. The form hands them their mouse moves. Used on the editor's thread.
#pragma once

#include "bassline/ui/AlphaBitmap.h"
#include "bassline/ui/ControlBase.h"

#include <functional>
#include <memory>
#include <string>

class TCustomKnob {
  public:
    TCustomKnob(int left, int top, int width, int height) : bounds_{left, top, width, height} {}
    virtual ~TCustomKnob() = default;

    // Clamped to Min..Max; repaints and reports the change only while the parent is visible.
    void SetPosition(int position);
    // The position rounded to the nearest integer, halves to even.
    int GetPosition() const;
    double ExactPosition() const { return position_; }
    // Unit vector of the pointer at a position: angle 0 points down, angles turn clockwise.
    void PositionToVector(int position, double& dx, double& dy) const;
    // Dragging with exactly the left button: right and up raise the value by 0.007 of the range per pixel.
    void MouseMove(ShiftState shift, int x, int y);
    virtual void Paint() {}

    const TControlBounds& Bounds() const { return bounds_; }

    int Max = 100;
    int Min = 0;
    double MaxDeg = 330;
    double MinDeg = 20;
    int Tag = 0;
    std::string Hint;
    std::function<void()> OnChange;
    std::function<void()> OnDblClick;
    // Whether the knob's parent is shown; a knob without one never paints or reports by itself.
    std::function<bool()> ParentVisible;

  protected:
    TControlBounds bounds_;

  private:
    void Moved(double position);

    double position_ = 0;
    bool dragging_ = false;
    int lastX_ = 0, lastY_ = 0;
};

class TSimpleKnob : public TCustomKnob {
  public:
    TSimpleKnob(int left, int top, int width, int height) : TCustomKnob(left, top, width, height) {}

    // What lies behind the knob.
    void SetBackground(const TBitmapCanvas& background);
    // The pointer picture; its top-left pixel is the colour that is see-through.
    void SetBitmap(const TBitmapCanvas& pointer);
    void Paint() override;
    // The knob's face as last painted (empty until the first paint that had a pointer to draw).
    const TBitmapCanvas& Face() const { return face_; }
    // Called after each paint that drew the face, so the form can show it.
    std::function<void(const TSimpleKnob&)> Painted;

  private:
    static constexpr int kInset = 10;
    TBitmapCanvas background_;
    TBitmapCanvas buffer_;
    TBitmapCanvas pointer_;
    TBitmapCanvas face_;
    std::unique_ptr<talphabitmap> alphaPointer_;
};
