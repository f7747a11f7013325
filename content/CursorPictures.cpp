// The cursor drawings and their resource bytes.
#include "content/CursorPictures.h"

#include "content/SkinBmp.h"
#include "content/SkinPalette.h"

#include <utility>

namespace content {
namespace {

using namespace palette;

void Crosshair(SkinImage& image, Rgb outline, Rgb body) {
    image.Line(15.5, 2.0, 15.5, 29.0, 3.0, outline);
    image.Line(2.0, 15.5, 29.0, 15.5, 3.0, outline);
    image.Line(15.5, 2.5, 15.5, 28.5, 1.0, body);
    image.Line(2.5, 15.5, 28.5, 15.5, 1.0, body);
}

void PointingHand(SkinImage& image, Rgb outline, Rgb body) {
    for (int pass = 0; pass < 2; ++pass) {
        const double grow = pass == 0 ? 2.0 : 0.0;
        const Rgb colour = pass == 0 ? outline : body;
        image.Line(11.0, 3.5, 11.0, 16.0, 4.5 + grow, colour);
        image.Line(15.0, 19.0, 17.0, 24.0, 11.0 + grow, colour);
        for (double x : {15.0, 18.5, 21.5})
            image.FillDisc(x, 15.0, 2.3 + grow / 2.0, colour);
    }
}

// Same two-pass rim as the pointing hand: the palm as a thick short line, four knuckle discs and a
// thumb.
void GrabbingHand(SkinImage& image, Rgb outline, Rgb body) {
    for (int pass = 0; pass < 2; ++pass) {
        const double grow = pass == 0 ? 2.0 : 0.0;
        const Rgb colour = pass == 0 ? outline : body;
        image.Line(15.5, 17.0, 15.5, 22.0, 12.0 + grow, colour);
        for (double x : {10.5, 14.0, 17.5, 21.0})
            image.FillDisc(x, 12.0, 2.5 + grow / 2.0, colour);
        image.Line(8.0, 19.0, 6.0, 15.5, 3.5 + grow, colour);
    }
}

// Outline first (shaft 7.5 wide, tip triangle), then a narrower body over it; the small disc last
// puts the outline colour back on the very point.
void Pencil(SkinImage& image, Rgb outline, Rgb body) {
    image.Line(7.0, 24.0, 26.0, 5.0, 7.5, outline);
    image.FillTriangle(2.0, 29.0, 4.0, 21.0, 10.0, 27.0, outline);
    image.Line(7.0, 24.0, 26.0, 5.0, 5.0, body);
    image.FillTriangle(3.5, 27.5, 5.0, 22.5, 8.5, 26.0, body);
    image.FillDisc(3.5, 28.5, 1.3, outline);
}

// The body triangle and tail are set inside the outline shapes, so a border of outline colour
// stays around them.
void Arrow(SkinImage& image, Rgb outline, Rgb body) {
    image.FillTriangle(0.0, 0.0, 0.0, 23.0, 17.0, 17.0, outline);
    image.Line(6.5, 15.0, 10.5, 25.0, 5.5, outline);
    image.FillTriangle(1.5, 3.5, 1.5, 19.5, 13.0, 15.5, body);
    image.Line(6.5, 15.5, 10.0, 24.0, 2.5, body);
}

// A shaft with a head at each end, along x (across) or y (up and down) through the middle.
void DoubleArrow(SkinImage& image, Rgb outline, Rgb body, bool across) {
    // Swaps the coordinates so one set of numbers draws both the across and the up-and-down arrow.
    const auto at = [across](double along, double aside) {
        return across ? std::pair{along, aside} : std::pair{aside, along};
    };
    for (int pass = 0; pass < 2; ++pass) {
        const double grow = pass == 0 ? 1.5 : 0.0;
        const Rgb colour = pass == 0 ? outline : body;
        const auto [x0, y0] = at(8.0, 15.5);
        const auto [x1, y1] = at(23.0, 15.5);
        image.Line(x0, y0, x1, y1, 2.0 + 2 * grow, colour);
        for (const double tip : {2.0, 29.0}) {
            // Heads are 7 long and point outward; in the outline pass with grow 1.5 the left tip
            // moves to 0.5, its base to 10.5 and its half-width to 7.5.
            const double base = tip < 15.5 ? tip + 7.0 + grow : tip - 7.0 - grow;
            const auto [tx, ty] = at(tip < 15.5 ? tip - grow : tip + grow, 15.5);
            const auto [ax, ay] = at(base, 15.5 - 6.0 - grow);
            const auto [bx, by] = at(base, 15.5 + 6.0 + grow);
            image.FillTriangle(tx, ty, ax, ay, bx, by, colour);
        }
    }
}

} // namespace

std::vector<std::uint8_t> CursorBytes(const CursorPicture& cursor) {
    SkinImage picture(kCursorSize, kCursorSize);
    SkinImage mask(kCursorSize, kCursorSize);
    // The picture keeps the colours; the mask is drawn all white, so its red channel at each
    // pixel, row by row from the top, becomes that pixel's alpha.
    cursor.draw(picture, kBlack, kWhite);
    cursor.draw(mask, kWhite, kWhite);
    std::vector<std::uint8_t> alpha;
    for (int y = 0; y < kCursorSize; ++y)
        for (int x = 0; x < kCursorSize; ++x)
            alpha.push_back(mask.At(x, y).r);
    // Hotspot x then y, each as a 16-bit little-endian value; both fit in a byte since the cursor
    // is 32 wide.
    std::vector<std::uint8_t> bytes{std::uint8_t(cursor.hotspotX), 0, std::uint8_t(cursor.hotspotY), 0};
    const std::vector<std::uint8_t> dib = EncodePackedDib32(picture, alpha);
    bytes.insert(bytes.end(), dib.begin(), dib.end());
    return bytes;
}

CursorPicture CrosshairCursor() {
    return {15, 15, Crosshair};
}
CursorPicture PointingHandCursor() {
    return {11, 2, PointingHand};
}
CursorPicture GrabbingHandCursor() {
    return {15, 15, GrabbingHand};
}
CursorPicture PencilCursor() {
    return {3, 28, Pencil};
}
CursorPicture ArrowCursor() {
    return {1, 2, Arrow};
}
// The lambda fixes the orientation so the drawing matches the three-argument draw signature.
CursorPicture SideToSideCursor() {
    return {15, 15, [](SkinImage& image, Rgb outline, Rgb body) { DoubleArrow(image, outline, body, true); }};
}
CursorPicture UpAndDownCursor() {
    return {15, 15,
            [](SkinImage& image, Rgb outline, Rgb body) { DoubleArrow(image, outline, body, false); }};
}

} // namespace content
