// The drawing objects behind the GDI handles (bitmaps, pens, brushes, fonts, regions) and the table that
// tells live handles from stale ones. Creating, deleting and looking up are thread-safe.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pixel_buffer.h"
#include "platform/gdi.h"

namespace platform::gdi {

class FontFace;

// Objects are counted in the DCs that select them: an object in use cannot be deleted.
struct ObjectState {
    bool stock = false;
    std::atomic<int> selections{0};
};

class Bitmap final : public BitmapObject {
  public:
    ObjectState state;
    PixelBuffer pixels;
    bool dibSection = false;
    BITMAPINFOHEADER dibHeader{}; // the header the DIB section was made from (height sign kept)
    DWORD bitfields[3] = {0, 0, 0};
    DeviceContext* selectedInto = nullptr;
};

class Pen final : public PenObject {
  public:
    ObjectState state;
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

class Brush final : public BrushObject {
  public:
    ObjectState state;
    UINT style = BS_SOLID;
    COLORREF colour = 0;
};

class Font final : public FontObject {
  public:
    ObjectState state;
    LOGFONTA logFont{};
    // Resolved on first use by the text renderer.
    std::shared_ptr<FontFace> face;
};

// A set of pixels as non-overlapping rectangles in bands: sorted by top, then left; each band's rectangles
// share top and bottom.
using RectList = std::vector<RECT>;

class Region final : public RegionObject {
  public:
    ObjectState state;
    RectList rects;
};

// Region arithmetic on rectangle lists.
RectList CombineRects(const RectList& a, const RectList& b, int mode);
RectList RectsFromRect(const RECT& rect);
RectList EllipseRects(const RECT& box);
RECT BoundsOf(const RectList& rects);
int RegionType(const RectList& rects);
void OffsetRects(RectList& rects, int dx, int dy);
bool RectsContain(const RectList& rects, int x, int y);

// Handle table.
void RegisterObject(GdiObject* object);
// Called with every object about to be destroyed (the framework drops its wrappers).
void SetObjectDestroyedListener(std::function<void(HGDIOBJ)> listener);
// Removes and destroys the object. FALSE when unknown, stock or still selected.
bool DestroyObject(GdiObject* object);
// nullptr unless the handle is live and of that kind.
template <typename T> T* LookupObject(const GdiObject* handle);
ObjectState* StateOf(GdiObject* object);

Bitmap* StockMonoBitmap();

// New bitmap in the display format (32-bit x8r8g8b8 or 16-bit 5-6-5), top-down, zeroed.
Bitmap* NewDisplayBitmap(int width, int height);
Bitmap* NewMonoBitmap(int width, int height);

} // namespace platform::gdi
