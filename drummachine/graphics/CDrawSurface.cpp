// Drawing surfaces: creation as DirectDraw or GDI pictures, copies between any two kinds, fills and frames,
// lent DCs. Every DirectDraw surface about to be used is restored first when it was lost (its picture is not
// reloaded).
#include "drummachine/graphics/CDrawSurface.h"

#include <cstring>

#include "drummachine/graphics/DirectDrawBitmap.h"

namespace {

// Restore gives a lost surface its memory back but not its picture, so a lost surface's contents
// are not brought back. A null surface is ignored.
void RestoreIfLost(IDirectDrawSurface4* surface) {
    if (surface != nullptr && surface->IsLost() != DD_OK)
        surface->Restore();
}

// A null point means the origin (0, 0).
POINT PointOr(const POINT* point) {
    return point != nullptr ? *point : POINT{0, 0};
}

// The DirectDraw object that made a surface, as IDirectDraw4 (one reference for the caller).
IDirectDraw4* DirectDrawOf(IDirectDrawSurface4* surface) {
    // GetDDInterface hands back an IDirectDraw with a reference. QueryInterface adds one on
    // IDirectDraw4, and the first is released. The caller therefore owns exactly one reference and
    // must Release it.
    void* first = nullptr;
    if (surface->GetDDInterface(&first) != DD_OK || first == nullptr)
        return nullptr;
    auto* directDraw = static_cast<IDirectDraw*>(first);
    void* fourth = nullptr;
    const HRESULT result = directDraw->QueryInterface(IID_IDirectDraw4, &fourth);
    directDraw->Release();
    return result == S_OK ? static_cast<IDirectDraw4*>(fourth) : nullptr;
}

} // namespace

CDrawSurface::CDrawSurface() {
    // Zeroing the description union and both effect blocks makes a new object's width and height
    // read as 0.
    std::memset(static_cast<void*>(&description_), 0, sizeof(description_));
    std::memset(&blitEffects_, 0, sizeof(blitEffects_));
    std::memset(&fillEffects_, 0, sizeof(fillEffects_));
}

CDrawSurface::~CDrawSurface() {
    Release();
}

// DirectDraw requires dwSize on every DDBLTFX. The blit block carries SRCCOPY for blits with
// DDBLT_ROP, and the fill block gets its colour from PrepareFill.
void CDrawSurface::MakeEffects() {
    std::memset(&blitEffects_, 0, sizeof(blitEffects_));
    blitEffects_.dwSize = sizeof(DDBLTFX);
    blitEffects_.dwROP = SRCCOPY;
    std::memset(&fillEffects_, 0, sizeof(fillEffects_));
    fillEffects_.dwSize = sizeof(DDBLTFX);
}

BOOL CDrawSurface::ReadDescription() {
    // dwSize must be set before GetSurfaceDesc fills the rest. GetWidth and GetHeight read the
    // result.
    std::memset(static_cast<void*>(&description_.ddraw), 0, sizeof(description_.ddraw));
    description_.ddraw.dwSize = kDDSurfaceDesc2Size32;
    return surface_->GetSurfaceDesc(&description_.ddraw) == DD_OK;
}

BOOL CDrawSurface::CreateOffscreen(IDirectDraw4* directDraw, int width, int height) {
    if (directDraw == nullptr)
        return FALSE;
    // The kind is set before creation so that a caller's Release after a failure resets everything
    // to empty.
    kind_ = SurfaceKindDirectDraw;
    DDSURFACEDESC2& d = description_.ddraw;
    std::memset(static_cast<void*>(&d), 0, sizeof(d));
    d.dwSize = kDDSurfaceDesc2Size32;
    d.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    d.dwWidth = DWORD(width);
    d.dwHeight = DWORD(height);
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    if (directDraw->CreateSurface(&d, &surface_, nullptr) == DD_OK)
        return TRUE;
    // Video memory first; system memory when that is full.
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    return directDraw->CreateSurface(&d, &surface_, nullptr) == DD_OK;
}

