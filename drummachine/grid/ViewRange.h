// The stretch of the pattern that the editor's grid shows: owned by the editor window, read and written by
// the pattern grid and the range scroll bar. Editor window thread.
#pragma once

struct ViewRange {
    int x = 0; // the grid area, copied from its rectangle
    int y = 0;
    int width = 0;
    int height = 0;
    float first = 0.0f;  // a vertical bar's end
    float second = 0.0f; // a vertical bar's start
    int startTick = 0;   // the first tick shown, at x
    int endTick = 0;     // the tick shown at x + width
    // The same four values as they were at the last completed paint.
    float paintedFirst = 0.0f;
    float paintedSecond = 0.0f;
    int paintedStartTick = 0;
    int paintedEndTick = 0;
    int fullRedraw = 0; // the grid and the bar labels must be drawn anew
};
