// The drum machine editor's skin layout: one table of the 35 placed elements with their rectangles, from
// which make-content writes both the layout file (init/tmsurface.ini) and the two skin pictures.
#pragma once

#include <span>
#include <string>

#include "content/SkinImage.h"

namespace content {

inline constexpr int kSkinWidth = 804;
inline constexpr int kSkinHeight = 600;
inline constexpr int kTrackRows = 16;

// What an element is, which decides how the skin draws it.
enum class SkinKind {
    Switch,           // two states, lit when on
    Button,           // lit while pressed
    HorizontalSlider, // second rectangle: the thumb picture, inside the track in the on image
    VerticalSlider,
    Knob,
    ValueField, // black, seven-segment digits are drawn over it
    SpinField,  // a value field; second rectangle: the up/down area
    DropList,   // second rectangle: one row's picture, the box itself
    NameList,   // the 16 track names
    ScrollBar,  // second rectangle: the thumb picture, inside the bar in the on image
    Title,      // rectangle only; its focused look in the on image
    Area,       // rectangle only; the same in both images
};

struct SkinElement {
    const char* section;
    SkinKind kind;
    Box bbox;
    const char* secondKey = nullptr; // "thumb", "darea", "openR" or none
    Box second{};
    const char* caption = ""; // the text or symbol name the skin draws on buttons and switches
};

// The 35 elements in the order of the layout file.
std::span<const SkinElement> SkinElements();
// The element of that section; nullptr when there is none.
const SkinElement* FindSkinElement(const std::string& section);

// The text of tmsurface.ini: one section per element, "bbox=left,top,right,bottom" and its second key.
std::string SkinLayoutText();

} // namespace content
