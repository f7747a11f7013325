// One off-screen picture of the editor: a DirectDraw offscreen surface or a GDI memory DC with a bitmap,
// copied, filled, framed and drawn on the same way whichever it is. Used on the editor window's thread only.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"
#include "platform/framework_gdi.h"

enum SurfaceKind : std::int32_t {
    SurfaceKindEmpty = 0,
    SurfaceKindDirectDraw = 1,
    SurfaceKindGdi = 2,
};

class CDrawSurface {
  public:
    CDrawSurface();
    virtual ~CDrawSurface();
    CDrawSurface(const CDrawSurface&) = delete;
    CDrawSurface& operator=(const CDrawSurface&) = delete;

    // Creation: each first releases what the surface holds; after FALSE the surface is empty.
    BOOL CreateDirectDraw(IDirectDraw4* directDraw, int width, int height);
    // A DirectDraw copy of the bitmap, which stays with the caller.
    BOOL CreateFromBitmap(IDirectDraw4* directDraw, CBitmap* bitmap);
    BOOL LoadResource(IDirectDraw4* directDraw, UINT bitmapId);
    // A bitmap of the reference DC's colour format (the reference is required).
    BOOL CreateGdi(CDC* reference, int width, int height);
    // The bitmap passes to the surface (deleted at release). A null reference means the screen.
    BOOL AttachBitmapGdi(CDC* reference, CBitmap* bitmap);
    BOOL LoadResourceGdi(CDC* reference, UINT bitmapId);
    // Of the model's kind; FALSE (this surface unchanged) for an empty model or a failed DirectDraw query.
    BOOL CreateCompatible(const CDrawSurface& model, int width, int height);

    int GetWidth() const;
    int GetHeight() const;
    SurfaceKind GetKind() const { return kind_; }
    IDirectDrawSurface4* GetDirectDrawSurface() const {
        return kind_ == SurfaceKindDirectDraw ? surface_ : nullptr;
    }

    // A DirectDraw surface's own source colour key (nullptr removes it); GDI surfaces have none (TRUE).
    BOOL SetColorKey(const COLORREF* key);
    // Copies a rectangle (nullptr: all) of this surface to 'point' (nullptr: 0, 0) of the destination, never
    // stretched and not clipped here. A key makes DirectDraw-to-DirectDraw copies skip that colour (a
    // DirectDraw source's own key wins); copies through GDI copy every pixel.
    BOOL BlitSurface(CDrawSurface& destination, const POINT* point, const RECT* sourceRect,
                     const COLORREF* key);
    BOOL BlitToDirectDraw(IDirectDrawSurface4* destination, const POINT* point, const RECT* sourceRect,
                          const COLORREF* key);
    BOOL BlitToDC(CDC* destination, const POINT* point, const RECT* sourceRect, const COLORREF* key);
    BOOL FillSolid(const RECT* rect, COLORREF colour);
    // A one-pixel frame along the inside of the rectangle.
    BOOL FrameSolid(const RECT* rect, COLORREF colour);
    // A DC drawing on the surface, until ReleaseDC; nullptr while one is lent and for an empty surface.
    CDC* GetDC();
    void ReleaseDC(CDC* dc);
    void Release();

  private:
    void MakeEffects();
    BOOL ReadDescription();
    BOOL CreateOffscreen(IDirectDraw4* directDraw, int width, int height);
    BOOL StartGdi(CDC* reference);
    BOOL SelectGdiBitmap(HBITMAP bitmap);
    // The fill effects' pixel value for a colour; FALSE when the colour has none on this surface.
    BOOL PrepareFill(COLORREF colour);
    BOOL ColourFill(const RECT& rect);

    SurfaceKind kind_ = SurfaceKindEmpty;
    IDirectDrawSurface4* surface_ = nullptr; // DirectDraw: one reference
    CDC* dc_ = nullptr;                      // GDI: the memory DC this surface owns
    HBITMAP bitmap_ = nullptr;               // GDI: the bitmap selected into it, deleted at release
    union {
        DDSURFACEDESC2 ddraw;
        BITMAP gdi;
    } description_;
    DDBLTFX blitEffects_;
    DDBLTFX fillEffects_;
    COLORREF lastFillColour_ = 0;
    BOOL dcLent_ = FALSE;
};
