// The stretch of ticks the pattern grid shows: owned by the editor window, read and written by the grid and
// the range scroll bar through a pointer. Editor thread, except that the host's render request reads the
// ticks (the play cursor's x) on its own thread.
#pragma once

struct ViewRange {
    // The grid area in window client coordinates.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The range as a vertical scroll bar keeps it: secondFloat its start, firstFloat its end.
    float firstFloat = 0.0f;
    float secondFloat = 0.0f;
    // The first tick shown at x and the tick at x + width.
    int startTick = 0;
    int endTick = 0;
    // The same four values as they were at the last completed paint.
    float paintedFirstFloat = 0.0f;
    float paintedSecondFloat = 0.0f;
    int paintedStartTick = 0;
    int paintedEndTick = 0;
    // The grid and the bar labels must be drawn anew.
    int fullRedraw = 0;
};
