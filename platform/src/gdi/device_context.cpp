// Device contexts: creation and deletion, selecting objects, colours and modes, and the clip a DC draws
// within.
#include "device_context.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "../never_destroyed.h"

using namespace platform::gdi;

namespace {

// Keeps every live device context in a mutex-guarded set, so LookupDC turns a handle into a
// DeviceContext only while that context exists. The DC calls are built on that lookup. Selected
// pens, brushes, fonts and bitmaps have their selection counts raised and lowered as they come and
// go, and a non-stock bitmap records the memory DC holding it. Resolve combines the target or
// bitmap, the viewport origin, the clip region and the paint clip into a Canvas, and caches it
// until stateVersion, the target's version or the selected bitmap changes. Setters that alter the
// origin, the clip or the bitmap call Invalidate before the next drawing call resolves again.
std::mutex& DCMutex() {
    static platform::detail::NeverDestroyed<std::mutex> mutex;
    return *mutex;
}

std::unordered_set<const DeviceContext*>& DCTable() {
    static platform::detail::NeverDestroyed<std::unordered_set<const DeviceContext*>> table;
    return *table;
}

std::function<void(HDC)>& DestroyedListener() {
    static platform::detail::NeverDestroyed<std::function<void(HDC)>> listener;
    return *listener;
}

void Select(GdiObject* object) {
    // Objects without state, for which StateOf gives null, are not counted.
    if (ObjectState* state = StateOf(object))
        ++state->selections;
}
void Deselect(GdiObject* object) {
    if (object == nullptr)
        return;
    if (ObjectState* state = StateOf(object))
        --state->selections;
}

DeviceContext* NewDC() {
    // A new DC starts with the stock black pen, white brush and system font, each counted as
    // selected.
    auto* dc = new DeviceContext;
    dc->pen = static_cast<Pen*>(GetStockObject(BLACK_PEN));
    dc->brush = static_cast<Brush*>(GetStockObject(WHITE_BRUSH));
    dc->font = static_cast<Font*>(GetStockObject(SYSTEM_FONT));
    Select(dc->pen);
    Select(dc->brush);
    Select(dc->font);
    // The lock covers only the insertion, so the DC is fully set up before any lookup can find it.
    std::lock_guard lock(DCMutex());
    DCTable().insert(dc);
    return dc;
}

void FreeDC(DeviceContext* dc) {
    // The listener runs while the DC is still registered and its fields are intact.
    if (const auto& listener = DestroyedListener())
        listener(dc);
    {
        std::lock_guard lock(DCMutex());
        DCTable().erase(dc);
    }
    // Clearing selectedInto lets the bitmap be selected into another DC afterwards.
    if (dc->bitmap != nullptr) {
        dc->bitmap->selectedInto = nullptr;
        Deselect(dc->bitmap);
    }
    Deselect(dc->pen);
    Deselect(dc->brush);
    Deselect(dc->font);
    delete dc;
}

RectList ToDevice(RectList rects, const POINT& origin) {
    OffsetRects(rects, origin.x, origin.y);
    return rects;
}

} // namespace

Canvas DeviceContext::Resolve() {
    // These three values form the cache key compared against the resolved fields.
    const std::uint64_t targetVersion = target ? target->Version() : 0;
    const void* bitmapKey = kind == Kind::Memory ? static_cast<const void*>(bitmap) : nullptr;
    // A cache hit also needs a non-null resolvedPixels, which a failed resolve clears.
    if (resolvedState == stateVersion && resolvedTarget == targetVersion && resolvedBitmap == bitmapKey &&
        resolvedPixels != nullptr)
        return {resolvedPixels, resolvedOrigin.x, resolvedOrigin.y, &resolvedClip};

    PixelBuffer* pixels = nullptr;
    POINT origin{0, 0};
    RectList visible;
    if (kind == Kind::Memory) {
        if (bitmap == nullptr)
            return {};
        pixels = &bitmap->pixels;
        // A memory DC can draw anywhere within its bitmap.
        visible = RectsFromRect({0, 0, pixels->Width(), pixels->Height()});
    } else if (!target || !target->Resolve(pixels, origin, visible) || pixels == nullptr) {
        resolvedPixels = nullptr;
        return {};
    }
    // The viewport origin adds to the target's origin, and the logical clip region and paint clip
    // are moved into device coordinates by that combined origin.
    origin.x += viewportOrigin.x;
    origin.y += viewportOrigin.y;
    if (hasClipRegion)
        visible = CombineRects(visible, ToDevice(clipRegion, origin), RGN_AND);
    if (hasPaintClip)
        visible = CombineRects(visible, ToDevice(RectsFromRect(paintClip), origin), RGN_AND);

    resolvedState = stateVersion;
    resolvedTarget = targetVersion;
    resolvedBitmap = bitmapKey;
    resolvedPixels = pixels;
    resolvedOrigin = origin;
    resolvedClip = std::move(visible);
    // The canvas points at resolvedClip inside the DC, so the pointer stays usable only until the
    // DC resolves again or is deleted.
    return {resolvedPixels, resolvedOrigin.x, resolvedOrigin.y, &resolvedClip};
}

