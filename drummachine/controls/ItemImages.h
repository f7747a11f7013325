// The item images of the editor's lists: a piece of a skin image with the item's text drawn over it in
// white, in the lists' bold font. Editor window thread only.
#pragma once

#include <string>

#include "drummachine/graphics/CDrawSurface.h"

// The lists' font, alive while their images are prepared. clipPrecision tells the two lists apart.
class ItemFont {
  public:
    explicit ItemFont(BYTE clipPrecision);
    CFont& Font() { return font_; }
    // The distance from an image's bottom to the text's baseline for an image of that height.
    int BaselineMargin(int imageHeight) const;

  private:
    CFont font_;
    int height_ = 0; // 0 when the font could not be asked for its height
};

// image := a width x height picture of the model's kind holding source's pixels from (from.x, from.y).
// FALSE when the image could not be made (it then stays empty and draws nothing).
bool MakeItemImage(CDrawSurface& image, CDrawSurface& model, CDrawSurface& source, POINT from, int width,
                   int height);

// Draws text at x and the baseline, clipped to the image. With fitWidth >= 0 the text is first shortened
// from its end until it is no wider than fitWidth.
void DrawItemText(CDrawSurface& image, ItemFont& font, const std::string& text, int x, int baseline,
                  int fitWidth = -1);