BOOL CDrawSurface::CreateDirectDraw(IDirectDraw4* directDraw, int width, int height) {
    // Release comes first so the old surface goes even when creation fails. A failed create leaves
    // the object empty.
    Release();
    if (!CreateOffscreen(directDraw, width, height) || !ReadDescription()) {
        Release();
        return FALSE;
    }
    MakeEffects();
    return TRUE;
}

BOOL CDrawSurface::CreateFromBitmap(IDirectDraw4* directDraw, CBitmap* bitmap) {
    Release();
    if (bitmap == nullptr)
        return FALSE;
    BITMAP info{};
    // The surface takes the bitmap's size, and the picture is copied into it. The CBitmap stays
    // with the caller.
    if (bitmap->GetObject(sizeof(info), &info) == 0 ||
        !CreateOffscreen(directDraw, info.bmWidth, info.bmHeight) ||
        CopyBitmapToSurface(surface_, *bitmap, 0, 0, 0, 0) != DD_OK || !ReadDescription()) {
        Release();
        return FALSE;
    }
    MakeEffects();
    return TRUE;
}

BOOL CDrawSurface::LoadResource(IDirectDraw4* directDraw, UINT bitmapId) {
    Release();
    // If loading fails the kind is still empty, so a plain FALSE is enough.
    surface_ = LoadBitmapSurface(directDraw, MAKEINTRESOURCEA(WORD(bitmapId)), 0, 0, AfxGetResourceHandle());
    if (surface_ == nullptr)
        return FALSE;
    kind_ = SurfaceKindDirectDraw;
    if (!ReadDescription()) {
        Release();
        return FALSE;
    }
    MakeEffects();
    return TRUE;
}

BOOL CDrawSurface::StartGdi(CDC* reference) {
    // The kind is set before the DC is created, so Release deletes dc_ even when
    // CreateCompatibleDC fails.
    kind_ = SurfaceKindGdi;
    dc_ = new CDC;
    return dc_->CreateCompatibleDC(reference);
}

BOOL CDrawSurface::SelectGdiBitmap(HBITMAP bitmap) {
    if (::SelectObject(dc_->m_hDC, bitmap) == nullptr)
        return FALSE;
    // A bitmap is recorded only once it is selected. Release deletes only bitmaps held here, and
    // callers delete unselected ones themselves.
    bitmap_ = bitmap;
    return TRUE;
}

BOOL CDrawSurface::CreateGdi(CDC* reference, int width, int height) {
    Release();
    if (reference == nullptr || !StartGdi(reference)) {
        Release();
        return FALSE;
    }
    // On the reference, not the memory DC: a fresh memory DC would give a monochrome bitmap.
    HBITMAP bitmap = ::CreateCompatibleBitmap(reference->m_hDC, width, height);
    // description_.gdi receives the bitmap's BITMAP structure, which GetWidth and GetHeight read.
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof(BITMAP), &description_.gdi) == 0 ||
        !SelectGdiBitmap(bitmap)) {
        // The bitmap is not yet held in bitmap_, so it is deleted here and Release will not delete
        // it again.
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        Release();
        return FALSE;
    }
    return TRUE;
}

BOOL CDrawSurface::AttachBitmapGdi(CDC* reference, CBitmap* bitmap) {
    Release();
    if (bitmap == nullptr)
        return FALSE;
    // On failure the CBitmap keeps its handle, and Release deletes only the memory DC.
    if (!StartGdi(reference) || bitmap->GetObject(sizeof(BITMAP), &description_.gdi) == 0 ||
        !SelectGdiBitmap(*bitmap)) {
        Release();
        return FALSE;
    }
    // Detaching stops the CBitmap's destructor from deleting a handle that Release will delete.
    bitmap->Detach(); // it belongs to the surface now
    return TRUE;
}

