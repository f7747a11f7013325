// Alpha masks from a key colour and blended drawing.
#include "bassline/ui/AlphaBitmap.h"

#include "bassline/ui/ColourFilter.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Mask value of a pixel that is fully kept; the blend reads one byte of it, 0xFF.
constexpr std::uint32_t kOpaque = 0xFFFFFF;
// Mask value of an opaque pixel on the mask's border: 0x88 gives partial cover even before any
// blur.
constexpr std::uint32_t kEdge = 0x888888;

// Canvas colours keep red in the low byte, pixel values in the high byte.
std::uint32_t ColourToPixel(COLORREF colour) {
    // Red moves from the low byte of a COLORREF to bits 16 to 23 and blue down to the low byte, so
    // a pure red COLORREF of 0x0000FF becomes 0xFF0000.
    return (std::uint32_t{GetRValue(colour)} << 16) | (std::uint32_t{GetGValue(colour)} << 8) |
           GetBValue(colour);
}

int ByteDistance(std::uint32_t a, std::uint32_t b, int shift) {
    return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
}

} // namespace

std::unique_ptr<talphabitmap> talphabitmap::CreateFromBitmap(const TBitmapCanvas& picture, COLORREF keyColour,
                                                             int tolerance, int blurPasses) {
    auto bitmap = std::make_unique<talphabitmap>();
    bitmap->LoadFromBitmap(picture);
    bitmap->keyColour_ = ColourToPixel(keyColour);
    bitmap->tolerance_ = tolerance;
    bitmap->blurPasses_ = blurPasses;
    bitmap->BuildMask();
    return bitmap;
}

void talphabitmap::BuildMask() {
    const int width = Width(), height = Height();
    mask_.LoadFromBitmap(TBitmapCanvas(width, height));
    mask_.Clear();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = GetPixel(x, y);
            // With a tolerance, a pixel is opaque when its three channel distances from the key
            // add up to more than three times it: tolerance 10, key 0, pixel 0x0A0A0B gives 31 >
            // 30, opaque. At tolerance 0 only an exact match is transparent.
            const bool opaque = tolerance_ > 0 ? ByteDistance(pixel, keyColour_, 16) +
                                                         ByteDistance(pixel, keyColour_, 8) +
                                                         ByteDistance(pixel, keyColour_, 0) >
                                                     3 * tolerance_
                                               : pixel != keyColour_;
            if (opaque)
                mask_.SetPixel(x, y, kOpaque);
        }
    if (softEdge) {
        TQBitmap copy(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                copy.SetPixel(x, y, mask_.GetPixel(x, y));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (copy.GetPixel(x, y) == 0)
                    continue;
                // An opaque pixel with a transparent neighbour above, left, below or right turns
                // grey; diagonal neighbours do not count.
                if (copy.GetPixel(x, y - 1) == 0 || copy.GetPixel(x - 1, y) == 0 ||
                    copy.GetPixel(x, y + 1) == 0 || copy.GetPixel(x + 1, y) == 0)
                    mask_.SetPixel(x, y, kEdge);
            }
    }
    if (blurPasses_ > 0) {
        TBitmapCanvas blurred(width, height);
        // Each pass blurs the previous pass's result, since the mask is reloaded from the blurred
        // canvas before the next pass.
        for (int pass = 0; pass < blurPasses_; ++pass) {
            BlurBitmap(mask_, blurred.DC(), 255);
            mask_.LoadFromBitmap(blurred);
        }
    }
}

void talphabitmap::DrawBlended(HDC canvas, int x, int y, int opacity) {
    const int width = Width(), height = Height();
    backdrop_.LoadFromDC(canvas, x, y, width, height);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* image = Row(row);
        const std::uint8_t* mask = mask_.Row(row);
        std::uint8_t* back = backdrop_.Row(row);
        for (int column = 0; column < width; ++column) {
            // Cover comes from the first byte of the mask's pixel, scaled by the opacity: 255 at
            // opacity 128 gives 128.
            int a = mask[3 * column];
            if (opacity != 255)
                a = a * opacity / 255;
            for (int c = 0; c < 3; ++c) {
                // The weights add up to 256, so a full cover of 255 still lets 1/256 of the
                // backdrop through: image 200 over backdrop 100 gives 51100 / 256 = 199.
                int out = (image[3 * column + c] * a + back[3 * column + c] * (256 - a)) / 256;
                if (opacity != 255)
                    out = std::clamp(out, 0, 255);
                back[3 * column + c] = static_cast<std::uint8_t>(out);
            }
        }
    }
    // The blend is painted back to the same place on the canvas it was read from.
    backdrop_.PaintTo(canvas, x, y);
}
