// A software DirectDraw: offscreen surfaces in the display's pixel format (32-bit x8r8g8b8 or 16-bit r5g6b5),
// Blt with raster operations, source colour keys and colour fills, GDI DCs on surfaces, Lock/Unlock,
// clippers, a primary surface that is the screen (with a window's clipper: that window's pixels), COM-style
// reference counting, lost surfaces and the DDERR codes. Test hooks can lose surfaces, fill video memory and
// keep the blitter busy. One thread uses a surface at a time.
#pragma once

#include "platform/gdi.h"
#include "platform/screenshot.h"
#include "platform/types.h"

using HRESULT = LONG;

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using REFIID = const IID&;
constexpr bool operator==(const GUID& a, const GUID& b) {
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3;
}
inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDirectDraw{
    0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr IID IID_IDirectDraw4{
    0x9C59509A, 0x39BD, 0x11D1, {0x8C, 0x4A, 0x00, 0xC0, 0x4F, 0xD9, 0x30, 0xC5}};

inline constexpr HRESULT MakeResult(DWORD value) {
    return static_cast<HRESULT>(value);
}
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002u);
inline constexpr HRESULT E_FAIL = MakeResult(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057u);
inline constexpr HRESULT MAKE_DDHRESULT(DWORD code) {
    return MakeResult(0x88760000u + code);
}
constexpr bool FAILED(HRESULT result) {
    return result < 0;
}
constexpr bool SUCCEEDED(HRESULT result) {
    return result >= 0;
}

