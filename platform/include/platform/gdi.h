// Drawing: device contexts over pixel buffers, bitmaps and DIBs, pens, brushes, regions, fonts and text.
// Everything draws into memory; no display is needed. A DC or object may be used by one thread at a time;
// creating and deleting objects is thread-safe.
#pragma once

#include "platform/types.h"

// ---- Colours and geometry ---------------------------------------------------------------------------------

// 0x00BBGGRR. Values with a non-zero top byte are not colours (CLR_INVALID marks a failed colour query).
using COLORREF = DWORD;
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return BYTE(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return BYTE((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return BYTE((c >> 16) & 0xFF);
}

// Right and bottom are exclusive: a RECT {0, 0, 2, 2} holds four pixels.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;
struct SIZE {
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT destination, LPCRECT source);
// Empty when right <= left or bottom <= top.
BOOL IsRectEmpty(LPCRECT rect);
// Writes the intersection; an empty result is written as {0, 0, 0, 0} and answers FALSE.
BOOL IntersectRect(LPRECT destination, LPCRECT a, LPCRECT b);
// The smallest rectangle holding both; empty inputs do not count.
BOOL UnionRect(LPRECT destination, LPCRECT a, LPCRECT b);
// Edges moved past the 32-bit range stop at its end (they do not come round at the other).
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// Inside when left <= x < right and top <= y < bottom.
BOOL PtInRect(LPCRECT rect, POINT point);
BOOL EqualRect(LPCRECT a, LPCRECT b);

// ---- Handles ----------------------------------------------------------------------------------------------

// Every drawing object derives from GdiObject, so each handle type converts to HGDIOBJ as on the original
// platform; the objects themselves live inside libplatform.
struct GdiObject {
    virtual ~GdiObject() = default;

  protected:
    GdiObject() = default;
};
struct BitmapObject : GdiObject {};
struct BrushObject : GdiObject {};
struct PenObject : GdiObject {};
struct FontObject : GdiObject {};
struct RegionObject : GdiObject {};
using HGDIOBJ = GdiObject*;
using HBITMAP = BitmapObject*;
using HBRUSH = BrushObject*;
using HPEN = PenObject*;
using HFONT = FontObject*;
using HRGN = RegionObject*;

// ---- Bitmap records ---------------------------------------------------------------------------------------

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes; // bytes per row: even for device bitmaps, a multiple of 4 for DIB sections
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits; // the pixel rows of a DIB section; nullptr for device bitmaps
};
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
struct RGBTRIPLE {
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
};
// In-memory forms of the BMP records; files are read and written with explicit little-endian codecs.
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
struct BITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};
// Packed with no padding: 40 bytes, the layout of a DIB header in memory and in files.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // positive: bottom-up rows; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
// A header followed by its colour table (or, for BI_BITFIELDS, three DWORD masks).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;

// ---- Pens, brushes, fonts ---------------------------------------------------------------------------------

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    std::uintptr_t lbHatch;
};
inline constexpr int LF_FACESIZE = 32;
struct LOGFONTA {
    LONG lfHeight; // < 0: character height in pixels; > 0: cell height; 0: a default size
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTA;
struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
};
using TEXTMETRIC = TEXTMETRICA;

inline constexpr UINT PS_SOLID = 0;
inline constexpr UINT PS_DASH = 1;
inline constexpr UINT PS_DOT = 2;
inline constexpr UINT PS_NULL = 5;
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;

inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
inline constexpr BYTE CLIP_STROKE_PRECIS = 2;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_SWISS = 0x20;

// Stock objects: never deleted (DeleteObject on them answers TRUE and does nothing).
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;
HGDIOBJ GetStockObject(int which);

// System colours, for class backgrounds ((HBRUSH)(COLOR_x + 1)) and owner-drawn items.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_INFOTEXT = 23; // tool-tips
inline constexpr int COLOR_INFOBK = 24;
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
// The face name resolves through fontconfig; "Arial" and "MS Sans Serif" become the installed
// metric-compatible sans face (Liberation Sans). Weights of 600 and above use the bold face.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirectA(const LOGFONTA* font);
// Deletes a pen, brush, font, bitmap or region. FALSE for an object still selected into a DC (it stays).
BOOL DeleteObject(HGDIOBJ object);
// Fills BITMAP (or DIBSECTION when size allows, for DIB sections), LOGPEN, LOGBRUSH or LOGFONTA; returns the
// bytes written, or with a null buffer the bytes needed; 0 for an invalid handle.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
inline int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
    return GetObjectA(object, size, buffer);
}

// ---- Device contexts --------------------------------------------------------------------------------------

// A memory DC starts with a 1 x 1 monochrome bitmap selected, as on the original platform; a compatible
// bitmap made on it is therefore monochrome, while one made on a window or screen DC has the display format.
// A null reference means the screen.
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
// Selects a bitmap (memory DCs only; a bitmap can be in one DC at a time), pen, brush or font and returns the
// previous one; nullptr on failure. A region is copied as the clip region and the answer is a region type.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
inline constexpr UINT OBJ_PEN = 1;
inline constexpr UINT OBJ_BRUSH = 2;
inline constexpr UINT OBJ_FONT = 6;
inline constexpr UINT OBJ_BITMAP = 7;

inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
// HORZRES/VERTRES: the size of the drawing target; BITSPIXEL its bits per pixel; LOGPIXELS 96.
int GetDeviceCaps(HDC dc, int index);

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int MM_TEXT = 1;
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOT = 6;

