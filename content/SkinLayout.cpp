// Where every element of the editor lies, and the layout file written from that table.
#include "content/SkinLayout.h"

#include <array>

namespace content {
namespace {

using K = SkinKind;

// Header: title, kit list, menu and power. Middle: bar labels over the grid, the track names beside it, the
// scroll bar under it. Footer: transport, pattern, notes and sound panels.
const std::array<SkinElement, 35> kElements{{
    {"barOne", K::Switch, {164, 530, 188, 548}, nullptr, {}, "1"},
    {"barTwo", K::Switch, {192, 530, 216, 548}, nullptr, {}, "2"},
    {"barFour", K::Switch, {220, 530, 244, 548}, nullptr, {}, "4"},
    {"linkSwitch", K::Switch, {256, 530, 322, 548}, nullptr, {}, "LINK"},
    {"stopBtn", K::Button, {24, 530, 58, 558}, nullptr, {}, "stop"},
    {"playSwitch", K::Switch, {66, 530, 100, 558}, nullptr, {}, "play"},
    {"recSwitch", K::Switch, {108, 530, 142, 558}, nullptr, {}, "record"},
    {"onSwitch", K::Button, {738, 14, 772, 44}, nullptr, {}, "power"},
    {"optionSwitch", K::Button, {680, 18, 726, 40}, nullptr, {}, "MENU"},
    {"randVolBtn", K::Button, {480, 530, 504, 548}, nullptr, {}, "RND"},
    {"randRythBtn", K::Button, {226, 564, 322, 582}, nullptr, {}, "RND RHYTHM"},
    {"zoomInBtn", K::Button, {128, 479, 154, 495}, nullptr, {}, "+"},
    {"zoomOutBtn", K::Button, {100, 479, 126, 495}, nullptr, {}, "-"},
    {"shuffleSlider", K::HorizontalSlider, {344, 566, 444, 580}, "thumb", {344, 566, 354, 580}},
    {"veloSlider", K::HorizontalSlider, {344, 532, 444, 546}, "thumb", {344, 532, 354, 546}},
    {"volumeSlider", K::VerticalSlider, {742, 526, 756, 586}, "thumb", {742, 526, 756, 534}},
    {"distortionKnob", K::Knob, {528, 532, 552, 556}},
    {"cutoffKnob", K::Knob, {568, 532, 592, 556}},
    {"resoKnob", K::Knob, {608, 532, 632, 556}},
    {"panKnob", K::Knob, {648, 532, 672, 556}},
    {"pitchBtn", K::SpinField, {688, 548, 714, 566}, "darea", {716, 539, 730, 575}},
    {"distortionField", K::ValueField, {527, 564, 553, 582}},
    {"cutOffField", K::ValueField, {567, 564, 593, 582}},
    {"resoField", K::ValueField, {607, 564, 633, 582}},
    {"panField", K::ValueField, {643, 564, 677, 582}},
    {"volumeField", K::ValueField, {760, 547, 786, 565}},
    {"veloField", K::ValueField, {450, 530, 476, 548}},
    {"shuffleField", K::ValueField, {450, 564, 476, 582}},
    {"quantList", K::DropList, {164, 564, 208, 582}, "openR", {164, 564, 208, 582}},
    {"drumSets", K::DropList, {470, 20, 650, 38}, "openR", {470, 20, 650, 38}},
    {"trackNameWnd", K::NameList, {36, 92, 150, 476}},
    {"measureNumberWnd", K::Area, {158, 68, 760, 92}},
    {"editWnd", K::Area, {158, 92, 760, 476}},
    {"titleWnd", K::Title, {36, 8, 262, 56}},
    {"sliderWnd", K::ScrollBar, {158, 480, 760, 494}, "thumb", {158, 480, 198, 494}},
}};

// Joins the four edges with commas and no spaces; for example, the barOne rectangle gives
// "164,530,188,548".
std::string RectText(const Box& box) {
    return std::to_string(box.left) + "," + std::to_string(box.top) + "," + std::to_string(box.right) + "," +
           std::to_string(box.bottom);
}

} // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const SkinElement> SkinElements() {
    return kElements;
}

// Linear search with exact, case-sensitive comparison of the section name; the first match wins
// and nullptr means none.
const SkinElement* FindSkinElement(const std::string& section) {
    for (const SkinElement& element : kElements)
        if (section == element.section)
            return &element;
    return nullptr;
}

// The header lines start with ';', which marks them as comments in the ini format.
std::string SkinLayoutText() {
    std::string text =
        "; The drum machine editor's layout: rectangles in window client coordinates, left,top,right,"
        "bottom\n; (right and bottom exclusive). Written by make-content with the two skin "
        "pictures.\n";
    for (const SkinElement& element : kElements) {
        // Each section starts after a blank line; for example, barOne produces
        // "\n[barOne]\nbbox=164,530,188,548\n".
        text += "\n[" + std::string(element.section) + "]\nbbox=" + RectText(element.bbox) + "\n";
        // Only elements with a second key get a second line; for example, shuffleSlider adds
        // "thumb=344,566,354,580", while knobs, value fields and the areas have only bbox.
        if (element.secondKey != nullptr)
            text += std::string(element.secondKey) + "=" + RectText(element.second) + "\n";
    }
    return text;
}

} // namespace content