// The result codes (COM codes where DirectDraw uses them, 0x88760000 + the DirectDraw number otherwise).
inline constexpr HRESULT DD_OK = S_OK;
inline constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
inline constexpr HRESULT DDERR_GENERIC = E_FAIL;
inline constexpr HRESULT DDERR_NOTINITIALIZED = MakeResult(0x800401F0u);
inline constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
inline constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
inline constexpr HRESULT DDERR_ALREADYINITIALIZED = MAKE_DDHRESULT(5);
inline constexpr HRESULT DDERR_CANNOTATTACHSURFACE = MAKE_DDHRESULT(10);
inline constexpr HRESULT DDERR_CANNOTDETACHSURFACE = MAKE_DDHRESULT(20);
inline constexpr HRESULT DDERR_CURRENTLYNOTAVAIL = MAKE_DDHRESULT(40);
inline constexpr HRESULT DDERR_EXCEPTION = MAKE_DDHRESULT(55);
inline constexpr HRESULT DDERR_HEIGHTALIGN = MAKE_DDHRESULT(90);
inline constexpr HRESULT DDERR_INCOMPATIBLEPRIMARY = MAKE_DDHRESULT(95);
inline constexpr HRESULT DDERR_INVALIDCAPS = MAKE_DDHRESULT(100);
inline constexpr HRESULT DDERR_INVALIDCLIPLIST = MAKE_DDHRESULT(110);
inline constexpr HRESULT DDERR_INVALIDMODE = MAKE_DDHRESULT(120);
inline constexpr HRESULT DDERR_INVALIDOBJECT = MAKE_DDHRESULT(130);
inline constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MAKE_DDHRESULT(145);
inline constexpr HRESULT DDERR_INVALIDRECT = MAKE_DDHRESULT(150);
inline constexpr HRESULT DDERR_LOCKEDSURFACES = MAKE_DDHRESULT(160);
inline constexpr HRESULT DDERR_NO3D = MAKE_DDHRESULT(170);
inline constexpr HRESULT DDERR_NOALPHAHW = MAKE_DDHRESULT(180);
inline constexpr HRESULT DDERR_NOCLIPLIST = MAKE_DDHRESULT(205);
inline constexpr HRESULT DDERR_NOCOLORCONVHW = MAKE_DDHRESULT(210);
inline constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MAKE_DDHRESULT(212);
inline constexpr HRESULT DDERR_NOCOLORKEY = MAKE_DDHRESULT(215);
inline constexpr HRESULT DDERR_NOCOLORKEYHW = MAKE_DDHRESULT(220);
inline constexpr HRESULT DDERR_NODIRECTDRAWSUPPORT = MAKE_DDHRESULT(222);
inline constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MAKE_DDHRESULT(225);
inline constexpr HRESULT DDERR_NOFLIPHW = MAKE_DDHRESULT(230);
inline constexpr HRESULT DDERR_NOGDI = MAKE_DDHRESULT(240);
inline constexpr HRESULT DDERR_NOMIRRORHW = MAKE_DDHRESULT(250);
inline constexpr HRESULT DDERR_NOTFOUND = MAKE_DDHRESULT(255);
inline constexpr HRESULT DDERR_NOOVERLAYHW = MAKE_DDHRESULT(260);
inline constexpr HRESULT DDERR_NORASTEROPHW = MAKE_DDHRESULT(280);
inline constexpr HRESULT DDERR_NOROTATIONHW = MAKE_DDHRESULT(290);
inline constexpr HRESULT DDERR_NOSTRETCHHW = MAKE_DDHRESULT(310);
inline constexpr HRESULT DDERR_NOT4BITCOLOR = MAKE_DDHRESULT(316);
inline constexpr HRESULT DDERR_NOT4BITCOLORINDEX = MAKE_DDHRESULT(317);
inline constexpr HRESULT DDERR_NOT8BITCOLOR = MAKE_DDHRESULT(320);
inline constexpr HRESULT DDERR_NOTEXTUREHW = MAKE_DDHRESULT(330);
inline constexpr HRESULT DDERR_NOVSYNCHW = MAKE_DDHRESULT(335);
inline constexpr HRESULT DDERR_NOZBUFFERHW = MAKE_DDHRESULT(340);
inline constexpr HRESULT DDERR_NOZOVERLAYHW = MAKE_DDHRESULT(350);
inline constexpr HRESULT DDERR_OUTOFCAPS = MAKE_DDHRESULT(360);
inline constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MAKE_DDHRESULT(380);
inline constexpr HRESULT DDERR_OVERLAYCANTCLIP = MAKE_DDHRESULT(382);
inline constexpr HRESULT DDERR_OVERLAYCOLORKEYONLYONEACTIVE = MAKE_DDHRESULT(384);
inline constexpr HRESULT DDERR_PALETTEBUSY = MAKE_DDHRESULT(387);
inline constexpr HRESULT DDERR_COLORKEYNOTSET = MAKE_DDHRESULT(400);
inline constexpr HRESULT DDERR_SURFACEALREADYATTACHED = MAKE_DDHRESULT(410);
inline constexpr HRESULT DDERR_SURFACEALREADYDEPENDENT = MAKE_DDHRESULT(420);
inline constexpr HRESULT DDERR_SURFACEBUSY = MAKE_DDHRESULT(430);
inline constexpr HRESULT DDERR_CANTLOCKSURFACE = MAKE_DDHRESULT(435);
inline constexpr HRESULT DDERR_SURFACEISOBSCURED = MAKE_DDHRESULT(440);
inline constexpr HRESULT DDERR_SURFACELOST = MAKE_DDHRESULT(450);
inline constexpr HRESULT DDERR_SURFACENOTATTACHED = MAKE_DDHRESULT(460);
inline constexpr HRESULT DDERR_TOOBIGHEIGHT = MAKE_DDHRESULT(470);
inline constexpr HRESULT DDERR_TOOBIGSIZE = MAKE_DDHRESULT(480);
inline constexpr HRESULT DDERR_TOOBIGWIDTH = MAKE_DDHRESULT(490);
inline constexpr HRESULT DDERR_UNSUPPORTEDFORMAT = MAKE_DDHRESULT(510);
inline constexpr HRESULT DDERR_UNSUPPORTEDMASK = MAKE_DDHRESULT(520);
inline constexpr HRESULT DDERR_VERTICALBLANKINPROGRESS = MAKE_DDHRESULT(537);
inline constexpr HRESULT DDERR_WASSTILLDRAWING = MAKE_DDHRESULT(540);
inline constexpr HRESULT DDERR_XALIGN = MAKE_DDHRESULT(560);
inline constexpr HRESULT DDERR_INVALIDDIRECTDRAWGUID = MAKE_DDHRESULT(561);
inline constexpr HRESULT DDERR_DIRECTDRAWALREADYCREATED = MAKE_DDHRESULT(562);
inline constexpr HRESULT DDERR_NODIRECTDRAWHW = MAKE_DDHRESULT(563);
inline constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MAKE_DDHRESULT(564);
inline constexpr HRESULT DDERR_NOEMULATION = MAKE_DDHRESULT(565);
inline constexpr HRESULT DDERR_REGIONTOOSMALL = MAKE_DDHRESULT(566);
inline constexpr HRESULT DDERR_CLIPPERISUSINGHWND = MAKE_DDHRESULT(567);
inline constexpr HRESULT DDERR_NOCLIPPERATTACHED = MAKE_DDHRESULT(568);
inline constexpr HRESULT DDERR_NOHWND = MAKE_DDHRESULT(569);
inline constexpr HRESULT DDERR_HWNDSUBCLASSED = MAKE_DDHRESULT(570);
inline constexpr HRESULT DDERR_HWNDALREADYSET = MAKE_DDHRESULT(571);
inline constexpr HRESULT DDERR_NOPALETTEATTACHED = MAKE_DDHRESULT(572);
inline constexpr HRESULT DDERR_NOPALETTEHW = MAKE_DDHRESULT(573);
inline constexpr HRESULT DDERR_BLTFASTCANTCLIP = MAKE_DDHRESULT(574);
inline constexpr HRESULT DDERR_NOBLTHW = MAKE_DDHRESULT(575);
inline constexpr HRESULT DDERR_NODDROPSHW = MAKE_DDHRESULT(576);
inline constexpr HRESULT DDERR_OVERLAYNOTVISIBLE = MAKE_DDHRESULT(577);
inline constexpr HRESULT DDERR_NOOVERLAYDEST = MAKE_DDHRESULT(578);
inline constexpr HRESULT DDERR_INVALIDPOSITION = MAKE_DDHRESULT(579);
inline constexpr HRESULT DDERR_NOTAOVERLAYSURFACE = MAKE_DDHRESULT(580);
inline constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = MAKE_DDHRESULT(581);
inline constexpr HRESULT DDERR_NOTFLIPPABLE = MAKE_DDHRESULT(582);
inline constexpr HRESULT DDERR_CANTDUPLICATE = MAKE_DDHRESULT(583);
inline constexpr HRESULT DDERR_NOTLOCKED = MAKE_DDHRESULT(584);
inline constexpr HRESULT DDERR_CANTCREATEDC = MAKE_DDHRESULT(585);
inline constexpr HRESULT DDERR_NODC = MAKE_DDHRESULT(586);
inline constexpr HRESULT DDERR_WRONGMODE = MAKE_DDHRESULT(587);
inline constexpr HRESULT DDERR_IMPLICITLYCREATED = MAKE_DDHRESULT(588);
inline constexpr HRESULT DDERR_NOTPALETTIZED = MAKE_DDHRESULT(589);
inline constexpr HRESULT DDERR_UNSUPPORTEDMODE = MAKE_DDHRESULT(590);
inline constexpr HRESULT DDERR_NOMIPMAPHW = MAKE_DDHRESULT(591);
inline constexpr HRESULT DDERR_INVALIDSURFACETYPE = MAKE_DDHRESULT(592);
inline constexpr HRESULT DDERR_NOOPTIMIZEHW = MAKE_DDHRESULT(600);
inline constexpr HRESULT DDERR_NOTLOADED = MAKE_DDHRESULT(601);
inline constexpr HRESULT DDERR_NOFOCUSWINDOW = MAKE_DDHRESULT(602);
inline constexpr HRESULT DDERR_DCALREADYCREATED = MAKE_DDHRESULT(620);
inline constexpr HRESULT DDERR_NONONLOCALVIDMEM = MAKE_DDHRESULT(630);
inline constexpr HRESULT DDERR_CANTPAGELOCK = MAKE_DDHRESULT(640);
inline constexpr HRESULT DDERR_CANTPAGEUNLOCK = MAKE_DDHRESULT(660);
inline constexpr HRESULT DDERR_NOTPAGELOCKED = MAKE_DDHRESULT(680);
inline constexpr HRESULT DDERR_MOREDATA = MAKE_DDHRESULT(690);
inline constexpr HRESULT DDERR_VIDEONOTACTIVE = MAKE_DDHRESULT(695);
inline constexpr HRESULT DDERR_DEVICEDOESNTOWNSURFACE = MAKE_DDHRESULT(699);