namespace platform::gdi {

DeviceContext* LookupDC(HDC dc) {
    if (dc == nullptr)
        return nullptr;
    std::lock_guard lock(DCMutex());
    // Handles are DeviceContext pointers, and only registered ones are accepted, so a deleted or
    // foreign handle gives nullptr.
    return DCTable().count(dc) ? dc : nullptr;
}

HDC CreateTargetDC(std::unique_ptr<DrawTarget> target) {
    DeviceContext* dc = NewDC();
    dc->kind = DeviceContext::Kind::Target;
    dc->target = std::move(target);
    return dc;
}

void DestroyTargetDC(HDC dc) {
    // Unknown handles are ignored.
    if (LookupDC(dc) != nullptr)
        FreeDC(dc);
}

void SetDCDestroyedListener(std::function<void(HDC)> listener) {
    DestroyedListener() = std::move(listener);
}

void FillRectOn(const Canvas& canvas, RECT rect, std::uint32_t native) {
    if (!canvas.Valid())
        return;
    // The rectangle arrives in logical coordinates and is moved by the canvas origin before
    // clipping.
    OffsetRect(&rect, canvas.originX, canvas.originY);
    for (const RECT& clip : *canvas.clip) {
        RECT part;
        if (!IntersectRect(&part, &rect, &clip))
            continue;
        for (LONG y = part.top; y < part.bottom; ++y)
            canvas.pixels->FillSpan(y, part.left, part.right, native);
    }
}

bool CanvasContains(const Canvas& canvas, int x, int y, int& deviceX, int& deviceY) {
    if (!canvas.Valid())
        return false;
    // The device coordinates are written even when the point lies outside the clip, but only for a
    // valid canvas.
    deviceX = x + canvas.originX;
    deviceY = y + canvas.originY;
    return RectsContain(*canvas.clip, deviceX, deviceY);
}

void PlotOn(const Canvas& canvas, int x, int y, std::uint32_t native) {
    int dx, dy;
    if (CanvasContains(canvas, x, y, dx, dy))
        canvas.pixels->SetNative(dx, dy, native);
}

} // namespace platform::gdi

HDC CreateCompatibleDC(HDC reference) {
    // A null reference is allowed; a non-null reference that is not a live DC is refused.
    if (reference != nullptr && LookupDC(reference) == nullptr)
        return nullptr;
    DeviceContext* dc = NewDC();
    dc->kind = DeviceContext::Kind::Memory;
    // Memory DCs start out holding the stock monochrome bitmap.
    dc->bitmap = StockMonoBitmap();
    Select(dc->bitmap);
    return dc;
}

BOOL DeleteDC(HDC dc) {
    if (LookupDC(dc) == nullptr)
        return FALSE;
    FreeDC(dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return nullptr;
    if (Bitmap* bitmap = LookupObject<Bitmap>(object)) {
        if (dc->kind != DeviceContext::Kind::Memory)
            return nullptr;
        // Selecting the bitmap the DC already holds returns it without touching counts or the
        // cache.
        if (bitmap == dc->bitmap)
            return bitmap;
        // A non-stock bitmap already held by a memory DC is refused. Stock bitmaps may be shared
        // and never record a holder.
        if (!bitmap->state.stock && bitmap->selectedInto != nullptr)
            return nullptr;
        Bitmap* previous = dc->bitmap;
        if (previous != nullptr) {
            if (!previous->state.stock)
                previous->selectedInto = nullptr;
            Deselect(previous);
        }
        if (!bitmap->state.stock)
            bitmap->selectedInto = dc;
        Select(bitmap);
        dc->bitmap = bitmap;
        dc->Invalidate();
        return previous;
    }
    if (Pen* pen = LookupObject<Pen>(object)) {
        Pen* previous = dc->pen;
        // Select runs before Deselect, so reselecting the current object never lowers its count
        // first.
        Select(pen);
        Deselect(previous);
        dc->pen = pen;
        return previous;
    }
    if (Brush* brush = LookupObject<Brush>(object)) {
        Brush* previous = dc->brush;
        Select(brush);
        Deselect(previous);
        dc->brush = brush;
        return previous;
    }
    if (Font* font = LookupObject<Font>(object)) {
        Font* previous = dc->font;
        Select(font);
        Deselect(previous);
        dc->font = font;
        return previous;
    }
    if (Region* region = LookupObject<Region>(object)) {
        // Selecting a region sets the clip region; the answer is the region's type.
        return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClipRgn(hdc, region)));
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->pen;
    case OBJ_BRUSH:
        return dc->brush;
    case OBJ_FONT:
        return dc->font;
    case OBJ_BITMAP:
        return dc->bitmap;
    default:
        return nullptr;
    }
}

