// Pixels, lines, rectangles, ellipses and region fills with the DC's pen and brush.
#include <algorithm>
#include <cstdlib>

#include "device_context.h"

using namespace platform::gdi;

namespace {

// The value a pen pixel leaves on the target under the DC's line mode.
std::uint32_t PenValue(int rop2, std::uint32_t pen, std::uint32_t destination, std::uint32_t mask) {
    // Only XOR and NOT differ from a plain copy; the mask keeps the result within the buffer's
    // native bits, so NOT on a 1-bit target yields 0 or 1.
    switch (rop2) {
    case R2_XORPEN:
        return (destination ^ pen) & mask;
    case R2_NOT:
        return ~destination & mask;
    default:
        return pen;
    }
}

void PenPixel(const Canvas& canvas, int rop2, int x, int y, std::uint32_t pen) {
    int dx, dy;
    // CanvasContains applies the clip and gives device coordinates; points outside are dropped.
    if (!CanvasContains(canvas, x, y, dx, dy))
        return;
    PixelBuffer& pixels = *canvas.pixels;
    pixels.SetNative(dx, dy, PenValue(rop2, pen, pixels.GetNative(dx, dy), pixels.NativeMask()));
}

// A pen point: one pixel for thin pens, a small disc for wide ones.
void PenDot(const Canvas& canvas, const DeviceContext& dc, int x, int y, std::uint32_t pen) {
    // Callers have already checked that dc.pen is set.
    const int width = dc.pen->width;
    if (width <= 1) {
        PenPixel(canvas, dc.rop2, x, y, pen);
        return;
    }
    // e.g. width 4 covers offsets -2..1 and width 5 covers -2..2.
    const int low = -(width / 2), high = (width - 1) / 2;
    const double radius = width / 2.0;
    for (int oy = low; oy <= high; ++oy)
        for (int ox = low; ox <= high; ++ox) {
            // For even widths the cell centres shift by half a pixel, so the disc is centred
            // between the middle pixels.
            const double cx = ox + 0.5 - (width % 2 ? 0.5 : 0.0), cy = oy + 0.5 - (width % 2 ? 0.5 : 0.0);
            // Widths 2 and 3 fill the whole square; from 4 the corners are cut: width 4 at offset
            // -2 has centre -1.5, giving 4.5 > 4.
            if (width > 3 && cx * cx + cy * cy > radius * radius)
                continue;
            PenPixel(canvas, dc.rop2, x + ox, y + oy, pen);
        }
}

// Bresenham from (x0, y0) towards (x1, y1), the end point left out.
void DrawLine(const Canvas& canvas, const DeviceContext& dc, int x0, int y0, int x1, int y1) {
    if (dc.pen == nullptr || dc.pen->style == PS_NULL)
        return;
    const std::uint32_t pen = canvas.pixels->ToNative(dc.pen->colour);
    // dy is negative so one error term serves both axes.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    int step = 0;
    // The loop stops on reaching the end point without plotting it, so a zero-length line draws
    // nothing.
    while (x0 != x1 || y0 != y1) {
        // Dashed and dotted pens: a simple on/off rhythm.
        const bool on = dc.pen->style == PS_DOT    ? (step % 2 == 0)
                        : dc.pen->style == PS_DASH ? (step % 9 < 6)
                                                   : true;
        if (on)
            PenDot(canvas, dc, x0, y0, pen);
        ++step;
        const int twice = 2 * error;
        // Both branches can run in one pass, which gives a diagonal step.
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void FillRects(const Canvas& canvas, const RectList& rects, std::uint32_t native) {
    for (const RECT& r : rects)
        FillRectOn(canvas, r, native);
}

bool BrushNative(const Canvas& canvas, const Brush* brush, std::uint32_t& native) {
    // A null or BS_NULL brush reports false so callers skip the fill.
    if (brush == nullptr || brush->style == BS_NULL)
        return false;
    native = canvas.pixels->ToNative(brush->colour);
    return true;
}

} // namespace

COLORREF GetPixel(HDC hdc, int x, int y) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    const Canvas canvas = dc->Resolve();
    int dx, dy;
    if (!CanvasContains(canvas, x, y, dx, dy))
        return CLR_INVALID;
    // A point outside the clip returns CLR_INVALID.
    return canvas.pixels->Get(dx, dy);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    const Canvas canvas = dc->Resolve();
    int dx, dy;
    if (!CanvasContains(canvas, x, y, dx, dy))
        return CLR_INVALID;
    const std::uint32_t native = canvas.pixels->ToNative(colour);
    canvas.pixels->SetNative(dx, dy, native);
    // The result is the colour as stored after conversion to the native format, which may differ
    // from the requested one.
    return canvas.pixels->ToColor(native);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour) {
    return SetPixel(dc, x, y, colour) != CLR_INVALID;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return FALSE;
    if (previous != nullptr)
        *previous = dc->position;
    dc->position = {x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return FALSE;
    const Canvas canvas = dc->Resolve();
    if (canvas.Valid())
        DrawLine(canvas, *dc, dc->position.x, dc->position.y, x, y);
    // The position moves even when nothing was drawn, so the next LineTo continues from here.
    dc->position = {x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || points == nullptr || count < 2)
        return FALSE;
    const Canvas canvas = dc->Resolve();
    // Nothing is drawn but success is still reported; Polyline never changes the current position.
    if (!canvas.Valid())
        return TRUE;
    for (int i = 1; i < count; ++i)
        DrawLine(canvas, *dc, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    return TRUE;
}

int FillRect(HDC hdc, LPCRECT rect, HBRUSH hbrush) {
    DeviceContext* dc = LookupDC(hdc);
    Brush* brush = LookupObject<Brush>(hbrush);
    if (dc == nullptr || rect == nullptr || brush == nullptr)
        return 0;
    const Canvas canvas = dc->Resolve();
    std::uint32_t native;
    if (canvas.Valid() && BrushNative(canvas, brush, native))
        FillRectOn(canvas, *rect, native);
    // 1 is returned even when nothing was filled.
    return 1;
}

int FrameRect(HDC hdc, LPCRECT rect, HBRUSH hbrush) {
    DeviceContext* dc = LookupDC(hdc);
    Brush* brush = LookupObject<Brush>(hbrush);
    if (dc == nullptr || rect == nullptr || brush == nullptr)
        return 0;
    const Canvas canvas = dc->Resolve();
    std::uint32_t native;
    // An inverted rectangle counts as empty and draws nothing.
    if (!canvas.Valid() || !BrushNative(canvas, brush, native) || IsRectEmpty(rect))
        return 1;
    const RECT& r = *rect;
    // Four one-pixel strips inside the rectangle; e.g. {0,0,10,5} paints rows 0 and 4 and columns
    // 0 and 9.
    FillRectOn(canvas, {r.left, r.top, r.right, r.top + 1}, native);
    FillRectOn(canvas, {r.left, r.bottom - 1, r.right, r.bottom}, native);
    FillRectOn(canvas, {r.left, r.top, r.left + 1, r.bottom}, native);
    FillRectOn(canvas, {r.right - 1, r.top, r.right, r.bottom}, native);
    return 1;
}

BOOL InvertRect(HDC hdc, LPCRECT rect) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || rect == nullptr)
        return FALSE;
    const Canvas canvas = dc->Resolve();
    if (!canvas.Valid())
        return FALSE;
    // This works in device coordinates, intersecting the rectangle with each clip rectangle
    // directly.
    RECT device = *rect;
    OffsetRect(&device, canvas.originX, canvas.originY);
    const std::uint32_t mask = canvas.pixels->NativeMask();
    for (const RECT& clip : *canvas.clip) {
        RECT part;
        if (!IntersectRect(&part, &device, &clip))
            continue;
        for (LONG y = part.top; y < part.bottom; ++y)
            for (LONG x = part.left; x < part.right; ++x)
                canvas.pixels->SetNative(x, y, ~canvas.pixels->GetNative(x, y) & mask);
    }
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return FALSE;
    const Canvas canvas = dc->Resolve();
    if (!canvas.Valid())
        return FALSE;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const bool pen = dc->pen != nullptr && dc->pen->style != PS_NULL;
    std::uint32_t native;
    if (BrushNative(canvas, dc->brush, native)) {
        // Without a pen the filled area ends one pixel short on the right and at the bottom.
        const RECT inner =
            pen ? RECT{left + 1, top + 1, right - 1, bottom - 1} : RECT{left, top, right - 1, bottom - 1};
        FillRectOn(canvas, inner, native);
    }
    if (pen) {
        // DrawLine leaves out each end point, but every side starts where the previous one ended,
        // so the outline closes.
        const int x1 = right - 1, y1 = bottom - 1;
        DrawLine(canvas, *dc, left, top, x1, top);
        DrawLine(canvas, *dc, x1, top, x1, y1);
        DrawLine(canvas, *dc, x1, y1, left, y1);
        DrawLine(canvas, *dc, left, y1, left, top);
    }
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return FALSE;
    const Canvas canvas = dc->Resolve();
    if (!canvas.Valid())
        return FALSE;
    const RectList area = EllipseRects({left, top, right, bottom});
    std::uint32_t native;
    if (BrushNative(canvas, dc->brush, native))
        FillRects(canvas, area, native);
    if (dc->pen != nullptr && dc->pen->style != PS_NULL) {
        // The outline is one pixel wide whatever the pen width, since it uses PenPixel rather than
        // PenDot; a pixel of the area is an edge when any 4-neighbour lies outside.
        const std::uint32_t pen = canvas.pixels->ToNative(dc->pen->colour);
        for (const RECT& r : area)
            for (LONG y = r.top; y < r.bottom; ++y)
                for (LONG x = r.left; x < r.right; ++x) {
                    const bool edge = !RectsContain(area, x - 1, y) || !RectsContain(area, x + 1, y) ||
                                      !RectsContain(area, x, y - 1) || !RectsContain(area, x, y + 1);
                    if (edge)
                        PenPixel(canvas, dc->rop2, x, y, pen);
                }
    }
    return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN hregion, HBRUSH hbrush) {
    DeviceContext* dc = LookupDC(hdc);
    Region* region = LookupObject<Region>(hregion);
    Brush* brush = LookupObject<Brush>(hbrush);
    if (dc == nullptr || region == nullptr || brush == nullptr)
        return FALSE;
    const Canvas canvas = dc->Resolve();
    std::uint32_t native;
    // The region's rectangles are filled as logical coordinates; TRUE is returned even when
    // nothing was drawn.
    if (canvas.Valid() && BrushNative(canvas, brush, native))
        FillRects(canvas, region->rects, native);
    return TRUE;
}
