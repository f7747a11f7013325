// talphabitmap: a TQBitmap with an alpha mask made from a key colour, with soft edges, drawn blended over
// whatever lies on a canvas (the knob pointers). Used on the editor's thread.
#pragma once

#include "bassline/ui/QBitmap.h"

#include <memory>

class talphabitmap : public TQBitmap {
  public:
    talphabitmap() = default;
    talphabitmap(int width, int height) : TQBitmap(width, height) {}
    // The key colour is a canvas colour (red in the low byte); pixels within the tolerance of it are
    // transparent, and the mask is blurred that many times.
    static std::unique_ptr<talphabitmap> CreateFromBitmap(const TBitmapCanvas& picture, COLORREF keyColour,
                                                          int tolerance, int blurPasses);

    void BuildMask();
    void Draw(HDC canvas, int x, int y) { DrawBlended(canvas, x, y, 255); }
    // out = (image * a + backdrop * (256 - a)) div 256 per channel, a from the mask scaled by the opacity.
    void DrawBlended(HDC canvas, int x, int y, int opacity);

    const TQBitmap& Mask() const { return mask_; }
    bool softEdge = true;

  private:
    TQBitmap mask_;
    TQBitmap backdrop_;
    std::uint32_t keyColour_ = 0; // as a pixel value (red in the high byte)
    int tolerance_ = 0;
    int blurPasses_ = 0;
};
