// The drum machine's instance face: dark body, header with title and kit list, the grid with its track names,
// and the four footer panels, all placed from the layout table so that pictures and layout file agree.
#include "content/SkinPainter.h"

#include <cmath>
#include <string_view>

#include "content/SkinFont.h"
#include "content/SkinLayout.h"
#include "content/SkinPalette.h"

namespace content {
namespace {

using namespace palette;

constexpr double kPi = 3.14159265358979323846;

// A footer panel: its box is filled and framed, and its title is drawn six pixels in from the left
// and five down from the top.
struct Panel {
    Box box;
    const char* title;
};
constexpr Panel kPanels[] = {{{16, 504, 150, 594}, "TRANSPORT"},
                             {{156, 504, 330, 594}, "PATTERN"},
                             {{336, 504, 510, 594}, "NOTES"},
                             {{516, 504, 790, 594}, "SOUND"}};

// Labels printed on the body: centred over [left, right) when right > left, else starting at left.
struct Label {
    // A right of 0 marks a label that is left-aligned at left rather than centred.
    const char* text;
    int left, right, top;
};
constexpr Label kLabels[] = {
    {"STOP", 24, 58, 564},     {"PLAY", 66, 100, 564},    {"REC", 108, 142, 564}, {"LENGTH", 164, 0, 519},
    {"QUANT", 164, 0, 554},    {"VELOCITY", 344, 0, 519}, {"SWING", 344, 0, 555}, {"DRIVE", 520, 560, 519},
    {"CUTOFF", 560, 600, 519}, {"RESO", 600, 640, 519},   {"PAN", 640, 680, 519}, {"TUNE", 686, 732, 519},
    {"VOLUME", 738, 790, 519}, {"KIT", 448, 0, 26},       {"ZOOM", 66, 0, 484},   {"TRACKS", 36, 150, 77},
};

// The holes where the face is fixed to the case: a screw head in each.
constexpr Box kScrews[] = {{9, 68, 26, 85}, {9, 441, 26, 458}, {766, 68, 783, 85}, {766, 441, 783, 458}};

// Dereferences the lookup without a check, so the section passed must be one of the table's.
const SkinElement& Element(const char* section) {
    return *FindSkinElement(section);
}

// A raised face: a light-to-dark gradient, a dark outer frame, then a bevel one pixel in with
// light top-left and dark bottom-right.
void RaisedFace(SkinImage& image, const Box& box) {
    image.FillGradient(box, {80, 84, 95}, {54, 57, 65});
    image.Frame(box, kEdgeDark);
    image.Bevel(box.Inset(1), {116, 121, 134}, {38, 40, 46});
}

// The reverse of RaisedFace: a dark-to-lighter gradient and the bevel colours inverted, so the
// face reads as pushed in.
void PressedFace(SkinImage& image, const Box& box) {
    image.FillGradient(box, {36, 39, 46}, {56, 60, 68});
    image.Frame(box, kEdgeDark);
    image.Bevel(box.Inset(1), {26, 28, 33}, {74, 78, 88});
}

// A sunken one-pixel edge just outside the box.
void SunkenSurround(SkinImage& image, const Box& box) {
    // Inset(-1) grows the box one pixel on every side, so the dark-top-left bevel lies just
    // outside the element and leaves its own rectangle to the element's drawing.
    image.Bevel(box.Inset(-1), kEdgeDark, {84, 88, 98});
}

// Four captions are matched exactly as symbols; any other caption, such as "LINK" or "+", is drawn
// as text centred in an 80 x 21 box around the point.
void DrawSymbol(SkinImage& image, std::string_view symbol, double cx, double cy, Rgb colour) {
    if (symbol == "stop") {
        // A 10 x 10 square; the centre is truncated to whole pixels first.
        image.Fill({int(cx) - 5, int(cy) - 5, int(cx) + 5, int(cy) + 5}, colour);
    } else if (symbol == "play") {
        // A triangle pointing right, with its apex 7 pixels right of centre and its base 5 pixels
        // left.
        image.FillTriangle(cx - 5, cy - 6.5, cx - 5, cy + 6.5, cx + 7, cy, colour);
    } else if (symbol == "record") {
        image.FillDisc(cx, cy, 5.5, colour);
    } else if (symbol == "power") {
        const double radius = 7.0;
        // The angle is measured clockwise from straight up, since y uses -cos. Twenty-eight
        // 10-degree segments run from 40 to 320 degrees, leaving an 80-degree gap centred at the
        // top; their rounded ends overlap into one smooth arc.
        for (int step = 0; step < 28; ++step) {
            const double a0 = (40.0 + step * 10.0) * kPi / 180.0, a1 = a0 + 10.0 * kPi / 180.0;
            image.Line(cx + radius * std::sin(a0), cy - radius * std::cos(a0), cx + radius * std::sin(a1),
                       cy - radius * std::cos(a1), 2.0, colour);
        }
        // The vertical stroke of the power sign, reaching from above the arc's gap down toward the
        // centre.
        image.Line(cx, cy - 9.0, cx, cy - 2.0, 2.0, colour);
    } else {
        DrawTextCentred(image, {int(cx) - 40, int(cy) - 10, int(cx) + 40, int(cy) + 11}, symbol, colour);
    }
}

// Play lights green and record lights red; every other switch uses the accent colour.
Rgb SwitchLight(std::string_view caption) {
    if (caption == "play")
        return {96, 232, 112};
    if (caption == "record")
        return {244, 66, 52};
    return kAccent;
}

void DrawButton(SkinImage& image, const SkinElement& e, bool lit) {
    lit ? PressedFace(image, e.bbox) : RaisedFace(image, e.bbox);
    // Pressed buttons shift their symbol one pixel down and right, which reads as a push.
    const int shift = lit ? 1 : 0;
    DrawSymbol(image, e.caption, e.bbox.left + e.bbox.Width() / 2.0 + shift,
               e.bbox.top + e.bbox.Height() / 2.0 + shift, lit ? kAccent : kLabel);
}

// A switch carries a light bar along its foot: dark when off, lit when on.
void DrawSwitch(SkinImage& image, const SkinElement& e, bool lit) {
    lit ? PressedFace(image, e.bbox) : RaisedFace(image, e.bbox);
    const Rgb light = SwitchLight(e.caption);
    // A two-pixel bar from 5 to 3 pixels above the bottom, inset 4 pixels at each side.
    const Box bar{e.bbox.left + 4, e.bbox.bottom - 5, e.bbox.right - 4, e.bbox.bottom - 3};
    // When off, the light is mixed 75% toward the dark edge colour, so the bar shows its hue but
    // unlit.
    image.Fill(bar, lit ? light : Mix(light, kEdgeDark, 0.75));
    // The symbol is centred in the height less three rows, so it sits above the light bar.
    DrawSymbol(image, e.caption, e.bbox.left + e.bbox.Width() / 2.0, e.bbox.top + (e.bbox.Height() - 3) / 2.0,
               lit ? light : kLabel);
}

// The thumb gets a one-pixel grip line across its middle, perpendicular to the direction of
// travel.
void DrawThumb(SkinImage& image, const Box& thumb, bool vertical) {
    image.FillGradient(thumb, {206, 210, 218}, {128, 132, 142});
    image.Frame(thumb, kEdgeDark);
    if (vertical)
        image.Fill({thumb.left + 2, thumb.top + thumb.Height() / 2, thumb.right - 2,
                    thumb.top + thumb.Height() / 2 + 1},
                   {44, 46, 52});
    else
        image.Fill({thumb.left + thumb.Width() / 2, thumb.top + 2, thumb.left + thumb.Width() / 2 + 1,
                    thumb.bottom - 2},
                   {44, 46, 52});
}

void DrawSlider(SkinImage& image, const SkinElement& e, bool lit) {
    const Box& b = e.bbox;
    const bool vertical = e.kind == SkinKind::VerticalSlider;
    image.Fill(b, kPanel);
    // A groove 4 pixels wide, centred across the track and running its length less one pixel at
    // each end.
    const Box groove =
        vertical ? Box{b.left + b.Width() / 2 - 2, b.top + 1, b.left + b.Width() / 2 + 2, b.bottom - 1}
                 : Box{b.left + 1, b.top + b.Height() / 2 - 2, b.right - 1, b.top + b.Height() / 2 + 2};
    image.Fill(groove, kEdgeDark);
    image.Bevel(groove, kEdgeDark, {84, 88, 98});
    // Only the on image gets the lit groove and the thumb; the thumb is drawn at the second
    // rectangle, which for these sliders sits at the track's start.
    if (lit) {
        image.Fill(groove.Inset(1), kAccentDim);
        DrawThumb(image, e.second, vertical);
    }
}

void DrawKnobScale(SkinImage& image, double cx, double cy) {
    // Eleven dots 30 degrees apart from 30 to 330 degrees, at radius 14.5. Zero degrees points
    // straight down (x uses -sin, y uses +cos), so the scale leaves a gap at the bottom. Steps 0,
    // 5 and 10 (both ends and the top) get larger dots.
    for (int step = 0; step <= 10; ++step) {
        const double angle = (30.0 + step * 30.0) * kPi / 180.0;
        image.FillDisc(cx - std::sin(angle) * 14.5, cy + std::cos(angle) * 14.5, step % 5 == 0 ? 1.1 : 0.8,
                       kLabelDim);
    }
}

// Round about the pixel the pointer line starts from, which is the rectangle's middle by integer division.
void DrawKnob(SkinImage& image, const SkinElement& e, bool lit) {
    // For example, the distortion knob spans 528..552: the width is 24, half is 12, so cx = 540.5,
    // the middle of pixel 540.
    const double cx = e.bbox.left + e.bbox.Width() / 2 + 0.5, cy = e.bbox.top + e.bbox.Height() / 2 + 0.5;
    image.Fill(e.bbox, kPanel);
    DrawKnobScale(image, cx, cy);
    // The knob is layered from the outside in: a dark rim, the body, a lighter ring, then a dark
    // cap; in the on image an accent ring just overlaps the rim.
    image.FillDisc(cx, cy, 11.5, kEdgeDark);
    image.FillDisc(cx, cy, 10.5, {66, 70, 80});
    image.Ring(cx, cy, 10.5, 9.5, {104, 109, 122});
    image.FillDisc(cx, cy, 8.0, {36, 39, 46});
    if (lit)
        image.Ring(cx, cy, 11.8, 10.4, kAccent);
}

// Black under the digits, which are copied with their black background when there is no colour key.
void DrawValueField(SkinImage& image, const SkinElement& e, bool lit) {
    image.Fill(e.bbox, kBlack);
    if (lit)
        image.Frame(e.bbox, {84, 30, 12});
}

void DrawSpinArea(SkinImage& image, const Box& area, bool lit) {
    // Splits at the integer middle; for example, the pitch area 539..575 splits at 557 into two
    // halves 18 pixels high.
    const int middle = (area.top + area.bottom) / 2;
    const Box up{area.left, area.top, area.right, middle}, down{area.left, middle, area.right, area.bottom};
    const Rgb arrow = lit ? kAccent : kLabel;
    for (const Box& half : {up, down}) {
        lit ? PressedFace(image, half) : RaisedFace(image, half);
    }
    const double cx = area.left + area.Width() / 2.0;
    // The up arrow has its base 2 pixels below the half's centre and its apex 2 pixels above; the
    // down arrow mirrors it.
    image.FillTriangle(cx - 3.5, up.top + up.Height() / 2.0 + 2, cx + 3.5, up.top + up.Height() / 2.0 + 2, cx,
                       up.top + up.Height() / 2.0 - 2, arrow);
    image.FillTriangle(cx - 3.5, down.top + down.Height() / 2.0 - 2, cx + 3.5,
                       down.top + down.Height() / 2.0 - 2, cx, down.top + down.Height() / 2.0 + 2, arrow);
}

// The box; its rectangle is also the row picture of the open list, so it carries no arrow of its own.
void DrawDropList(SkinImage& image, const SkinElement& e, bool lit) {
    image.Fill(e.bbox, lit ? kSelection : kDisplay);
    image.Frame(e.bbox, lit ? kSelectionLight : Rgb{58, 62, 72});
}

Box NameRow(const Box& list, int row) {
    // Integer division: the track names span 92..476, so each of the 16 rows is 24 pixels high;
    // any remainder rows at the bottom stay unpainted.
    const int height = list.Height() / kTrackRows;
    return {list.left, list.top + row * height, list.right, list.top + (row + 1) * height};
}

void DrawNameList(SkinImage& image, const SkinElement& e, bool lit) {
    for (int row = 0; row < kTrackRows; ++row) {
        const Box r = NameRow(e.bbox, row);
        if (lit) {
            image.FillGradient(r, kSelection, {38, 80, 136});
            image.Fill({r.left, r.top, r.right, r.top + 1}, kSelectionLight);
        } else {
            image.FillGradient(r, {42, 46, 55}, {32, 35, 42});
        }
        // Every row ends in a one-pixel line in the lane gap colour, matching the grid lanes
        // beside it.
        image.Fill({r.left, r.bottom - 1, r.right, r.bottom}, kLaneGap);
    }
}

// The thumb picture: five-pixel caps with grips and a middle that tiles along the bar.
void DrawScrollBar(SkinImage& image, const SkinElement& e, bool lit) {
    // The off image shows only the bar; the on image also paints the thumb picture at the second
    // rectangle, with a light grip line two pixels in from each end.
    image.Fill(e.bbox, lit ? Rgb{32, 36, 46} : Rgb{24, 26, 31});
    image.Bevel(e.bbox, kEdgeDark, {70, 74, 84});
    if (!lit)
        return;
    const Box& t = e.second;
    image.FillGradient(t, {126, 132, 146}, {78, 83, 94});
    image.Frame(t, kEdgeDark);
    for (int x : {t.left + 2, t.right - 3})
        image.Fill({x, t.top + 3, x + 1, t.bottom - 3}, {190, 196, 208});
}

void DrawTitle(SkinImage& image, const SkinElement& e, bool lit) {
    const Box& b = e.bbox;
    image.Fill(b, {22, 24, 29});
    image.Bevel(b, kEdgeDark, {70, 74, 84});
    if (lit)
        image.Frame(b.Inset(1), kAccentDim);
    // At scale 4 the title's 7-pixel glyphs are 28 pixels high and end at top + 35, just above the
    // subtitle at top + 38.
    DrawText(image, b.left + 14, b.top + 7, "TAMBORO", lit ? kAccent : Rgb{140, 146, 158}, 4);
    DrawText(image, b.left + 14, b.top + 38, "DRUM MACHINE", lit ? kAccentDim : kLabelDim);
}

// The grid's 16 lanes; markers and notes are drawn on the lane colour.
void DrawGridLanes(SkinImage& image, const Box& grid) {
    // The rows use the same integer height as NameRow (384 / 16 = 24 for the grid), so each lane
    // lines up with its track name. The lane leaves one gap-coloured row at its top and bottom.
    const int rowHeight = grid.Height() / kTrackRows;
    for (int row = 0; row < kTrackRows; ++row) {
        const int top = grid.top + row * rowHeight;
        image.Fill({grid.left, top, grid.right, top + rowHeight}, kLaneGap);
        image.Fill({grid.left, top + 1, grid.right, top + rowHeight - 1}, kLane);
    }
}

void DrawScrew(SkinImage& image, const Box& hole) {
    // For a 17-pixel hole the radius is 8.5: a dark rim, a lighter head, a slightly offset shade
    // disc, then a diagonal slot.
    const double cx = (hole.left + hole.right) / 2.0, cy = (hole.top + hole.bottom) / 2.0;
    const double r = hole.Width() / 2.0;
    image.FillDisc(cx, cy, r, kEdgeDark);
    image.FillDisc(cx, cy, r - 1.0, {118, 122, 132});
    image.FillDisc(cx + 0.6, cy + 0.6, r - 3.0, {96, 100, 110});
    image.Line(cx - 4.0, cy + 4.0, cx + 4.0, cy - 4.0, 1.6, {40, 42, 48});
}

void DrawBody(SkinImage& image) {
    // The order matters, since each fill overwrites the last: body, header, separator, outer edge,
    // screws, panels, grid surrounds, labels, arrows, then the field surrounds.
    image.FillGradient({0, 0, kSkinWidth, kSkinHeight}, kBodyTop, kBodyBottom);
    // The header covers rows 0..61; rows 62 and 63 draw a dark line and then a light line under
    // it.
    image.FillGradient({0, 0, kSkinWidth, 62}, {32, 34, 40}, kHeader);
    image.Fill({0, 62, kSkinWidth, 63}, kEdgeDark);
    image.Fill({0, 63, kSkinWidth, 64}, {70, 74, 84});
    image.Frame({0, 0, kSkinWidth, kSkinHeight}, kEdgeDark);
    image.Bevel({1, 1, kSkinWidth - 1, kSkinHeight - 1}, {96, 100, 112}, {22, 23, 27});
    for (const Box& hole : kScrews)
        DrawScrew(image, hole);
    for (const Panel& panel : kPanels) {
        image.Fill(panel.box, kPanel);
        image.Frame(panel.box, kEdgeDark);
        image.Bevel(panel.box.Inset(1), {72, 76, 86}, {30, 32, 37});
        DrawText(image, panel.box.left + 6, panel.box.top + 5, panel.title, kAccentDim);
    }

    const Box& names = Element("trackNameWnd").bbox;
    const Box& strip = Element("measureNumberWnd").bbox;
    const Box& grid = Element("editWnd").bbox;
    // A plate over the names column, as high as the measure-number strip, so the two label strips
    // form one band.
    const Box namePlate{names.left, strip.top, names.right, strip.bottom};
    // One sunken edge around the plate and the name list together, and another around the strip
    // and the grid together.
    image.Bevel({namePlate.left - 1, namePlate.top - 1, names.right + 1, names.bottom + 1}, kEdgeDark,
                {84, 88, 98});
    image.Bevel({strip.left - 1, strip.top - 1, grid.right + 1, grid.bottom + 1}, kEdgeDark, {84, 88, 98});
    image.Fill(namePlate, kLabelStrip);
    image.Fill(strip, kLabelStrip);
    DrawGridLanes(image, grid);

    // Centred example: "STOP" is 4 x 5 + 3 = 23 pixels wide over 24..58 (34 pixels), so it starts
    // at 24 + 5 = 29.
    for (const Label& label : kLabels) {
        if (label.right > label.left)
            DrawText(image, label.left + (label.right - label.left - TextWidth(label.text)) / 2, label.top,
                     label.text, kLabel);
        else
            DrawText(image, label.left, label.top, label.text, kLabel);
    }
    // The drop lists' arrows beside their boxes: down for the kit list, up for the quantize list.
    const Box& kits = Element("drumSets").bbox;
    // A down-pointing arrow 4 to 12 pixels right of the kit list, from a base at top + 7 to a tip
    // at top + 12.
    image.FillTriangle(kits.right + 4, kits.top + 7, kits.right + 12, kits.top + 7, kits.right + 8,
                       kits.top + 12, kLabel);
    const Box& quant = Element("quantList").bbox;
    // The quantize arrow is mirrored: its base is at top + 11 and its tip at top + 6, so it points
    // up.
    image.FillTriangle(quant.right + 3, quant.top + 11, quant.right + 11, quant.top + 11, quant.right + 7,
                       quant.top + 6, kLabel);
    // The surrounds go into the body, so both looks carry them; a spin field's up/down area gets
    // none, since only its bbox is used.
    for (const SkinElement& e : SkinElements())
        if (e.kind == SkinKind::ValueField || e.kind == SkinKind::SpinField || e.kind == SkinKind::DropList)
            SunkenSurround(image, e.bbox);
}

// Area elements draw nothing, leaving the body's label strip and grid lanes in both pictures. A
// spin field draws the value field and then its up/down area at the second rectangle.
void DrawElement(SkinImage& image, const SkinElement& e, bool lit) {
    switch (e.kind) {
    case SkinKind::Switch:
        DrawSwitch(image, e, lit);
        break;
    case SkinKind::Button:
        DrawButton(image, e, lit);
        break;
    case SkinKind::HorizontalSlider:
    case SkinKind::VerticalSlider:
        DrawSlider(image, e, lit);
        break;
    case SkinKind::Knob:
        DrawKnob(image, e, lit);
        break;
    case SkinKind::ValueField:
        DrawValueField(image, e, lit);
        break;
    case SkinKind::SpinField:
        DrawValueField(image, e, lit);
        DrawSpinArea(image, e.second, lit);
        break;
    case SkinKind::DropList:
        DrawDropList(image, e, lit);
        break;
    case SkinKind::NameList:
        DrawNameList(image, e, lit);
        break;
    case SkinKind::ScrollBar:
        DrawScrollBar(image, e, lit);
        break;
    case SkinKind::Title:
        DrawTitle(image, e, lit);
        break;
    case SkinKind::Area:
        break;
    }
}

} // namespace

SkinImage PaintSkin(SkinLook look) {
    // Both looks start from the identical body; only the per-element drawing depends on the look.
    SkinImage image(kSkinWidth, kSkinHeight);
    DrawBody(image);
    for (const SkinElement& e : SkinElements())
        DrawElement(image, e, look == SkinLook::On);
    return image;
}

} // namespace content