// ---- Records ----------------------------------------------------------------------------------------------

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue; // pixel values from low to high, inclusive, are transparent
    DWORD dwColorSpaceHighValue;
};
struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};
struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};
// dwSize may be the 32-bit platform's 124 or sizeof(DDSURFACEDESC2); both are accepted.
struct DDSURFACEDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwMipMapCount;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};
inline constexpr DWORD kDDSurfaceDesc2Size32 = 124;
// The fields in the order and size of the 32-bit record (100 bytes); pointer variants of its unions are left
// out.
struct DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwROP;
    DWORD dwDDROP;
    DWORD dwRotationAngle;
    DWORD dwZBufferOpCode;
    DWORD dwZBufferLow;
    DWORD dwZBufferHigh;
    DWORD dwZBufferBaseDest;
    DWORD dwZDestConstBitDepth;
    DWORD dwZDestConst;
    DWORD dwZSrcConstBitDepth;
    DWORD dwZSrcConst;
    DWORD dwAlphaEdgeBlendBitDepth;
    DWORD dwAlphaEdgeBlend;
    DWORD dwReserved;
    DWORD dwAlphaDestConstBitDepth;
    DWORD dwAlphaDestConst;
    DWORD dwAlphaSrcConstBitDepth;
    DWORD dwAlphaSrcConst;
    DWORD dwFillColor; // a raw pixel value of the destination's format
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
};
static_assert(sizeof(DDBLTFX) == 100);

