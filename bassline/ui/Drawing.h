// The drawing the bassline's pictures and about box share: solid fills and frames, and the fonts of their
// text. Used on
// the editor's thread.
#pragma once

#include "platform/gdi.h"

void FillBox(HDC dc, const RECT& box, COLORREF colour);
void FrameBox(HDC dc, const RECT& box, COLORREF colour);

inline constexpr const char* kArial = "Arial";
inline constexpr const char* kMsSansSerif = "MS Sans Serif"; // the about box's own font

// A font of a face and a character height in pixels, selected into a DC for as long as the object lives.
class SelectedFont {
  public:
    SelectedFont(HDC dc, const char* face, int height, bool bold);
    ~SelectedFont();
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

  private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};
