// Bitmap loading, bitmap copies and colour matching on DirectDraw surfaces.
#include "drummachine/graphics/DirectDrawBitmap.h"

#include <cstring>

#include "platform/debug.h"
#include "platform/resource.h"

// The picture is looked up as a resource of the module first. LoadImageA scales it to width x
// height when these are non-zero. The surface is then made exactly as large as the loaded picture,
// so the copy onto it is one to one.
IDirectDrawSurface4* LoadBitmapSurface(IDirectDraw4* directDraw, LPCSTR bitmap, int width, int height,
                                       HINSTANCE module) {
    if (directDraw == nullptr)
        return nullptr;
    auto image =
        static_cast<HBITMAP>(LoadImageA(module, bitmap, IMAGE_BITMAP, width, height, LR_CREATEDIBSECTION));
    // No resource of that name exists, so the same name is tried as a path to a bitmap file.
    if (image == nullptr)
        image = static_cast<HBITMAP>(
            LoadImageA(module, bitmap, IMAGE_BITMAP, width, height, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (image == nullptr) {
        OutputDebugStringA("Could not find bitmap!\n");
        return nullptr;
    }
    // The surface's size comes from the loaded image, not from the arguments. For example, a 14 x
    // 22 bitmap asked for at 0, 0 gives a 14 x 22 surface, and asked for at 28, 44 gives a 28 x 44
    // one.
    BITMAP info{};
    GetObjectA(image, sizeof(info), &info);
    DDSURFACEDESC2 description{};
    description.dwSize = kDDSurfaceDesc2Size32;
    description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    description.dwWidth = DWORD(info.bmWidth);
    description.dwHeight = DWORD(info.bmHeight);
    IDirectDrawSurface4* surface = nullptr;
    if (directDraw->CreateSurface(&description, &surface, nullptr) != DD_OK) {
        OutputDebugStringA("CreateSurface() failed!\n");
        // Only this function holds the image, so every early return must delete it.
        DeleteObject(image);
        return nullptr;
    }
    // A surface without its picture is no loaded bitmap.
    if (CopyBitmapToSurface(surface, image, 0, 0, 0, 0) != DD_OK) {
        OutputDebugStringA("CopyBitmapToSurface() failed!\n");
        surface->Release();
        DeleteObject(image);
        return nullptr;
    }
    // The surface keeps its own copy of the pixels, so the GDI bitmap is no longer needed.
    DeleteObject(image);
    return surface;
}

HRESULT CopyBitmapToSurface(IDirectDrawSurface4* surface, HBITMAP bitmap, int x, int y, int width,
                            int height) {
    if (bitmap == nullptr || surface == nullptr)
        return E_FAIL;
    // The answer of Restore is ignored; a surface whose memory is still lost makes GetDC below
    // fail, and that result is returned.
    surface->Restore();
    // This is a memory DC compatible with the screen. It only serves to hold the bitmap as the
    // copy source.
    HDC image = CreateCompatibleDC(nullptr);
    if (image == nullptr) {
        OutputDebugStringA("createcompatible dc failed\n");
        return E_FAIL;
    }
    if (SelectObject(image, bitmap) == nullptr) {
        DeleteDC(image);
        return E_FAIL;
    }
    BITMAP info{};
    GetObjectA(bitmap, sizeof(info), &info);
    // A zero size takes the bitmap's full extent from (x, y). For example, 0, 0 on a 14 x 22
    // bitmap copies a 14 x 22 area.
    if (width == 0)
        width = info.bmWidth;
    if (height == 0)
        height = info.bmHeight;
    DDSURFACEDESC2 description{};
    description.dwSize = kDDSurfaceDesc2Size32;
    description.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
    surface->GetSurfaceDesc(&description);
    HDC target = nullptr;
    HRESULT result = surface->GetDC(&target);
    if (result == DD_OK) {
        // The source area is stretched over the surface's whole width and height. Only the
        // StretchBlt failure turns a successful GetDC into E_FAIL.
        if (!StretchBlt(target, 0, 0, int(description.dwWidth), int(description.dwHeight), image, x, y, width,
                        height, SRCCOPY))
            result = E_FAIL;
        // The surface's DC is handed back before anything else touches the surface, since a
        // surface stays locked while its DC is out.
        surface->ReleaseDC(target);
    }
    // Deleting the memory DC leaves the selected bitmap alive; the bitmap stays the caller's.
    DeleteDC(image);
    return result;
}

DWORD MatchSurfaceColor(IDirectDrawSurface4* surface, COLORREF colour) {
    if (surface == nullptr)
        return CLR_INVALID;
    COLORREF kept = CLR_INVALID;
    bool written = false;
    HDC dc = nullptr;
    // CLR_INVALID skips the write, so the pixel already at (0, 0) is read as it is.
    if (colour != CLR_INVALID) {
        if (surface->GetDC(&dc) != DD_OK)
            return CLR_INVALID; // the word at (0, 0) would not be this colour
        kept = GetPixel(dc, 0, 0);
        // GDI converts the colour into the surface's own pixel format. This conversion is the
        // whole point of the round trip.
        SetPixel(dc, 0, 0, colour);
        // The DC must be released before Lock, because the surface stays locked while its DC is
        // out.
        surface->ReleaseDC(dc);
        written = true;
    }
    DWORD result = CLR_INVALID;
    DDSURFACEDESC2 description{};
    description.dwSize = kDDSurfaceDesc2Size32;
    HRESULT locked;
    // The lock is retried for as long as a blit to or from the surface is still running. Any other
    // failure leaves the result at CLR_INVALID.
    while ((locked = surface->Lock(nullptr, &description, 0, nullptr)) == DDERR_WASSTILLDRAWING) {
    }
    if (locked == DD_OK) {
        // The top-left pixel starts at lpSurface. memcpy reads one DWORD there without assuming
        // any alignment.
        std::memcpy(&result, description.lpSurface, sizeof(result));
        const DWORD bits = description.ddpfPixelFormat.dwRGBBitCount;
        // Only the pixel's own bits are kept. For a 16-bit surface the mask is 0xFFFF, which drops
        // the next pixel's bits. For 32 bits no mask is needed, and a shift by 32 would be
        // undefined.
        if (bits < 32)
            result &= (DWORD(1) << bits) - 1;
        surface->Unlock(nullptr);
    }
    // The former colour goes back only when the first write happened, so a read-only call leaves
    // the surface untouched.
    if (written && surface->GetDC(&dc) == DD_OK) {
        SetPixel(dc, 0, 0, kept);
        surface->ReleaseDC(dc);
    }
    return result;
}