int GetDeviceCaps(HDC hdc, int index) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return 0;
    const Canvas canvas = dc->Resolve();
    switch (index) {
    case HORZRES:
        // Resolve may fail and leave no pixels; the size and depth queries then give 0.
        return canvas.pixels ? canvas.pixels->Width() : 0;
    case VERTRES:
        return canvas.pixels ? canvas.pixels->Height() : 0;
    case BITSPIXEL:
        return canvas.pixels ? canvas.pixels->BitsPerPixel() : 0;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    return std::exchange(dc->bkColour, colour);
}
COLORREF GetBkColor(HDC hdc) {
    DeviceContext* dc = LookupDC(hdc);
    return dc ? dc->bkColour : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->bkMode, mode);
}
int GetBkMode(HDC hdc) {
    DeviceContext* dc = LookupDC(hdc);
    return dc ? dc->bkMode : 0;
}
COLORREF SetTextColor(HDC hdc, COLORREF colour) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    return std::exchange(dc->textColour, colour);
}
COLORREF GetTextColor(HDC hdc) {
    DeviceContext* dc = LookupDC(hdc);
    return dc ? dc->textColour : CLR_INVALID;
}
UINT SetTextAlign(HDC hdc, UINT align) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return 0xFFFFFFFFu;
    return std::exchange(dc->textAlign, align);
}
UINT GetTextAlign(HDC hdc) {
    DeviceContext* dc = LookupDC(hdc);
    return dc ? dc->textAlign : 0xFFFFFFFFu;
}
int SetMapMode(HDC hdc, int mode) {
    DeviceContext* dc = LookupDC(hdc);
    // Only MM_TEXT is accepted, and it is also returned as the previous mode since no other mode
    // is stored.
    if (dc == nullptr || mode != MM_TEXT)
        return 0;
    return MM_TEXT;
}
int GetMapMode(HDC hdc) {
    return LookupDC(hdc) ? MM_TEXT : 0;
}
int SetROP2(HDC hdc, int mode) {
    DeviceContext* dc = LookupDC(hdc);
    // Modes other than these three are refused and leave rop2 unchanged.
    if (dc == nullptr || (mode != R2_COPYPEN && mode != R2_XORPEN && mode != R2_NOT))
        return 0;
    return std::exchange(dc->rop2, mode);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return FALSE;
    if (previous != nullptr)
        *previous = dc->viewportOrigin;
    dc->viewportOrigin = {x, y};
    // The viewport origin is part of the resolved canvas, so the cache must be rebuilt.
    dc->Invalidate();
    return TRUE;
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || origin == nullptr)
        return FALSE;
    *origin = dc->viewportOrigin;
    return TRUE;
}

namespace {

// The region a DC may currently draw in, in logical coordinates.
RectList CurrentClipLogical(DeviceContext* dc) {
    const Canvas canvas = dc->Resolve();
    if (!canvas.Valid())
        return {};
    RectList rects = *canvas.clip;
    // The device clip is moved back by the canvas origin into logical coordinates.
    OffsetRects(rects, -canvas.originX, -canvas.originY);
    return rects;
}

int ClipType(DeviceContext* dc) {
    return RegionType(CurrentClipLogical(dc));
}

} // namespace

int SelectClipRgn(HDC hdc, HRGN region) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return ERROR;
    if (region == nullptr) {
        dc->hasClipRegion = false;
        dc->clipRegion.clear();
    } else {
        Region* r = LookupObject<Region>(region);
        if (r == nullptr)
            return ERROR;
        dc->hasClipRegion = true;
        // The rectangles are copied, so later changes to the region object do not reach the DC.
        dc->clipRegion = r->rects;
    }
    dc->Invalidate();
    return ClipType(dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return ERROR;
    const RectList rect = RectsFromRect({left, top, right, bottom});
    // With no clip region yet, the rectangle itself becomes the clip region, and Resolve
    // intersects it with the visible area later.
    dc->clipRegion = dc->hasClipRegion ? CombineRects(dc->clipRegion, rect, RGN_AND) : rect;
    dc->hasClipRegion = true;
    dc->Invalidate();
    return ClipType(dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return ERROR;
    const RectList rect = RectsFromRect({left, top, right, bottom});
    // Without a clip region, excluding starts from the currently drawable area in logical
    // coordinates, so everything outside the rectangle stays drawable.
    RectList base = dc->hasClipRegion ? dc->clipRegion : CurrentClipLogical(dc);
    dc->clipRegion = CombineRects(base, rect, RGN_DIFF);
    dc->hasClipRegion = true;
    dc->Invalidate();
    return ClipType(dc);
}

int GetClipBox(HDC hdc, LPRECT box) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || box == nullptr)
        return ERROR;
    const RectList rects = CurrentClipLogical(dc);
    *box = BoundsOf(rects);
    return RegionType(rects);
}
