// Bitmap-with-canvas pairs of the bassline editor.
#include "bassline/ui/BitmapCanvas.h"

#include "bassline/ui/Drawing.h"

BITMAPINFO TopDownDibHeader(int width, int height, int bitsPerPixel) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 is the top line.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

void TBitmapCanvas::Release() {
    if (dc_ != nullptr) {
        // The DC's original object is put back before deletion, so the DIB is no longer selected
        // when DeleteObject frees it.
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    if (bitmap_ != nullptr)
        DeleteObject(bitmap_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    previous_ = nullptr;
    width_ = height_ = 0;
}

void TBitmapCanvas::SetSize(int width, int height) {
    // The old bitmap goes first, so a size below 1 or a failed CreateDIBSection leaves the picture
    // empty, with width and height 0.
    Release();
    if (width < 1 || height < 1)
        return;
    const BITMAPINFO info = TopDownDibHeader(width, height, 32);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap_ == nullptr)
        return;
    // A memory DC compatible with the screen, which holds the DIB until Release.
    dc_ = CreateCompatibleDC(nullptr);
    previous_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
}

void TBitmapCanvas::Assign(const TBitmapCanvas& source) {
    // Without this check, SetSize would release the picture's own bitmap before copying from it.
    if (&source == this)
        return;
    SetSize(source.Width(), source.Height());
    if (!Empty())
        BitBlt(dc_, 0, 0, width_, height_, source.DC(), 0, 0, SRCCOPY);
}

void TBitmapCanvas::CopyFrom(HDC source, int x, int y, int width, int height) {
    // The bitmap is kept when the size is unchanged, and its old pixels are then overwritten by
    // the copy.
    if (width != width_ || height != height_)
        SetSize(width, height);
    if (!Empty())
        BitBlt(dc_, 0, 0, width_, height_, source, x, y, SRCCOPY);
}

void TBitmapCanvas::DrawTo(HDC target, int x, int y) const {
    if (!Empty())
        BitBlt(target, x, y, width_, height_, dc_, 0, 0, SRCCOPY);
}

void TBitmapCanvas::Fill(COLORREF colour) {
    if (Empty())
        return;
    FillBox(dc_, RECT{0, 0, width_, height_}, colour);
}