// Previous values are answered; CLR_INVALID / 0 for an invalid DC.
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
// Only MM_TEXT exists: one logical unit is one pixel, y grows downwards.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
// R2_COPYPEN (default), R2_XORPEN and R2_NOT apply to lines and shape outlines.
int SetROP2(HDC dc, int mode);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);

// ---- Clipping and regions ---------------------------------------------------------------------------------

inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(LPCRECT rect);
// The ellipse inscribed in the rectangle, right and bottom exclusive.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
// destination := a op b (RGN_COPY copies a); the destination must exist. Answers the region type.
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, LPRECT box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL EqualRgn(HRGN a, HRGN b);
// The clip region (in logical coordinates) is a copy; nullptr removes it. Drawing is always clipped to the
// drawing target and, for window DCs, to the visible part of the window.
int SelectClipRgn(HDC dc, HRGN region);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, LPRECT box);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);

// ---- Bitmaps ----------------------------------------------------------------------------------------------

// The display format of dc's target (a memory DC: the format of its selected bitmap, so monochrome on a fresh
// memory DC). Rows start zeroed (black).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// planes must be 1; bitsPerPixel 1, 4, 8, 16 (5-6-5), 24 or 32; bits (optional) are word-aligned rows, top
// first.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, LPCVOID bits);
// A DIB section of 1, 4, 8, 16, 24 or 32 bits (BI_RGB, or BI_BITFIELDS for 16 and 32) with its colour table;
// *bits receives the pixel rows, laid out as the header says. nullptr for a malformed or unsupported header.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Any ternary raster operation; the pattern is the DC's brush. Copies between formats convert colours; a
// colour source onto a monochrome target gives white where the source has the source DC's background colour;
// a monochrome source onto a colour target gives the target's text colour for 0 and background colour for 1.
// Clipped to both the source bitmap and the destination's clip. FALSE when a DC is invalid.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
// Nearest-neighbour scaling; negative sizes mirror.
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// DIB transfers. Source coordinates of a bottom-up DIB count rows from the bottom, as on the original
// platform. Headers are checked against what they announce (colour count <= 2^bits, BI_RGB or BI_BITFIELDS);
// a header that does not pass draws nothing and answers 0. Answers the number of scan lines drawn.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage);
// Reads rows [startScan, startScan + scanLines) of a bitmap (counted as the header orders them) into bits in
// the header's format. With bits == nullptr and biBitCount 0 it fills in the bitmap's own header. The bitmap
// must not be selected into a DC other than dc. Answers the lines copied.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, LPVOID bits, BITMAPINFO* info,
              UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage);

// ---- Drawing ----------------------------------------------------------------------------------------------

// CLR_INVALID outside the target or the clip.
COLORREF GetPixel(HDC dc, int x, int y);
// Answers the colour actually set (the nearest the target can hold), CLR_INVALID when clipped away.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// Draws from the current position with the DC's pen and moves there; the end pixel itself is not drawn.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// Fills [left, right) x [top, bottom) with the brush.
int FillRect(HDC dc, LPCRECT rect, HBRUSH brush);
// A one-pixel frame along the inside of the rectangle in the brush's colour.
int FrameRect(HDC dc, LPCRECT rect, HBRUSH brush);
BOOL InvertRect(HDC dc, LPCRECT rect);
// Outline with the pen (inside the rectangle), interior with the brush.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);

// ---- Text -------------------------------------------------------------------------------------------------

// Text is drawn with the selected font, in the text colour; with OPAQUE background mode the text cell is
// first filled with the background colour. Glyphs are rendered by FreeType, so the result is the same on
// every run.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;
// ETO_OPAQUE fills rect with the background colour first; ETO_CLIPPED clips the text to rect. dx (advances
// per character) may be nullptr.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT length, const INT* dx);
// The width of the text and the height of the font's cell.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
int GetTextFaceA(HDC dc, int size, LPSTR name);

inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
// Lays text out in the rectangle: '&' marks the next character as underlined ("&&" is one '&') unless
// DT_NOPREFIX; DT_VCENTER and DT_BOTTOM act only with DT_SINGLELINE (otherwise the text starts at the top);
// DT_WORDBREAK breaks lines between words to fit the width; '\n' always breaks unless DT_SINGLELINE.
// Clipped to the rectangle unless DT_NOCLIP. DT_CALCRECT only measures: right and bottom are set to fit.
// Answers the height of the text drawn; length -1 means a zero-terminated text.
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);

// The drawing objects this header defines use the ...A names; these match the spellings the instruments use.
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                        DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                        DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    return CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                       outPrecision, clipPrecision, quality, pitchAndFamily, faceName);
}
inline HFONT CreateFontIndirect(const LOGFONTA* font) {
    return CreateFontIndirectA(font);
}
inline BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) {
    return TextOutA(dc, x, y, text, length);
}
inline BOOL ExtTextOut(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT length,
                       const INT* dx) {
    return ExtTextOutA(dc, x, y, options, rect, text, length, dx);
}
inline BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, LPSIZE size) {
    return GetTextExtentPoint32A(dc, text, length, size);
}
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICA* metrics) {
    return GetTextMetricsA(dc, metrics);
}
inline int DrawText(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
    return DrawTextA(dc, text, length, rect, format);
}

namespace platform {

// Bits per pixel of the display: 32 (x8r8g8b8, the default) or 16 (r5g6b5). Compatible bitmaps of window and
// screen DCs, window pixels and DirectDraw surfaces take this format. Set it before creating windows.
void SetDisplayBitsPerPixel(int bits);
int GetDisplayBitsPerPixel();

} // namespace platform
