// The handle table of drawing objects, the stock objects and the calls that create, describe and delete them.
#include "gdi_objects.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "../never_destroyed.h"

namespace platform::gdi {

namespace {

std::mutex& TableMutex() {
    static platform::detail::NeverDestroyed<std::mutex> mutex;
    return *mutex;
}

// Holds the address of every live object, and a handle counts as live only while its pointer is in
// this set. This is how LookupObject and DestroyObject tell registered objects from stale or
// foreign handles. Access is guarded by TableMutex.
std::unordered_set<const GdiObject*>& Table() {
    static platform::detail::NeverDestroyed<std::unordered_set<const GdiObject*>> table;
    return *table;
}

// Bits per pixel for new display bitmaps, either 16 or 32, read once as each bitmap is created.
std::atomic<int> displayBits{32};

// Marks the object as stock before registering it, so DestroyObject never deletes it.
template <typename T> T* MakeStock() {
    auto* object = new T;
    object->state.stock = true;
    RegisterObject(object);
    return object;
}

// Built once on first use through Stock() and never destroyed. Slots in objects with no entry set
// here stay null, and GetStockObject returns null for them.
struct StockObjects {
    HGDIOBJ objects[DEFAULT_GUI_FONT + 1] = {};
    Bitmap* monoBitmap = nullptr;
    HBRUSH sysBrushes[32] = {};

