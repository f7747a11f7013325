// DirectDraw surfaces: pixels in the display format, blits with keys, raster operations and fills, GDI DCs,
// locking, colour keys, lost surfaces and clippers.
#include <algorithm>
#include <cstring>

#include "../gdi/blit.h"
#include "../gdi/capture.h"
#include "../window/window_state.h"
#include "ddraw_objects.h"

namespace platform::ddraw {

namespace {

// A GDI DC that draws into a surface's pixels.
class SurfaceTarget final : public gdi::DrawTarget {
  public:
    // Backs the DCs that GetDC lends for offscreen surfaces. Resolve hands GDI the surface's own
    // buffer at origin 0,0, with the whole buffer visible.
    explicit SurfaceTarget(Surface* surface) : surface_(surface) {}
    bool Resolve(gdi::PixelBuffer*& pixels, POINT& origin, gdi::RectList& visible) override {
        pixels = &surface_->Pixels();
        origin = {0, 0};
        visible = gdi::RectsFromRect({0, 0, pixels->Width(), pixels->Height()});
        return true;
    }
    std::uint64_t Version() const override { return 1; }
    // Lets GetSurfaceFromDC map a DC back to the surface it draws into.
    void* SurfaceTag() const override { return surface_; }

  private:
    Surface* surface_;
};

RECT Whole(int width, int height) {
    return {0, 0, width, height};
}

// right and bottom are exclusive, so {0,0,640,480} fits a 640x480 buffer exactly.
bool Inside(const RECT& rect, int width, int height) {
    return rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height;
}

// Empty rectangles, where right equals left or bottom equals top, count as ordered.
bool Ordered(const RECT& rect) {
    return rect.right >= rect.left && rect.bottom >= rect.top;
}

} // namespace

// Takes a reference on the owner that the destructor releases. A primary gets no pixel buffer
// because its drawing goes to the screen. Offscreen pixels use 16-bit Rgb565 when the display is
// 16 bpp, otherwise 32-bit Xrgb32.
Surface::Surface(DirectDrawObject* owner, bool primary, DWORD caps, int width, int height)
    : owner_(owner), primary_(primary), caps_(caps) {
    owner_->AddRef();
    const bool sixteen = GetDisplayBitsPerPixel() == 16;
    if (!primary_)
        pixels_.Allocate(width, height, sixteen ? 16 : 32,
                         sixteen ? gdi::PixelLayout::Rgb565 : gdi::PixelLayout::Xrgb32, 4, false);
    RegisterLive(this);
}

Surface::~Surface() {
    // Unregisters first so IsLiveSurface rejects the surface during teardown. The owner is
    // released last because that release may delete it.
    UnregisterLive(this);
    if (lentDC_ != nullptr)
        gdi::DestroyTargetDC(lentDC_);
    if (clipper_ != nullptr)
        clipper_->Release();
    if (primary_)
        owner_->PrimaryGone();
    static_cast<IDirectDraw4*>(owner_)->Release();
}

HRESULT Surface::QueryInterface(REFIID iid, void** object) {
    return QueryOwnInterface(static_cast<IDirectDrawSurface4*>(this), iid, object);
}

ULONG Surface::Release() {
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

gdi::Canvas Surface::DestinationCanvas(HDC& dc, POINT& offset) {
    offset = {0, 0};
    dc = nullptr;
    if (!primary_) {
        // The Canvas keeps a pointer to the clip list, so it is held in a thread_local static that
        // stays valid after return; it is rebuilt on each call.
        static thread_local gdi::RectList whole;
        whole = gdi::RectsFromRect(Whole(pixels_.Width(), pixels_.Height()));
        return {&pixels_, 0, 0, &whole};
    }
    const HWND window = clipper_ != nullptr ? clipper_->Window() : nullptr;
    // With a live clipper window, offset is that client area's screen position; otherwise the
    // whole desktop is the target. A failed DC lookup yields an empty Canvas, which Blt reports as
    // DDERR_GENERIC.
    if (window != nullptr && IsWindow(window)) {
        dc = window::CreateWindowTargetDC(window, false);
        ClientToScreen(window, &offset);
    } else {
        dc = window::CreateWindowTargetDC(window::DesktopWindow(), true);
    }
    DeviceContext* context = gdi::LookupDC(dc);
    return context != nullptr ? context->Resolve() : gdi::Canvas{};
}

HRESULT Surface::Blt(LPRECT destination, IDirectDrawSurface4* sourceInterface, LPRECT sourceRect, DWORD flags,
                     DDBLTFX* fx) {
    // The source is checked against LiveSurfaces before the cast below.
    if (sourceInterface != nullptr && !IsLiveSurface(sourceInterface))
        return DDERR_INVALIDOBJECT;
    auto* source = static_cast<Surface*>(sourceInterface);
    if (lost_ || (source != nullptr && source->lost_))
        return DDERR_SURFACELOST;
    if (locked_ || lentDC_ != nullptr ||
        (source != nullptr && (source->locked_ || source->lentDC_ != nullptr)))
        return DDERR_SURFACEBUSY;
    // DDBLT_WAIT skips the busy hook. Without it each call consumes one busy count and fails while
    // any remain.
    if (!(flags & DDBLT_WAIT) && ConsumeBusyBlit())
        return DDERR_WASSTILLDRAWING;
    const bool fill = (flags & DDBLT_COLORFILL) != 0;
    if ((fill || (flags & (DDBLT_ROP | DDBLT_KEYSRCOVERRIDE))) && fx == nullptr)
        return DDERR_INVALIDPARAMS;
    if (!fill && source == nullptr)
        return DDERR_INVALIDPARAMS;
    // A primary has no pixel buffer to read, so it cannot be a source.
    if (source != nullptr && source->primary_)
        return DDERR_UNSUPPORTED;
    const DWORD rop = (flags & DDBLT_ROP) ? fx->dwROP : SRCCOPY;
    if (!fill && gdi::RopUsesPattern(rop))
        return DDERR_NORASTEROPHW;
    bool keyed = false;
    DDCOLORKEY key{0, 0};
    // DDBLT_KEYSRC is tested first, so with both key flags the source surface's key wins over the
    // override.
    if (flags & DDBLT_KEYSRC) {
        if (!source->hasSourceKey_)
            return DDERR_NOCOLORKEY;
        keyed = true;
        key = source->sourceKey_;
    } else if (flags & DDBLT_KEYSRCOVERRIDE) {
        keyed = true;
        key = fx->ddckSrcColorkey;
    }

    HDC temporary = nullptr;
    POINT offset{0, 0};
    const gdi::Canvas canvas = DestinationCanvas(temporary, offset);
    // Frees the temporary primary DC on every return path below, including the early error
    // returns.
    struct Cleanup {
        HDC dc;
        ~Cleanup() {
            if (dc != nullptr)
                gdi::DestroyTargetDC(dc);
        }
    } cleanup{temporary};
    if (!canvas.Valid())
        return DDERR_GENERIC;
    // With a clipper, the target may reach past the screen and the clip list trims it; otherwise
    // it must lie inside the surface.
    const bool clipped = primary_ && clipper_ != nullptr;
    const int width = primary_ ? GetSystemMetrics(SM_CXSCREEN) : pixels_.Width();
    const int height = primary_ ? GetSystemMetrics(SM_CYSCREEN) : pixels_.Height();
    const RECT target = destination != nullptr ? *destination : Whole(width, height);
    if (!Ordered(target) || (!clipped && !Inside(target, width, height)))
        return DDERR_INVALIDRECT;
    RECT device = target;
    // Converts the target into canvas pixels. Example: with client area at screen (100,50) and
    // canvas origin (0,0), a target starting at (100,50) becomes device (0,0).
    OffsetRect(&device, canvas.originX - offset.x, canvas.originY - offset.y);
    gdi::PixelBuffer& out = *canvas.pixels;

    if (fill) {
        // Bits beyond the destination's native pixel width are dropped from the fill colour.
        const std::uint32_t value = fx->dwFillColor & out.NativeMask();
        for (const RECT& clip : *canvas.clip) {
            RECT part;
            if (!IntersectRect(&part, &device, &clip))
                continue;
            for (LONG y = part.top; y < part.bottom; ++y)
                out.FillSpan(y, part.left, part.right, value);
        }
    } else {
        // Unlike the destination, the source rectangle is never clipped and must lie wholly inside
        // the source.
        const RECT from =
            sourceRect != nullptr ? *sourceRect : Whole(source->pixels_.Width(), source->pixels_.Height());
        if (!Ordered(from) || !Inside(from, source->pixels_.Width(), source->pixels_.Height()))
            return DDERR_INVALIDRECT;
        const int dw = target.right - target.left, dh = target.bottom - target.top;
        const int sw = from.right - from.left, sh = from.bottom - from.top;
        // An empty rectangle on either side draws nothing and still succeeds.
        if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
            return DD_OK;
        // A copy within one surface reads the source before writing.
        gdi::PixelBuffer snapshot;
        const gdi::PixelBuffer* in = &source->pixels_;
        if (source == this) {
            snapshot.Allocate(pixels_.Width(), pixels_.Height(), pixels_.BitsPerPixel(), pixels_.Layout(), 4,
                              false);
            std::memcpy(snapshot.Bits(), pixels_.Bits(), pixels_.ByteSize());
            in = &snapshot;
        }
        // Converts each source value into the destination's native format, since for the primary
        // the canvas is not the source's buffer.
        const gdi::SourceMapper mapper(*in, out);
        const std::uint32_t mask = out.NativeMask();
        for (const RECT& clip : *canvas.clip) {
            RECT part;
            if (!IntersectRect(&part, &device, &clip))
                continue;
            for (LONG y = part.top; y < part.bottom; ++y) {
                // Nearest-neighbour scaling with truncating division. Example: dh=200, sh=100, row
                // offset 7 gives 7*100/200 = 3, so source row from.top+3.
                const int sy = from.top + int(long(y - device.top) * sh / dh);
                for (LONG x = part.left; x < part.right; ++x) {
                    const int sx = from.left + int(long(x - device.left) * sw / dw);
                    const std::uint32_t value = in->GetNative(sx, sy);
                    // The key is tested on the raw source value before mapping, with an inclusive
                    // range; skipped pixels leave the destination unchanged.
                    if (keyed && value >= key.dwColorSpaceLowValue && value <= key.dwColorSpaceHighValue)
                        continue;
                    const std::uint32_t mapped = mapper(value);
                    // Other ROPs combine the mapped source with the current destination pixel,
                    // pattern 0, and mask the result to native width.
                    out.SetNative(x, y,
                                  rop == SRCCOPY ? mapped
                                                 : gdi::ApplyRop(rop, 0, mapped, out.GetNative(x, y)) & mask);
                }
            }
        }
    }
    if (primary_)
        window::NotifyUpdated(clipper_ != nullptr ? clipper_->Window() : nullptr);
    return DD_OK;
}

// Only one DC at a time. While it is lent, Blt and Lock report the surface busy. A primary lends a
// desktop DC rather than its own pixels.
HRESULT Surface::GetDC(HDC* dc) {
    if (dc == nullptr)
        return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    if (lost_)
        return DDERR_SURFACELOST;
    if (lentDC_ != nullptr)
        return DDERR_DCALREADYCREATED;
    if (locked_)
        return DDERR_SURFACEBUSY;
    lentDC_ = primary_ ? window::CreateWindowTargetDC(window::DesktopWindow(), true)
                       : gdi::CreateTargetDC(std::make_unique<SurfaceTarget>(this));
    *dc = lentDC_;
    return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc) {
    // Only the exact DC that GetDC lent is accepted.
    if (lentDC_ == nullptr || dc != lentDC_)
        return DDERR_NODC;
    gdi::DestroyTargetDC(lentDC_);
    lentDC_ = nullptr;
    return DD_OK;
}

// Flags and event are ignored.
HRESULT Surface::Lock(LPRECT rect, DDSURFACEDESC2* description, DWORD, HANDLE) {
    if (description == nullptr || !ValidDescriptionSize(description->dwSize))
        return DDERR_INVALIDPARAMS;
    if (lost_)
        return DDERR_SURFACELOST;
    if (primary_)
        return DDERR_UNSUPPORTED;
    if (locked_ || lentDC_ != nullptr)
        return DDERR_SURFACEBUSY;
    const RECT area = rect != nullptr ? *rect : Whole(pixels_.Width(), pixels_.Height());
    if (!Ordered(area) || !Inside(area, pixels_.Width(), pixels_.Height()))
        return DDERR_INVALIDRECT;
    // Fills the description before lpSurface is set, because GetSurfaceDesc zeroes the struct.
    // lPitch is the full buffer stride, so callers step rows from the returned pointer.
    GetSurfaceDesc(description);
    // Points at the area's first pixel. Example: at 32 bpp, left=10 adds 40 bytes to the start of
    // row area.top.
    description->lpSurface =
        pixels_.Row(area.top) + std::size_t(area.left) * std::size_t(pixels_.BitsPerPixel() / 8);
    description->dwFlags |= DDSD_LPSURFACE;
    locked_ = true;
    ++locks;
    return DD_OK;
}

// The rectangle is ignored; any call ends the single lock.
HRESULT Surface::Unlock(LPRECT) {
    if (!locked_)
        return DDERR_NOTLOCKED;
    locked_ = false;
    return DD_OK;
}

HRESULT Surface::IsLost() {
    return lost_ ? DDERR_SURFACELOST : DD_OK;
}

HRESULT Surface::Restore() {
    // Counts every call, lost or not; a lost surface's contents are cleared rather than kept.
    ++restores;
    if (lost_) {
        pixels_.Clear();
        lost_ = false;
    }
    return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (lost_)
        return DDERR_SURFACELOST;
    // Only the exact flag values are accepted, so combined flags fail. A null key removes that
    // key.
    if (flags == DDCKEY_SRCBLT) {
        hasSourceKey_ = key != nullptr;
        if (key != nullptr)
            sourceKey_ = *key;
        return DD_OK;
    }
    if (flags == DDCKEY_DESTBLT) {
        hasDestinationKey_ = key != nullptr;
        if (key != nullptr)
            destinationKey_ = *key;
        return DD_OK;
    }
    return DDERR_INVALIDPARAMS;
}

HRESULT Surface::GetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (key == nullptr)
        return DDERR_INVALIDPARAMS;
    if (flags == DDCKEY_SRCBLT && hasSourceKey_) {
        *key = sourceKey_;
        return DD_OK;
    }
    if (flags == DDCKEY_DESTBLT && hasDestinationKey_) {
        *key = destinationKey_;
        return DD_OK;
    }
    return DDERR_NOCOLORKEY;
}

HRESULT Surface::GetSurfaceDesc(DDSURFACEDESC2* description) {
    if (description == nullptr || !ValidDescriptionSize(description->dwSize))
        return DDERR_INVALIDPARAMS;
    const DWORD size = description->dwSize;
    // The whole struct is cleared and dwSize is then put back.
    std::memset(static_cast<void*>(description), 0, sizeof(DDSURFACEDESC2));
    description->dwSize = size;
    description->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    // The primary describes the screen with an unpadded pitch and an RGB format carrying only a
    // bit count, no masks.
    if (primary_) {
        description->dwWidth = DWORD(GetSystemMetrics(SM_CXSCREEN));
        description->dwHeight = DWORD(GetSystemMetrics(SM_CYSCREEN));
        description->lPitch = LONG(description->dwWidth * DWORD(GetDisplayBitsPerPixel() / 8));
        description->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        description->ddpfPixelFormat.dwFlags = DDPF_RGB;
        description->ddpfPixelFormat.dwRGBBitCount = DWORD(GetDisplayBitsPerPixel());
    } else {
        description->dwWidth = DWORD(pixels_.Width());
        description->dwHeight = DWORD(pixels_.Height());
        description->lPitch = pixels_.Stride();
        FillPixelFormat(pixels_, description->ddpfPixelFormat);
    }
    // Video memory is reported when neither system memory nor primary was requested. Example:
    // OFFSCREENPLAIN alone is reported as OFFSCREENPLAIN|VIDEOMEMORY.
    description->ddsCaps.dwCaps =
        caps_ | ((caps_ & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_PRIMARYSURFACE)) ? 0 : DDSCAPS_VIDEOMEMORY);
    if (hasSourceKey_) {
        description->dwFlags |= DDSD_CKSRCBLT;
        description->ddckCKSrcBlt = sourceKey_;
    }
    if (hasDestinationKey_) {
        description->dwFlags |= DDSD_CKDESTBLT;
        description->ddckCKDestBlt = destinationKey_;
    }
    return DD_OK;
}

