// Drawing of the bassline editor's pictures with plain GDI calls.
#include "bassline/ui/SkinPictures.h"

#include "bassline/FormLayout.h"
#include "bassline/ui/Drawing.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// The font lasts only for this call. The transparent background lets the panel show through the
// text.
void Label(HDC dc, int x, int y, const char* text, int height, COLORREF colour, bool bold = true) {
    const SelectedFont font(dc, kArial, height, bold);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

// The brush and pen are made for this one call and deleted only after the previous ones are
// selected back in.
void Disc(HDC dc, int left, int top, int size, COLORREF fill, COLORREF edge) {
    const HBRUSH brush = CreateSolidBrush(fill);
    const HPEN pen = CreatePen(PS_SOLID, 2, edge);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    Ellipse(dc, left, top, left + size, top + size);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void DrawLine(HDC dc, std::initializer_list<POINT> points, COLORREF colour) {
    const HPEN pen = CreatePen(PS_SOLID, 2, colour);
    const HGDIOBJ old = SelectObject(dc, pen);
    ::Polyline(dc, points.begin(), static_cast<int>(points.size()));
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Each channel is divided by 3: the red LED 236, 56, 40 gives a frame of 78, 18, 13.
COLORREF Dim(COLORREF colour) {
    return RGB(GetRValue(colour) / 3, GetGValue(colour) / 3, GetBValue(colour) / 3);
}

} // namespace

TBitmapCanvas DrawSkin() {
    TBitmapCanvas skin(kFormWidth, kFormHeight);
    const HDC dc = skin.DC();
    skin.Fill(kPanelColour);
    FrameBox(dc, RECT{0, 0, kFormWidth, kFormHeight}, RGB(110, 116, 128));
    FillBox(dc, RECT{20, 20, 250, 260}, RGB(36, 40, 46));
    const struct {
        const char* name;
        TControlBounds knob;
    } knobs[] = {{"CUTOFF", kCutoffKnob}, {"RESO", kResoKnob}, {"DECAY", kDecayKnob}, {"TUNE", kTuneKnob}};
    for (const auto& k : knobs) {
        // Each well is inset 4 pixels on every side, so a knob 40 wide gets a disc 32 wide. Its
        // name sits 16 pixels above the knob.
        Disc(dc, k.knob.left + 4, k.knob.top + 4, k.knob.width - 8, RGB(70, 74, 84), RGB(150, 156, 168));
        Label(dc, k.knob.left + 8, k.knob.top - 16, k.name, 11, RGB(210, 214, 222));
    }
    Label(dc, 127, 200, "WAVE", 11, RGB(210, 214, 222));
    // A dark well reaching 6 pixels beyond the grid on every side.
    FillBox(dc, RECT{kGridLeft - 6, kGridTop - 6, kGridLeft + kGridWidth + 6, kGridTop + kGridHeight + 6},
            RGB(30, 33, 38));
    // One name per grid row: the notes from B down to C, then the accent and slide rows. kGridRows
    // must not exceed these 14.
    const char* const rowNames[] = {"B", "A#", "A", "G#", "G", "F#",  "F",
                                    "E", "D#", "D", "C#", "C", "ACC", "SLD"};
    for (int row = 0; row < kGridRows; ++row) {
        Label(dc, kGridLeft - 30, kGridTop + kRowY[row] - 3, rowNames[row], 9, RGB(160, 166, 176), false);
        for (int column = 0; column < kGridColumns; ++column) {
            // Cells start one pixel up and left of each row and column origin.
            const int x = kGridLeft + kColumnX[column] - 1, y = kGridTop + kRowY[row] - 1;
            FillBox(dc, RECT{x, y, x + kLedWidth, y + kLedHeight}, kCellColour);
        }
    }
    // Only every fourth column is numbered: 1, 5, 9 and so on.
    for (int column = 0; column < kGridColumns; column += 4) {
        // Four bytes hold up to three digits and the terminator.
        char number[4];
        std::snprintf(number, sizeof number, "%d", column + 1);
        Label(dc, kGridLeft + kColumnX[column] + 4, kGridTop - 18, number, 9, RGB(160, 166, 176), false);
    }
    return skin;
}

TBitmapCanvas DrawKnobPointer() {
    TBitmapCanvas pointer(8, 8);
    // The 6-pixel dot drawn at 1, 1 leaves a border of the key colour. SetBitmap in the knobs
    // reads the top-left pixel as the see-through colour.
    pointer.Fill(kPointerKey);
    Disc(pointer.DC(), 1, 1, 6, RGB(240, 240, 232), RGB(240, 240, 232));
    return pointer;
}

TBitmapCanvas DrawLed(int picture) {
    TBitmapCanvas led(kLedWidth, kLedHeight);
    // picture must be 0, 1 or 2 to index kLedColours.
    const COLORREF colour = kLedColours[picture];
    led.Fill(colour);
    FrameBox(led.DC(), RECT{0, 0, kLedWidth, kLedHeight}, Dim(colour));
    // A pale highlight near the top left of the lamp.
    FillBox(led.DC(), RECT{3, 2, 8, 4}, RGB(255, 255, 240));
    return led;
}

TImageList DrawPowerImages() {
    TImageList list(58, 11);
    for (int lit = 0; lit < 2; ++lit) {
        TBitmapCanvas image(58, 11);
        image.Fill(RGB(28, 30, 34));
        FrameBox(image.DC(), RECT{0, 0, 58, 11}, RGB(120, 126, 136));
        // Image 0 shows a dark lamp and image 1 a lit one.
        FillBox(image.DC(), RECT{3, 3, 13, 8}, lit ? RGB(255, 60, 40) : RGB(80, 20, 16));
        Label(image.DC(), 17, 0, "POWER", 9, RGB(200, 204, 212));
        list.Add(std::move(image));
    }
    return list;
}

TImageList DrawWaveformImages(bool square) {
    TImageList list(39, 22);
    for (int image = 0; image < 2; ++image) {
        // The first image is the selected one: a green fill and a bright line.
        const bool selected = image == 0;
        TBitmapCanvas picture(39, 22);
        picture.Fill(selected ? RGB(70, 90, 70) : RGB(34, 36, 40));
        FrameBox(picture.DC(), RECT{0, 0, 39, 22}, RGB(120, 126, 136));
        const COLORREF line = selected ? RGB(140, 255, 120) : RGB(90, 96, 104);
        // The square button draws flat tops with upright edges. The other draws a ramp up with a
        // straight drop.
        if (square)
            DrawLine(picture.DC(), {{5, 16}, {5, 5}, {19, 5}, {19, 16}, {33, 16}, {33, 5}}, line);
        else
            DrawLine(picture.DC(), {{5, 16}, {19, 5}, {19, 16}, {33, 5}, {33, 16}}, line);
        list.Add(std::move(picture));
    }
    return list;
}

TImageList DrawLogoImages() {
    TImageList list(200, 25);
    for (int lit = 0; lit < 2; ++lit) {
        TBitmapCanvas image(200, 25);
        image.Fill(kPanelColour);
        // The two images differ only in the text colour.
        Label(image.DC(), 4, 2, "LUMETH SYNTH", 18, lit ? RGB(255, 210, 90) : RGB(200, 204, 212));
        list.Add(std::move(image));
    }
    return list;
}

TBitmapCanvas DrawAboutPicture() {
    TBitmapCanvas picture(64, 64);
    picture.Fill(kPanelColour);
    Disc(picture.DC(), 8, 8, 48, RGB(70, 74, 84), RGB(150, 156, 168));
    // The zigzag uses the first LED colour.
    DrawLine(picture.DC(), {{16, 40}, {24, 24}, {32, 40}, {40, 24}, {48, 40}}, kLedColours[0]);
    return picture;
}