BOOL CDrawSurface::LoadResourceGdi(CDC* reference, UINT bitmapId) {
    Release();
    if (!StartGdi(reference)) {
        Release();
        return FALSE;
    }
    HBITMAP bitmap = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(WORD(bitmapId)));
    if (bitmap == nullptr || !SelectGdiBitmap(bitmap)) {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        Release();
        return FALSE;
    }
    // The size is read only after the bitmap is selected into the DC. Its result is not checked.
    GetObjectA(bitmap, sizeof(BITMAP), &description_.gdi);
    return TRUE;
}

BOOL CDrawSurface::CreateCompatible(const CDrawSurface& model, int width, int height) {
    // The model's memory DC serves as the reference, and a GDI compatible bitmap takes the format
    // of the bitmap selected in it. An empty model returns FALSE without touching this surface.
    if (model.kind_ == SurfaceKindGdi)
        return CreateGdi(model.dc_, width, height);
    if (model.kind_ != SurfaceKindDirectDraw)
        return FALSE;
    // DirectDrawOf adds a reference, which is released once creation has been tried.
    IDirectDraw4* directDraw = DirectDrawOf(model.surface_);
    if (directDraw == nullptr)
        return FALSE;
    const BOOL made = CreateDirectDraw(directDraw, width, height);
    directDraw->Release();
    return made;
}

int CDrawSurface::GetWidth() const {
    if (kind_ == SurfaceKindDirectDraw)
        return int(description_.ddraw.dwWidth);
    if (kind_ == SurfaceKindGdi)
        return description_.gdi.bmWidth;
    return 0;
}

int CDrawSurface::GetHeight() const {
    if (kind_ == SurfaceKindDirectDraw)
        return int(description_.ddraw.dwHeight);
    if (kind_ == SurfaceKindGdi)
        return description_.gdi.bmHeight;
    return 0;
}

// A null key removes the source key. GDI surfaces report TRUE because the GDI copies here never
// use keys.
BOOL CDrawSurface::SetColorKey(const COLORREF* key) {
    if (kind_ == SurfaceKindEmpty)
        return FALSE;
    if (kind_ == SurfaceKindGdi)
        return TRUE;
    RestoreIfLost(surface_);
    HRESULT result;
    if (key != nullptr) {
        const DWORD value = MatchSurfaceColor(surface_, *key);
        if (value == CLR_INVALID)
            return FALSE; // no pixel value: a key that matches nothing would be no key
        // Equal low and high values key exactly one pixel value.
        DDCOLORKEY colourKey{value, value};
        result = surface_->SetColorKey(DDCKEY_SRCBLT, &colourKey);
    } else {
        result = surface_->SetColorKey(DDCKEY_SRCBLT, nullptr);
    }
    // The description is reread so that DDSD_CKSRCBLT reflects the new key. BlitToDirectDraw tests
    // that flag.
    ReadDescription();
    return result == DD_OK;
}

BOOL CDrawSurface::BlitSurface(CDrawSurface& destination, const POINT* point, const RECT* sourceRect,
                               const COLORREF* key) {
    // Which copy is used depends on the destination's kind. An empty destination yields FALSE.
    if (destination.kind_ == SurfaceKindDirectDraw)
        return BlitToDirectDraw(destination.surface_, point, sourceRect, key);
    if (destination.kind_ == SurfaceKindGdi)
        return BlitToDC(destination.dc_, point, sourceRect, key);
    return FALSE;
}