inline constexpr DWORD DDSD_CAPS = 0x00000001;
inline constexpr DWORD DDSD_HEIGHT = 0x00000002;
inline constexpr DWORD DDSD_WIDTH = 0x00000004;
inline constexpr DWORD DDSD_PITCH = 0x00000008;
inline constexpr DWORD DDSD_LPSURFACE = 0x00000800;
inline constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
inline constexpr DWORD DDSD_CKDESTBLT = 0x00004000;
inline constexpr DWORD DDSD_CKSRCBLT = 0x00010000;
inline constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
inline constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
inline constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;
inline constexpr DWORD DDPF_RGB = 0x00000040;
inline constexpr DWORD DDBLT_COLORFILL = 0x00000400;
inline constexpr DWORD DDBLT_WAIT = 0x01000000;
inline constexpr DWORD DDBLT_KEYSRC = 0x00008000;
inline constexpr DWORD DDBLT_KEYSRCOVERRIDE = 0x00010000;
inline constexpr DWORD DDBLT_ROP = 0x00020000;
inline constexpr DWORD DDCKEY_DESTBLT = 0x00000002;
inline constexpr DWORD DDCKEY_SRCBLT = 0x00000008;
inline constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
inline constexpr DWORD DDSCL_NORMAL = 0x00000008;
inline constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;
inline constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x00000000;
inline constexpr DWORD DDLOCK_WAIT = 0x00000001;

// ---- Interfaces -------------------------------------------------------------------------------------------

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    // Answers the references left; the object goes when none is left.
    virtual ULONG Release() = 0;

  protected:
    ~IUnknown() = default;
};

struct IDirectDrawClipper : IUnknown {
    // Blits onto a primary surface with this clipper land in the window's client area and are clipped to it.
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
    virtual HRESULT GetHWnd(HWND* window) = 0;

  protected:
    ~IDirectDrawClipper() = default;
};

