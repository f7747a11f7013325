// The common base of the editor's windowless controls: two skin images laid out in window coordinates, the
// control's rectangle (and an optional second one), three cursors and the listeners it reports to.
// Editor window thread only.
#pragma once

#include <vector>

#include "drummachine/controls/IControlListener.h"
#include "drummachine/controls/ShowCursorIfOther.h"
#include "drummachine/graphics/CDrawSurface.h"
#include "platform/framework_wnd.h"

class CSkinControl {
  public:
    CSkinControl() = default;
    virtual ~CSkinControl();
    CSkinControl(const CSkinControl&) = delete;
    CSkinControl& operator=(const CSkinControl&) = delete;

    // Keeps the images (not owned) and cursors; copies each rectangle that is given. TRUE.
    virtual BOOL Init(CDrawSurface* offImage, CDrawSurface* onImage, HCURSOR cursorNormal,
                      HCURSOR cursorHover, HCURSOR cursorPressed, const RECT* rect, const RECT* secondRect);
    // Mouse messages with the Win32 key flags and a client point; TRUE when the control took the message.
    virtual BOOL OnLButtonDblClk(UINT flags, CPoint point) = 0;
    virtual BOOL OnLButtonDown(UINT flags, CPoint point) = 0;
    virtual BOOL OnLButtonUp(UINT flags, CPoint point) = 0;
    virtual BOOL OnMouseMove(UINT flags, CPoint point) = 0;
    // Draws the part of the control inside clip; the base copies it from the on image.
    virtual void Paint(CDrawSurface* target, const RECT* clip);
    // The area the control occupies on the window (what a listener repaints).
    virtual const RECT* GetRect() const { return &rect; }

    void AddListener(IControlListener* listener);
    void NotifyRedraw();
    void NotifyChanged();

    const RECT& GetSecondRect() const { return secondRect; }

  protected:
    bool Contains(CPoint point) const { return PtInRect(&rect, point) != FALSE; }
    // The row under y of count rows, each rowHeight high, counted up from bottom; held to the rows.
    static int RowFromBottom(int bottom, int rowHeight, int count, int y);
    // clip ∩ area into visible; false when they do not meet.
    static bool Visible(const RECT* clip, const RECT& area, RECT& visible);
    // Copies area of the image to the same place of the target, every pixel.
    static void CopyArea(CDrawSurface* image, CDrawSurface* target, const RECT& area);

    CDrawSurface* onImage = nullptr;
    CDrawSurface* offImage = nullptr;
    RECT rect{-1, -1, -1, -1};
    RECT secondRect{-1, -1, -1, -1};
    HCURSOR cursorNormal = nullptr;
    HCURSOR cursorHover = nullptr;
    HCURSOR cursorPressed = nullptr;

  private:
    void Notify(int code);

    std::vector<IControlListener*> listeners_;
};