BOOL CDrawSurface::BlitToDirectDraw(IDirectDrawSurface4* destination, const POINT* point,
                                    const RECT* sourceRect, const COLORREF* key) {
    if (kind_ == SurfaceKindEmpty || destination == nullptr)
        return FALSE;
    const POINT at = PointOr(point);
    // With no source rectangle the whole surface is copied. The target rectangle always has the
    // source's size, so nothing is stretched.
    RECT from = sourceRect != nullptr ? *sourceRect : RECT{0, 0, GetWidth(), GetHeight()};
    RECT to{at.x, at.y, at.x + (from.right - from.left), at.y + (from.bottom - from.top)};
    if (kind_ == SurfaceKindGdi) {
        // A GDI source is drawn through the destination's DC, and any key argument is ignored.
        RestoreIfLost(destination);
        HDC target = nullptr;
        if (destination->GetDC(&target) != DD_OK)
            return FALSE;
        const BOOL copied = ::BitBlt(target, at.x, at.y, from.right - from.left, from.bottom - from.top,
                                     dc_->m_hDC, from.left, from.top, SRCCOPY);
        // The DC must go back before the destination can be used with Blt again.
        destination->ReleaseDC(target);
        return copied;
    }
    RestoreIfLost(surface_);
    RestoreIfLost(destination);
    DWORD flags = DDBLT_ROP;
    // A key set by SetColorKey takes precedence, so the key argument is ignored on a keyed
    // surface.
    if (description_.ddraw.dwFlags & DDSD_CKSRCBLT) {
        flags |= DDBLT_KEYSRC;
    } else if (key != nullptr) {
        const DWORD value = MatchSurfaceColor(surface_, *key);
        if (value == CLR_INVALID)
            return FALSE;
        // The override key stays in blitEffects_ but takes effect only together with
        // DDBLT_KEYSRCOVERRIDE.
        blitEffects_.ddckSrcColorkey = {value, value};
        flags |= DDBLT_KEYSRCOVERRIDE;
    }
    return destination->Blt(&to, surface_, &from, flags, &blitEffects_) == DD_OK;
}

BOOL CDrawSurface::BlitToDC(CDC* destination, const POINT* point, const RECT* sourceRect,
                            const COLORREF* key) {
    if (kind_ == SurfaceKindEmpty || destination == nullptr)
        return FALSE;
    const POINT at = PointOr(point);
    RECT from = sourceRect != nullptr ? *sourceRect : RECT{0, 0, GetWidth(), GetHeight()};
    const int width = from.right - from.left, height = from.bottom - from.top;
    // Between two GDI surfaces this is a plain BitBlt, and the key is ignored.
    if (kind_ == SurfaceKindGdi)
        return ::BitBlt(destination->m_hDC, at.x, at.y, width, height, dc_->m_hDC, from.left, from.top,
                        SRCCOPY);
    RestoreIfLost(surface_);
    HDC source = nullptr;
    if (surface_->GetDC(&source) == DD_OK) {
        const BOOL copied =
            ::BitBlt(destination->m_hDC, at.x, at.y, width, height, source, from.left, from.top, SRCCOPY);
        surface_->ReleaseDC(source);
        return copied;
    }
    // No DC from the source: copy through DirectDraw onto the surface behind the destination DC, if any.
    IDirectDraw4* directDraw = DirectDrawOf(surface_);
    if (directDraw == nullptr)
        return FALSE;
    IDirectDrawSurface4* target = nullptr;
    // GetSurfaceFromDC returns a referenced surface, which is released on every path below.
    const HRESULT found = directDraw->GetSurfaceFromDC(destination->m_hDC, &target);
    directDraw->Release();
    if (found != DD_OK || target == nullptr)
        return FALSE;
    DWORD flags = DDBLT_ROP;
    // Only the key argument applies here. The source surface's own key is not set in these flags.
    if (key != nullptr) {
        const DWORD value = MatchSurfaceColor(surface_, *key);
        if (value == CLR_INVALID) {
            target->Release();
            return FALSE;
        }
        blitEffects_.ddckSrcColorkey = {value, value};
        flags |= DDBLT_KEYSRCOVERRIDE;
    }
    RECT to{at.x, at.y, at.x + width, at.y + height};
    const HRESULT result = target->Blt(&to, surface_, &from, flags, &blitEffects_);
    target->Release();
    return result == DD_OK;
}

