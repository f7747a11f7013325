// The colours the drum machine's skin and its resource images share, so that pictures copied onto the skin
// (grid markers and notes, bar and beat labels) sit on exactly the background they were drawn on.
#pragma once

#include "content/SkinImage.h"

namespace content::palette {

inline constexpr Rgb kBodyTop{52, 55, 63};
inline constexpr Rgb kBodyBottom{36, 38, 44};
inline constexpr Rgb kHeader{27, 29, 34};
inline constexpr Rgb kPanel{42, 45, 52};
inline constexpr Rgb kEdgeLight{86, 91, 102};
inline constexpr Rgb kEdgeDark{14, 15, 18};
inline constexpr Rgb kLabel{156, 162, 174};
inline constexpr Rgb kLabelDim{104, 110, 122};
inline constexpr Rgb kAccent{255, 168, 38};
inline constexpr Rgb kAccentDim{150, 100, 30};
inline constexpr Rgb kSelection{52, 104, 170};
inline constexpr Rgb kSelectionLight{116, 164, 224};
inline constexpr Rgb kDisplay{12, 13, 16};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

// The grid: each of the 16 rows is a lane one pixel shorter than the row at either end.
inline constexpr Rgb kLane{36, 41, 52};
inline constexpr Rgb kLaneGap{20, 23, 29};
inline constexpr Rgb kMarker{78, 88, 108};
inline constexpr Rgb kNote{236, 136, 40};
inline constexpr Rgb kNoteLight{255, 190, 110};
inline constexpr Rgb kNoteSelected{255, 226, 120};

// The strip above the grid that carries the bar and beat labels.
inline constexpr Rgb kLabelStrip{20, 22, 28};
inline constexpr Rgb kBarLabelFace{34, 38, 48};
inline constexpr Rgb kBarLabelFrame{120, 128, 144};
inline constexpr Rgb kBarLabelDigit{226, 230, 238};
inline constexpr Rgb kBeatLabel{128, 136, 150};

// The options menu's background, which the separator picture is drawn on.
inline constexpr Rgb kMenuBack{25, 38, 55};

} // namespace content::palette
