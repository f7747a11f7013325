// Solid fills and frames with a brush made for the call, and fonts selected for a while.
#include "bassline/ui/Drawing.h"

void FillBox(HDC dc, const RECT& box, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

void FrameBox(HDC dc, const RECT& box, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &box, brush);
    DeleteObject(brush);
}

SelectedFont::SelectedFont(HDC dc, const char* face, int height, bool bold)
    : dc_(dc), font_(CreateFontA(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 VARIABLE_PITCH | FF_SWISS, face)),
      previous_(SelectObject(dc, font_)) {}

SelectedFont::~SelectedFont() {
    SelectObject(dc_, previous_);
    DeleteObject(font_);
}
