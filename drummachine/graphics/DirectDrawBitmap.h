// Loading bitmaps into DirectDraw surfaces, copying GDI bitmaps onto them, finding a colour's pixel value on
// a surface, and the English texts of DirectDraw result codes. Called on the editor window's thread.
#pragma once

#include "platform/ddraw.h"
#include "platform/gdi.h"

// A new offscreen surface holding the bitmap (a resource of 'module', else the file at the path 'bitmap');
// width and height 0 keep the picture's size. One reference for the caller; nullptr when the bitmap cannot be
// found, the surface cannot be made or the picture cannot be copied onto it.
IDirectDrawSurface4* LoadBitmapSurface(IDirectDraw4* directDraw, LPCSTR bitmap, int width, int height,
                                       HINSTANCE module);

// Stretches the part (x, y, width, height) of the bitmap over the whole surface (width and height 0: the
// whole bitmap). DD_OK on success; E_FAIL for a missing argument or when the bitmap cannot be selected for
// copying; otherwise what the surface's GetDC answered (nothing is copied then).
HRESULT CopyBitmapToSurface(IDirectDrawSurface4* surface, HBITMAP bitmap, int x, int y, int width,
                            int height);

// The colour's pixel value in the surface's own format, found by writing the colour at (0, 0) through GDI and
// reading the word there under a lock (the pixel gets its former value back). CLR_INVALID when the surface
// cannot be locked, or when the colour could not be written there. Asked for CLR_INVALID itself it only
// reads.
DWORD MatchSurfaceColor(IDirectDrawSurface4* surface, COLORREF colour);

// One English sentence for each of the 108 DirectDraw result codes; "unknown direct draw error code"
// otherwise.
const char* DirectDrawErrorText(HRESULT code);
