// The value field: builds its eleven digit images from stroke lists and lays numbers out on columns.
// Editor window thread only.
#include "drummachine/controls/CValueField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "drummachine/graphics/TruncToInt.h"

namespace {

// Stroke corners: the image's left or right column, and its top, middle or bottom row.
enum Column { L, R };
enum Row { T, M, B };
struct Corner {
    Column x;
    Row y;
};
// Each stroke is a polyline; a digit has one or two.
using Stroke = std::initializer_list<Corner>;
using Glyph = std::initializer_list<Stroke>;

// Strokes for the digits 0 to 9 by index, then the minus sign at kMinusImage. Each corner picks a
// coordinate from xs and ys in BuildDigitImages.
const Glyph kGlyphs[11] = {
    {{{L, T}, {R, T}, {R, B}, {L, B}, {L, T}}},
    {{{R, T}, {R, B}}},
    {{{L, T}, {R, T}, {R, M}, {L, M}, {L, B}, {R, B}}},
    {{{L, T}, {R, T}, {R, B}, {L, B}}, {{L, M}, {R, M}}},
    {{{L, T}, {L, M}, {R, M}}, {{R, T}, {R, B}}},
    {{{R, T}, {L, T}, {L, M}, {R, M}, {R, B}, {L, B}}},
    {{{R, T}, {L, T}, {L, B}, {R, B}, {R, M}, {L, M}}},
    {{{L, M}, {L, T}, {R, T}, {R, B}}},
    {{{L, T}, {R, T}, {R, B}, {L, B}, {L, T}}, {{L, M}, {R, M}}},
    {{{R, M}, {L, M}, {L, T}, {R, T}, {R, B}, {L, B}}},
    {{{L, M}, {R, M}}},
};

constexpr COLORREF kBlack = RGB(0, 0, 0);

} // namespace

BOOL CValueField::Init(CDrawSurface* offImageIn, CDrawSurface* onImageIn, HCURSOR normal, HCURSOR hover,
                       HCURSOR pressed, const RECT* rectIn, const RECT* secondRectIn) {
    CSkinControl::Init(offImageIn, onImageIn, normal, hover, pressed, rectIn, secondRectIn);
    BuildDigitImages();
    return TRUE;
}

// Sizes every digit from the field's height. E.g. height 20 gives TruncToInt(8.0) and
// TruncToInt(16.0) for width and height, with corners at x 0 or width - 1 and y 0, half-height or
// digitHeight - 1.
void CValueField::BuildDigitImages() {
    const int height = rect.bottom - rect.top;
    const int width = TruncToInt(height * 0.4);
    const int digitHeight = TruncToInt(height * 0.8);
    const int xs[2] = {0, width - 1};
    const int ys[3] = {0, digitHeight / 2, digitHeight - 1};
    const RECT whole{0, 0, width, digitHeight};
    const COLORREF key = kBlack;
    for (int index = 0; index < 11; ++index) {
        CDrawSurface& image = digitImages[index];
        // Without an off image, or when a digit's surface cannot be made, that digit is left
        // unbuilt and the remaining ones are still tried.
        if (offImage == nullptr || !image.CreateCompatible(*offImage, width, digitHeight))
            continue;
        // The black fill plus a black colour key leaves only the strokes visible when the image is
        // blitted, so a black segmentColour would draw nothing.
        image.FillSolid(&whole, kBlack);
        image.SetColorKey(&key);
        CDC* dc = image.GetDC();
        if (dc == nullptr)
            continue;
        CPen pen(PS_SOLID, 1, segmentColour);
        CPen* previous = dc->SelectObject(&pen);
        if (previous != nullptr) {
            // Each stroke moves to its first corner and draws a line to each following one in
            // turn.
            for (const Stroke& stroke : kGlyphs[index]) {
                const Corner* corner = stroke.begin();
                dc->MoveTo(xs[corner->x], ys[corner->y]);
                for (++corner; corner != stroke.end(); ++corner)
                    dc->LineTo(xs[corner->x], ys[corner->y]);
            }
            dc->SelectObject(previous);
        }
        image.ReleaseDC(dc);
    }
}

// A linear map from the value range onto the display range. E.g. value 0.257, with values 0 to 1
// shown as 0 to 100, gives TruncToInt(25.7) + 0.
int CValueField::DisplayFromValue(float value) const {
    const double valueSpan = double(valueMax) - double(valueMin);
    // An empty value range has nothing to map: it shows its lowest number rather than a division by 0.
    if (valueSpan == 0.0)
        return displayMin;
    const double scaled = (double(displayMax) - displayMin) * (double(value) - valueMin) / valueSpan;
    return TruncToInt(scaled) + displayMin;
}

void CValueField::ShowValue(float value) {
    displayed = DisplayFromValue(value);
    NotifyRedraw();
}

// The inverse of DisplayFromValue, without truncation: display 25 on 0 to 100, with values 0 to 1,
// gives 0.25. It divides by the display span, so displayMax and displayMin must differ.
double CValueField::ValueFromDisplay(int display) const {
    return (double(valueMax) - valueMin) * (double(display) - displayMin) /
               (double(displayMax) - displayMin) +
           valueMin;
}

void CValueField::Paint(CDrawSurface* target, const RECT* clip) {
    RECT visible;
    if (!Visible(clip, rect, visible) || target == nullptr)
        return;
    char text[16];
    // Sixteen bytes hold any int with its sign and terminator.
    const int length = std::snprintf(text, sizeof(text), "%d", displayed);
    // Each column is one digit image wide plus a one-pixel gap.
    const int step = digitImages[0].GetWidth() + 1;
    const int columns = (rect.right - rect.left) / step;
    // Right-aligns the number. E.g. width 60 and step 9 give 6 columns, so the three characters of
    // -42 start at column 3, x = left + 28. A number longer than the columns starts at column 0.
    const int first = std::max(columns - length, 0);
    POINT at{first * step + rect.left + 1, rect.top + 1};
    for (int i = 0; i < length; ++i, at.x += step) {
        const char c = text[i];
        // A minus sign maps to kMinusImage and each digit to its own index; any other character
        // keeps its column but draws nothing.
        const int image = c == '-' ? kMinusImage : c >= '0' && c <= '9' ? c - '0' : -1;
        if (image >= 0)
            digitImages[image].BlitSurface(*target, &at, nullptr, nullptr);
    }
}
