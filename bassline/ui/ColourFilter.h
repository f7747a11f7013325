// A 3 x 3 colour filter over TQBitmap pixels (kernel, colour matrix, offsets) and the blur built on it, which
// softens the edges of alpha masks. Used on the editor's thread.
#pragma once

#include "bassline/ui/QBitmap.h"

struct ColourFilter {
    int kernel[3][3];
    int matrix[3][3]; // rows: red, green, blue out; columns: red, green, blue in
    int offset[3];    // red, green, blue
};

// Sum of the kernel, times the matrix sum div 3 when the matrix counts; 155 when that comes to 0.
int FilterDivisor(const ColourFilter& filter, bool withMatrix);
// Filters the inner pixels, copies the borders from their neighbours and draws the result at 0, 0 of the
// canvas. Pictures smaller than 3 x 3 have no inner pixels and are drawn as they are.
void ApplyFilter3x3(const TQBitmap& bitmap, HDC canvas, const ColourFilter& filter);
ColourFilter BuildBlurKernel(int amount);
void BlurBitmap(const TQBitmap& bitmap, HDC canvas, int amount);