struct IDirectDrawSurface4 : IUnknown {
    // Copies (DDBLT_ROP with SRCCOPY, or no flags), keyed copies (DDBLT_KEYSRC: the source's own key;
    // DDBLT_KEYSRCOVERRIDE: fx->ddckSrcColorkey) and colour fills (DDBLT_COLORFILL with fx->dwFillColor).
    // Null rectangles mean whole surfaces; different sizes stretch. Rectangles leaving a surface answer
    // DDERR_INVALIDRECT unless the destination has a clipper. DDERR_SURFACELOST for a lost surface,
    // DDERR_WASSTILLDRAWING while the blitter is busy and DDBLT_WAIT is not given.
    virtual HRESULT Blt(LPRECT destination, IDirectDrawSurface4* source, LPRECT sourceRect, DWORD flags,
                        DDBLTFX* fx) = 0;
    // A GDI DC drawing into the surface; DDERR_DCALREADYCREATED while one is out.
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    // lpSurface and lPitch of the pixels (a rectangle's first pixel when one is given).
    virtual HRESULT Lock(LPRECT rect, DDSURFACEDESC2* description, DWORD flags, HANDLE event) = 0;
    virtual HRESULT Unlock(LPRECT rect) = 0;
    virtual HRESULT IsLost() = 0;
    // Gives a lost surface its memory back, cleared: the picture is gone.
    virtual HRESULT Restore() = 0;
    // DDCKEY_SRCBLT with a key sets the surface's own source key, with nullptr removes it.
    virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
    virtual HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
    virtual HRESULT GetSurfaceDesc(DDSURFACEDESC2* description) = 0;
    virtual HRESULT GetPixelFormat(DDPIXELFORMAT* format) = 0;
    // The DirectDraw object that made the surface (as IDirectDraw, one reference for the caller).
    virtual HRESULT GetDDInterface(LPVOID* directDraw) = 0;
    virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
    virtual HRESULT GetClipper(IDirectDrawClipper** clipper) = 0;

  protected:
    ~IDirectDrawSurface4() = default;
};

// The object DirectDrawCreate makes; QueryInterface gives IDirectDraw4.
struct IDirectDraw : IUnknown {
  protected:
    ~IDirectDraw() = default;
};

struct IDirectDraw4 : IUnknown {
    // DDSCAPS_OFFSCREENPLAIN (width and height required) or DDSCAPS_PRIMARYSURFACE (one per object). Needs
    // SetCooperativeLevel first.
    virtual HRESULT CreateSurface(DDSURFACEDESC2* description, IDirectDrawSurface4** surface,
                                  IUnknown* outer) = 0;
    virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // The surface whose GetDC made this DC; DDERR_NOTFOUND for any other DC.
    virtual HRESULT GetSurfaceFromDC(HDC dc, IDirectDrawSurface4** surface) = 0;
    virtual HRESULT GetDisplayMode(DDSURFACEDESC2* description) = 0;
    virtual HRESULT RestoreAllSurfaces() = 0;

  protected:
    ~IDirectDraw4() = default;
};

using LPDIRECTDRAW = IDirectDraw*;
using LPDIRECTDRAW4 = IDirectDraw4*;
using LPDIRECTDRAWSURFACE4 = IDirectDrawSurface4*;
using LPDIRECTDRAWCLIPPER = IDirectDrawClipper*;

// driver must be nullptr (the display). DDERR_NODIRECTDRAWHW when DirectDraw is switched off by the test
// hook.
HRESULT DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer);

namespace platform {

// Test hooks.
struct DirectDrawHooks {
    // Every surface that exists now is lost (as after a display mode change).
    static void LoseAllSurfaces();
    // Offscreen surfaces asked for without DDSCAPS_SYSTEMMEMORY fail with DDERR_OUTOFVIDEOMEMORY.
    static void SetVideoMemoryFull(bool full);
    // The next 'count' blits without DDBLT_WAIT answer DDERR_WASSTILLDRAWING.
    static void SetBlitterBusy(int count);
    // Off: DirectDrawCreate fails.
    static void SetAvailable(bool available);
    // How often a surface was restored or locked.
    static int RestoreCount(IDirectDrawSurface4* surface);
    static int LockCount(IDirectDrawSurface4* surface);
    // Surfaces and DirectDraw objects alive now.
    static int LiveObjects();
};

bool CaptureSurface(IDirectDrawSurface4* surface, Image& image);

} // namespace platform
