// The drawing the bassline's pictures and about box share: solid fills and frames, and Arial text. Used on
// the editor's thread.
#pragma once

#include "platform/gdi.h"

void FillBox(HDC dc, const RECT& box, COLORREF colour);
void FrameBox(HDC dc, const RECT& box, COLORREF colour);

// An "Arial" font of a character height in pixels, selected into a DC for as long as the object lives.
class SelectedArial {
  public:
    SelectedArial(HDC dc, int height, bool bold);
    ~SelectedArial();
    SelectedArial(const SelectedArial&) = delete;
    SelectedArial& operator=(const SelectedArial&) = delete;

  private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};
