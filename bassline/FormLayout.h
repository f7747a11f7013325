// Where things sit on the bassline editor form: its size, the controls' rectangles and the step grid's
// cells (pixels inside the grid picture). Shared by the form and the pictures drawn for it.
#pragma once

#include "bassline/ui/ControlBase.h"

inline constexpr int kFormLeft = 54, kFormTop = 280, kFormWidth = 726, kFormHeight = 311;

inline constexpr TControlBounds kCutoffKnob{54, 42, 64, 64};
inline constexpr TControlBounds kResoKnob{148, 42, 64, 64};
inline constexpr TControlBounds kDecayKnob{54, 130, 64, 64};
inline constexpr TControlBounds kTuneKnob{148, 130, 64, 64};
inline constexpr TControlBounds kPowerButton{55, 226, 58, 11};
inline constexpr TControlBounds kSquareButton{127, 215, 39, 22};
inline constexpr TControlBounds kSawButton{170, 215, 39, 22};
inline constexpr TControlBounds kLogoButton{39, 277, 200, 25};

inline constexpr int kGridLeft = 304, kGridTop = 52, kGridWidth = 381, kGridHeight = 253;
inline constexpr int kGridColumns = 16, kGridRows = 14;
inline constexpr int kAccentRow = 13, kSlideRow = 14; // rows 1 to 12 are the notes b down to c
inline constexpr int kLedWidth = 19, kLedHeight = 9;  // the LED pictures
// Column c shows step c; a cell's LED has its top-left corner at (x - 1, y - 1).
inline constexpr int kColumnX[kGridColumns] = {10,  30,  50,  70,  103, 123, 143, 163,
                                               199, 219, 239, 259, 293, 313, 333, 353};
inline constexpr int kRowY[kGridRows] = {8, 24, 41, 57, 74, 90, 107, 123, 140, 156, 172, 189, 214, 236};