HRESULT Surface::GetPixelFormat(DDPIXELFORMAT* format) {
    if (format == nullptr)
        return DDERR_INVALIDPARAMS;
    // A full-size description is used, so GetSurfaceDesc's size check always passes here.
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    GetSurfaceDesc(&description);
    *format = description.ddpfPixelFormat;
    return DD_OK;
}

HRESULT Surface::GetDDInterface(LPVOID* directDraw) {
    if (directDraw == nullptr)
        return DDERR_INVALIDPARAMS;
    *directDraw = static_cast<IDirectDraw*>(owner_);
    // The caller receives an owned reference to the DirectDraw object.
    owner_->AddRef();
    return DD_OK;
}

HRESULT Surface::SetClipper(IDirectDrawClipper* clipper) {
    auto* next = static_cast<Clipper*>(clipper);
    // The new clipper gets its reference before the old one is released, so setting the same
    // clipper again cannot drop it to zero. Null detaches.
    if (next != nullptr)
        next->AddRef();
    if (clipper_ != nullptr)
        clipper_->Release();
    clipper_ = next;
    return DD_OK;
}

HRESULT Surface::GetClipper(IDirectDrawClipper** clipper) {
    if (clipper == nullptr)
        return DDERR_INVALIDPARAMS;
    *clipper = clipper_;
    if (clipper_ == nullptr)
        return DDERR_NOCLIPPERATTACHED;
    clipper_->AddRef();
    return DD_OK;
}

void FillPixelFormat(const gdi::PixelBuffer& pixels, DDPIXELFORMAT& format) {
    format = {};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = DWORD(pixels.BitsPerPixel());
    // Masks are fixed per layout; Xrgb32 reports no alpha mask.
    if (pixels.Layout() == gdi::PixelLayout::Rgb565) {
        format.dwRBitMask = 0xF800;
        format.dwGBitMask = 0x07E0;
        format.dwBBitMask = 0x001F;
    } else {
        format.dwRBitMask = 0xFF0000;
        format.dwGBitMask = 0x00FF00;
        format.dwBBitMask = 0x0000FF;
    }
}

} // namespace platform::ddraw

bool platform::CaptureSurface(IDirectDrawSurface4* surface, Image& image) {
    // Only live offscreen surfaces are captured; a primary has no buffer of its own, so it returns
    // false.
    if (!ddraw::IsLiveSurface(surface))
        return false;
    auto* s = static_cast<ddraw::Surface*>(surface);
    if (s->Primary())
        return false;
    gdi::CaptureBuffer(s->Pixels(), {0, 0, s->Pixels().Width(), s->Pixels().Height()}, image);
    return true;
}