    StockObjects() {
        const COLORREF brushColours[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                         RGB(64, 64, 64), RGB(0, 0, 0)};
        // Indexing brushColours by i relies on WHITE_BRUSH through BLACK_BRUSH being 0 through 4,
        // as in the Windows headers.
        for (int i = WHITE_BRUSH; i <= BLACK_BRUSH; ++i) {
            Brush* brush = MakeStock<Brush>();
            brush->colour = brushColours[i];
            objects[i] = brush;
        }
        Brush* nullBrush = MakeStock<Brush>();
        nullBrush->style = BS_NULL;
        objects[NULL_BRUSH] = nullBrush;
        Pen* white = MakeStock<Pen>();
        white->colour = RGB(255, 255, 255);
        objects[WHITE_PEN] = white;
        // A default-constructed Pen is already a solid black pen one pixel wide.
        objects[BLACK_PEN] = MakeStock<Pen>();
        Pen* nullPen = MakeStock<Pen>();
        nullPen->style = PS_NULL;
        objects[NULL_PEN] = nullPen;
        for (int which : {SYSTEM_FONT, DEFAULT_GUI_FONT}) {
            Font* font = MakeStock<Font>();
            font->logFont.lfHeight = which == SYSTEM_FONT ? -13 : -11;
            font->logFont.lfWeight = which == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
            // When the font is resolved, this face name goes through SubstituteFamily to the sans
            // face.
            std::strcpy(font->logFont.lfFaceName, "MS Sans Serif");
            objects[which] = font;
        }
        monoBitmap = MakeStock<Bitmap>();
        // A 1x1 bitmap at 1 bit per pixel, with a black and a white palette entry.
        monoBitmap->pixels.Allocate(1, 1, 1, PixelLayout::Indexed, 2, false);
        monoBitmap->pixels.Palette() = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        for (int i = 0; i < 32; ++i) {
            Brush* brush = MakeStock<Brush>();
            // Indices that GetSysColor does not list get its default grey.
            brush->colour = GetSysColor(i);
            sysBrushes[i] = brush;
        }
    }
};

StockObjects& Stock() {
    static platform::detail::NeverDestroyed<StockObjects> stock;
    return *stock;
}

} // namespace

void RegisterObject(GdiObject* object) {
    std::lock_guard lock(TableMutex());
    Table().insert(object);
}

// Returns null for any object that is none of the five kinds, which DestroyObject then reports as
// a failure.
ObjectState* StateOf(GdiObject* object) {
    if (auto* b = dynamic_cast<Bitmap*>(object))
        return &b->state;
    if (auto* p = dynamic_cast<Pen*>(object))
        return &p->state;
    if (auto* b = dynamic_cast<Brush*>(object))
        return &b->state;
    if (auto* f = dynamic_cast<Font*>(object))
        return &f->state;
    if (auto* r = dynamic_cast<Region*>(object))
        return &r->state;
    return nullptr;
}

namespace {

std::function<void(HGDIOBJ)>& DestroyedListener() {
    static platform::detail::NeverDestroyed<std::function<void(HGDIOBJ)>> listener;
    return *listener;
}

} // namespace

void SetObjectDestroyedListener(std::function<void(HGDIOBJ)> listener) {
    DestroyedListener() = std::move(listener);
}

// Every check and the removal from the table happen under one lock, so two concurrent deletes of
// the same handle cannot both reach delete.
bool DestroyObject(GdiObject* object) {
    {
        std::lock_guard lock(TableMutex());
        if (Table().count(object) == 0)
            return false;
        ObjectState* state = StateOf(object);
        // Stock objects stay alive but report success; an object of unknown kind reports failure.
        if (state == nullptr || state->stock)
            return state != nullptr;
        // An object still counted as selected in a DC, or a bitmap still recorded as selected, is
        // kept and reported as a failure.
        if (state->selections.load() > 0)
            return false;
        if (auto* bitmap = dynamic_cast<Bitmap*>(object);
            bitmap != nullptr && bitmap->selectedInto != nullptr)
            return false;
        Table().erase(object);
    }
    // The listener runs outside the lock, after the handle has left the table. Lookups already
    // fail at that point, but the object itself is still intact while the listener runs.
    if (const auto& listener = DestroyedListener())
        listener(object);
    delete object;
    return true;
}

// Membership is tested under the lock and the type after it. A null handle, an unregistered
// pointer or a live handle of another kind all give null.
template <typename T> T* LookupObject(const GdiObject* handle) {
    if (handle == nullptr)
        return nullptr;
    {
        std::lock_guard lock(TableMutex());
        if (Table().count(handle) == 0)
            return nullptr;
    }
    return dynamic_cast<T*>(const_cast<GdiObject*>(handle));
}

// The template is defined only in this file, so these explicit instantiations are the kinds other
// files can look up.
template Bitmap* LookupObject<Bitmap>(const GdiObject*);
template Pen* LookupObject<Pen>(const GdiObject*);
template Brush* LookupObject<Brush>(const GdiObject*);
template Font* LookupObject<Font>(const GdiObject*);
template Region* LookupObject<Region>(const GdiObject*);
template GdiObject* LookupObject<GdiObject>(const GdiObject*);

Bitmap* StockMonoBitmap() {
    return Stock().monoBitmap;
}

Bitmap* NewDisplayBitmap(int width, int height) {
    auto* bitmap = new Bitmap;
    // The format is fixed at creation; changing the display depth later leaves existing bitmaps as
    // they are.
    if (displayBits.load() == 16)
        bitmap->pixels.Allocate(width, height, 16, PixelLayout::Rgb565, 2, false);
    else
        bitmap->pixels.Allocate(width, height, 32, PixelLayout::Xrgb32, 2, false);
    RegisterObject(bitmap);
    return bitmap;
}

Bitmap* NewMonoBitmap(int width, int height) {
    auto* bitmap = new Bitmap;
    bitmap->pixels.Allocate(width, height, 1, PixelLayout::Indexed, 2, false);
    bitmap->pixels.Palette() = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    RegisterObject(bitmap);
    return bitmap;
}

} // namespace platform::gdi

using namespace platform::gdi;

void platform::SetDisplayBitsPerPixel(int bits) {
    // Any value other than 16 is stored as 32; for example, 24 becomes 32.
    displayBits.store(bits == 16 ? 16 : 32);
}
int platform::GetDisplayBitsPerPixel() {
    return displayBits.load();
}

