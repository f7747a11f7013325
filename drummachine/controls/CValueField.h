// A number display in seven-segment digits that the field draws for itself when it is set up, with the
// mapping between the number shown and the value of the control beside it. Takes no mouse input.
// Editor window thread only.
#pragma once

#include "drummachine/controls/CSkinControl.h"

class CValueField : public CSkinControl {
  public:
    // The base set-up, then the digit images, sized from the rectangle's height.
    BOOL Init(CDrawSurface* offImage, CDrawSurface* onImage, HCURSOR cursorNormal, HCURSOR cursorHover,
              HCURSOR cursorPressed, const RECT* rect, const RECT* secondRect) override;
    BOOL OnLButtonDblClk(UINT, CPoint) override { return FALSE; }
    BOOL OnLButtonDown(UINT, CPoint) override { return FALSE; }
    BOOL OnLButtonUp(UINT, CPoint) override { return FALSE; }
    BOOL OnMouseMove(UINT, CPoint) override { return FALSE; }
    // The number right-aligned on digit-wide columns, over whatever the target holds (no background).
    void Paint(CDrawSurface* target, const RECT* clip) override;

    int DisplayFromValue(float value) const;
    // Shows the number of a value and asks for a redraw.
    void ShowValue(float value);
    double ValueFromDisplay(int display) const;

    // Index of the minus sign among the digit images.
    static constexpr int kMinusImage = 10;
    CDrawSurface& DigitImage(int index) { return digitImages[index]; }

    // Written directly by the window.
    COLORREF segmentColour = RGB(255, 255, 255);
    int displayed = 0;
    int displayMin = 0;
    int displayMax = 100;
    float valueMin = 0.0f;
    float valueMax = 1.0f;

  private:
    void BuildDigitImages();

    CDrawSurface digitImages[11]; // 0 to 9 and the minus sign; black is their colour key
};