BOOL CDrawSurface::PrepareFill(COLORREF colour) {
    // lastFillColour_ remembers the colour last converted into fillEffects_, so repeating a colour
    // skips MatchSurfaceColor.
    if (colour == lastFillColour_)
        return TRUE;
    const DWORD value = MatchSurfaceColor(surface_, colour);
    // Nothing is remembered for a colour without a pixel value, so a later fill asks again.
    if (value == CLR_INVALID)
        return FALSE;
    lastFillColour_ = colour;
    fillEffects_.dwFillColor = value;
    return TRUE;
}

BOOL CDrawSurface::ColourFill(const RECT& rect) {
    // The rectangle is copied because Blt takes a non-const RECT pointer.
    RECT target = rect;
    return surface_->Blt(&target, nullptr, nullptr, DDBLT_COLORFILL, &fillEffects_) == DD_OK;
}

BOOL CDrawSurface::FillSolid(const RECT* rect, COLORREF colour) {
    if (kind_ == SurfaceKindEmpty || rect == nullptr)
        return FALSE;
    if (kind_ == SurfaceKindGdi) {
        // GDI fills and frames always report TRUE.
        dc_->FillSolidRect(rect, colour);
        return TRUE;
    }
    RestoreIfLost(surface_);
    return PrepareFill(colour) && ColourFill(*rect);
}

BOOL CDrawSurface::FrameSolid(const RECT* rect, COLORREF colour) {
    if (kind_ == SurfaceKindEmpty || rect == nullptr)
        return FALSE;
    if (kind_ == SurfaceKindGdi) {
        dc_->Draw3dRect(rect, colour, colour);
        return TRUE;
    }
    RestoreIfLost(surface_);
    if (!PrepareFill(colour))
        return FALSE;
    // These are four one-pixel strips: top, bottom, left, right. For example, (0, 0, 10, 5) gives
    // (0,0,10,1), (0,4,10,5), (0,0,1,5) and (9,0,10,5). The corners are filled twice, and the
    // first failing strip ends the frame.
    const LONG l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
    return ColourFill({l, t, r, t + 1}) && ColourFill({l, b - 1, r, b}) && ColourFill({l, t, l + 1, b}) &&
           ColourFill({r - 1, t, r, b});
}

CDC* CDrawSurface::GetDC() {
    // Only one DC is lent at a time, so a second call returns nullptr until ReleaseDC. GDI
    // surfaces lend their own memory DC.
    if (dcLent_ || kind_ == SurfaceKindEmpty)
        return nullptr;
    if (kind_ == SurfaceKindGdi) {
        dcLent_ = TRUE;
        return dc_;
    }
    RestoreIfLost(surface_);
    HDC dc = nullptr;
    if (surface_->GetDC(&dc) != DD_OK)
        return nullptr;
    dcLent_ = TRUE;
    // FromHandle returns a temporary MFC wrapper, which should not be kept beyond the matching
    // ReleaseDC.
    return CDC::FromHandle(dc);
}

void CDrawSurface::ReleaseDC(CDC* dc) {
    // The DC handed back must be the one GetDC lent. For GDI surfaces only the lent flag is
    // cleared.
    if (kind_ == SurfaceKindDirectDraw)
        surface_->ReleaseDC(SafeHdc(dc));
    dcLent_ = FALSE;
}

void CDrawSurface::Release() {
    // Only DirectDraw surfaces hold a surface reference.
    if (kind_ == SurfaceKindDirectDraw && surface_ != nullptr)
        surface_->Release();
    if (dc_ != nullptr) {
        dc_->DeleteDC(); // deselects the bitmap, which can then go
        delete dc_;
    }
    if (bitmap_ != nullptr)
        DeleteObject(bitmap_);
    // Everything is reset to empty, so the object can be created again and its size reads as 0.
    kind_ = SurfaceKindEmpty;
    surface_ = nullptr;
    dc_ = nullptr;
    bitmap_ = nullptr;
    std::memset(static_cast<void*>(&description_), 0, sizeof(description_));
    std::memset(&blitEffects_, 0, sizeof(blitEffects_));
    std::memset(&fillEffects_, 0, sizeof(fillEffects_));
    lastFillColour_ = 0;
    dcLent_ = FALSE;
}