HGDIOBJ GetStockObject(int which) {
    if (which < 0 || which > DEFAULT_GUI_FONT)
        return nullptr;
    return Stock().objects[which];
}

DWORD GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_MENU:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_MENUTEXT:
    case COLOR_BTNTEXT:
    case COLOR_INFOTEXT:
        return RGB(0, 0, 0);
    case COLOR_INFOBK:
        return RGB(255, 255, 225);
    case COLOR_HIGHLIGHT:
        return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_GRAYTEXT:
        return RGB(128, 128, 128);
    case COLOR_BTNFACE:
    default:
        return RGB(192, 192, 192);
    }
}

HBRUSH GetSysColorBrush(int index) {
    // Indices 0 to 31 map to the stock brushes built from GetSysColor; any other index gives null.
    if (index < 0 || index >= 32)
        return nullptr;
    return Stock().sysBrushes[index];
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    auto* pen = new Pen;
    pen->style = UINT(style);
    // Widths below 1, including 0, are stored as 1.
    pen->width = std::max(width, 1);
    pen->colour = colour;
    RegisterObject(pen);
    return pen;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* brush = new Brush;
    brush->colour = colour;
    RegisterObject(brush);
    return brush;
}

HFONT CreateFontIndirectA(const LOGFONTA* logFont) {
    if (logFont == nullptr)
        return nullptr;
    auto* font = new Font;
    font->logFont = *logFont;
    // Forces the face name to end within the array even if the caller's copy was not terminated.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    RegisterObject(font);
    return font;
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    if (faceName != nullptr)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

BOOL DeleteObject(HGDIOBJ object) {
    return DestroyObject(object) ? TRUE : FALSE;
}

namespace {

// A null buffer is a size query and returns recordSize. A buffer smaller than the record gets 0
// and nothing is copied.
int CopyOut(const void* record, int recordSize, int size, LPVOID buffer) {
    if (buffer == nullptr)
        return recordSize;
    if (size < recordSize)
        return 0;
    std::memcpy(buffer, record, std::size_t(recordSize));
    return recordSize;
}

} // namespace

// Tries each kind in turn, with each LookupObject taking the table lock separately. Regions and
// unknown handles give 0.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
    if (Bitmap* bitmap = LookupObject<Bitmap>(object)) {
        BITMAP bm{};
        bm.bmWidth = bitmap->pixels.Width();
        bm.bmHeight = bitmap->pixels.Height();
        bm.bmWidthBytes = bitmap->pixels.Stride();
        bm.bmPlanes = 1;
        bm.bmBitsPixel = WORD(bitmap->pixels.BitsPerPixel());
        bm.bmBits = bitmap->dibSection ? bitmap->pixels.Bits() : nullptr;
        // A DIB section yields the larger DIBSECTION record only when a big enough buffer is
        // passed. A size query with a null buffer reports sizeof(BITMAP).
        if (bitmap->dibSection && size >= int(sizeof(DIBSECTION)) && buffer != nullptr) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih = bitmap->dibHeader;
            std::memcpy(ds.dsBitfields, bitmap->bitfields, sizeof(ds.dsBitfields));
            return CopyOut(&ds, sizeof(ds), size, buffer);
        }
        return CopyOut(&bm, sizeof(bm), size, buffer);
    }
    if (Pen* pen = LookupObject<Pen>(object)) {
        // LOGPEN carries the width in the x of its POINT; y is 0.
        LOGPEN lp{pen->style, {pen->width, 0}, pen->colour};
        return CopyOut(&lp, sizeof(lp), size, buffer);
    }
    if (Brush* brush = LookupObject<Brush>(object)) {
        LOGBRUSH lb{brush->style, brush->colour, 0};
        return CopyOut(&lb, sizeof(lb), size, buffer);
    }
    if (Font* font = LookupObject<Font>(object))
        return CopyOut(&font->logFont, sizeof(LOGFONTA), size, buffer);
    return 0;
}
