// The pictures the bassline editor and its about box show, drawn by this code at start-up: the skin, the knob
// pointer, the three LEDs and the button image lists. Used on the editor's thread.
#pragma once

#include "bassline/FormLayout.h"
#include "bassline/ui/ImageList.h"

// Colours that tell the pictures apart on screen and in tests.
inline constexpr COLORREF kPanelColour = RGB(46, 50, 58);
inline constexpr COLORREF kCellColour = RGB(24, 26, 30);
inline constexpr COLORREF kLedColours[3] = {RGB(236, 56, 40), RGB(250, 196, 40), RGB(60, 200, 250)};
inline constexpr COLORREF kPointerKey = RGB(255, 0, 255);

// The whole 726 x 311 face: panel, knob wells, button wells, labels and the dark cells of the step grid.
TBitmapCanvas DrawSkin();
// 8 x 8: a light dot on the see-through key colour.
TBitmapCanvas DrawKnobPointer();
// 19 x 9 LED of picture 0, 1 or 2 (octave 2 and the marks, octave 3, octave 4 and the intro).
TBitmapCanvas DrawLed(int picture);
// Two images each: the power switch (0 off, 1 lit), a waveform button (0 selected, 1 not), the logo (0
// normal, 1 highlighted).
TImageList DrawPowerImages();
TImageList DrawWaveformImages(bool square);
TImageList DrawLogoImages();
// 64 x 64 picture of the about box.
TBitmapCanvas DrawAboutPicture();
