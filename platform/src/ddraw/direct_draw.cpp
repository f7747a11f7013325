// The DirectDraw object and clippers: surface creation, cooperative level, finding surfaces behind DCs, and
// the test hooks.
#include <mutex>
#include <set>

#include "../never_destroyed.h"
#include "../window/window_state.h"
#include "ddraw_objects.h"

namespace platform::ddraw {

namespace {

// One mutex guards both the Live and LiveSurfaces sets; every function here that reads or changes
// either set takes it first.
std::mutex& LiveMutex() {
    static platform::detail::NeverDestroyed<std::mutex> mutex;
    return *mutex;
}

// Every object counted by the LiveObjects hook: DirectDraw objects, surfaces and clippers, each
// added when made and erased before it is deleted.
std::set<const void*>& Live() {
    static platform::detail::NeverDestroyed<std::set<const void*>> live;
    return *live;
}

// Holds only surfaces made by CreateSurface. IsLiveSurface checks an interface pointer against
// this set before it is cast back to Surface, so a freed or foreign pointer is turned away instead
// of dereferenced.
std::set<Surface*>& LiveSurfaces() {
    static platform::detail::NeverDestroyed<std::set<Surface*>> surfaces;
    return *surfaces;
}

// Test-hook state. videoMemoryFull fails creation of surfaces not flagged for system memory,
// busyBlits is how many non-waiting blits still report busy, and available decides whether
// DirectDrawCreate succeeds.
std::atomic<bool> videoMemoryFull{false};
std::atomic<int> busyBlits{0};
std::atomic<bool> available{true};
// Largest width or height accepted for an offscreen surface; anything larger gives
// DDERR_TOOBIGSIZE.
constexpr DWORD kMaxSurfaceSide = 16384;

} // namespace

// Accepts exactly two sizes, kDDSurfaceDesc2Size32 and this build's sizeof(DDSURFACEDESC2); any
// other dwSize makes the calling method fail with DDERR_INVALIDPARAMS.
bool ValidDescriptionSize(DWORD size) {
    return size == kDDSurfaceDesc2Size32 || size == sizeof(DDSURFACEDESC2);
}

void RegisterLive(const void* object) {
    std::lock_guard lock(LiveMutex());
    Live().insert(object);
}

// Erases from both sets. The surface set holds only Surface pointers, so for a clipper or
// DirectDraw object the second erase finds nothing.
void UnregisterLive(const void* object) {
    std::lock_guard lock(LiveMutex());
    Live().erase(object);
    LiveSurfaces().erase(static_cast<Surface*>(const_cast<void*>(object)));
}

// Null or unregistered pointers give false, so callers may cast only after a true result.
bool IsLiveSurface(const IDirectDrawSurface4* surface) {
    std::lock_guard lock(LiveMutex());
    return surface != nullptr &&
           LiveSurfaces().count(static_cast<Surface*>(const_cast<IDirectDrawSurface4*>(surface)));
}

// Counts down only while positive. On failure compare_exchange_weak reloads count, so a concurrent
// change is retried, and a count of 0 returns false without writing. Example: SetBlitterBusy(2)
// lets two calls return true and the third false.
bool ConsumeBusyBlit() {
    int count = busyBlits.load();
    while (count > 0)
        if (busyBlits.compare_exchange_weak(count, count - 1))
            return true;
    return false;
}

HRESULT Clipper::QueryInterface(REFIID iid, void** object) {
    return QueryOwnInterface(static_cast<IDirectDrawClipper*>(this), iid, object);
}

// Unregisters before deleting so LiveObjects drops at once; the returned count comes from the
// local copy, not from the freed object.
ULONG Clipper::Release() {
    const ULONG left = --references_;
    if (left == 0) {
        UnregisterLive(this);
        delete this;
    }
    return left;
}

// Flags are ignored. Null detaches the window; a non-null handle must name an existing window.
HRESULT Clipper::SetHWnd(DWORD, HWND window) {
    if (window != nullptr && !IsWindow(window))
        return DDERR_INVALIDPARAMS;
    window_ = window;
    return DD_OK;
}

HRESULT Clipper::GetHWnd(HWND* window) {
    if (window == nullptr)
        return DDERR_INVALIDPARAMS;
    *window = window_;
    return DD_OK;
}

// Registered for the object's whole lifetime, so LiveObjects counts it until its last reference is
// released.
DirectDrawObject::DirectDrawObject() {
    RegisterLive(this);
}
DirectDrawObject::~DirectDrawObject() {
    UnregisterLive(this);
}

// IUnknown and IDirectDraw both return the IDirectDraw base, while IDirectDraw4 returns the other
// base at a different address; each success adds one reference.
HRESULT DirectDrawObject::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr)
        return E_INVALIDARG;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDirectDraw)
        *object = static_cast<IDirectDraw*>(this);
    else if (iid == IID_IDirectDraw4)
        *object = static_cast<IDirectDraw4*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Each surface holds a reference to this object from its constructor, so the object outlives every
// surface it made.
ULONG DirectDrawObject::Release() {
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DirectDrawObject::CreateSurface(DDSURFACEDESC2* description, IDirectDrawSurface4** surface,
                                        IUnknown* outer) {
    // These checks run before *surface is cleared, so on these failures the caller's output is
    // left untouched.
    if (surface == nullptr || description == nullptr || !ValidDescriptionSize(description->dwSize) ||
        outer != nullptr)
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    // SetCooperativeLevel must have succeeded on this object first.
    if (!cooperative_)
        return DDERR_NOCOOPERATIVELEVELSET;
    if (!(description->dwFlags & DDSD_CAPS))
        return DDERR_INVALIDPARAMS;
    const DWORD caps = description->ddsCaps.dwCaps;
    Surface* made = nullptr;
    // Only one primary per object. Its size is the screen's, so width or height flags are
    // rejected. hasPrimary_ is cleared again through PrimaryGone when that surface is destroyed.
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (hasPrimary_)
            return DDERR_PRIMARYSURFACEALREADYEXISTS;
        if (description->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT))
            return DDERR_INVALIDPARAMS;
        made = new Surface(this, true, caps, 0, 0);
        hasPrimary_ = true;
    } else {
        if (!(caps & DDSCAPS_OFFSCREENPLAIN))
            return DDERR_INVALIDCAPS;
        // Offscreen surfaces need both DDSD_WIDTH and DDSD_HEIGHT with non-zero values.
        if ((description->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) ||
            description->dwWidth == 0 || description->dwHeight == 0)
            return DDERR_INVALIDPARAMS;
        if (description->dwWidth > kMaxSurfaceSide || description->dwHeight > kMaxSurfaceSide)
            return DDERR_TOOBIGSIZE;
        // A requested format must be RGB with the display's bit count; its masks are not checked.
        if (description->dwFlags & DDSD_PIXELFORMAT) {
            const DDPIXELFORMAT& format = description->ddpfPixelFormat;
            if (!(format.dwFlags & DDPF_RGB) || format.dwRGBBitCount != DWORD(GetDisplayBitsPerPixel()))
                return DDERR_INVALIDPIXELFORMAT;
        }
        // While the hook reports video memory full, only surfaces asking for DDSCAPS_SYSTEMMEMORY
        // are still made.
        if (videoMemoryFull.load() && !(caps & DDSCAPS_SYSTEMMEMORY))
            return DDERR_OUTOFVIDEOMEMORY;
        made = new Surface(this, false, caps, int(description->dwWidth), int(description->dwHeight));
    }
    {
        // The constructor already registered the surface in Live; adding it here makes
        // IsLiveSurface accept it. It starts with one reference, owned by the caller.
        std::lock_guard lock(LiveMutex());
        LiveSurfaces().insert(made);
    }
    *surface = made;
    return DD_OK;
}

// Flags are ignored. The clipper goes into Live only, not LiveSurfaces, and starts with one
// reference owned by the caller.
HRESULT DirectDrawObject::CreateClipper(DWORD, IDirectDrawClipper** clipper, IUnknown* outer) {
    if (clipper == nullptr || outer != nullptr)
        return DDERR_INVALIDPARAMS;
    auto* made = new Clipper;
    RegisterLive(made);
    *clipper = made;
    return DD_OK;
}

// Only validates its arguments and records that a level was set; neither the window nor the flags
// are kept.
HRESULT DirectDrawObject::SetCooperativeLevel(HWND window, DWORD flags) {
    if (window != nullptr && !IsWindow(window))
        return DDERR_INVALIDPARAMS;
    if ((flags & DDSCL_EXCLUSIVE) && window == nullptr)
        return DDERR_INVALIDPARAMS;
    cooperative_ = true;
    return DD_OK;
}

HRESULT DirectDrawObject::GetSurfaceFromDC(HDC dc, IDirectDrawSurface4** surface) {
    if (surface == nullptr)
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    // Surface DCs carry a draw target whose SurfaceTag is the surface. Liveness and ownership are
    // checked before the AddRef, so a DC of another object's surface gives DDERR_NOTFOUND.
    DeviceContext* context = gdi::LookupDC(dc);
    if (context == nullptr || !context->target)
        return DDERR_NOTFOUND;
    auto* found = static_cast<Surface*>(context->target->SurfaceTag());
    if (found == nullptr || !IsLiveSurface(found) || found->Owner() != this)
        return DDERR_NOTFOUND;
    found->AddRef();
    *surface = found;
    return DD_OK;
}

HRESULT DirectDrawObject::GetDisplayMode(DDSURFACEDESC2* description) {
    if (description == nullptr || !ValidDescriptionSize(description->dwSize))
        return DDERR_INVALIDPARAMS;
    // Every field but dwSize is zeroed before the mode is written.
    const DWORD size = description->dwSize;
    *description = {};
    description->dwSize = size;
    description->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    description->dwWidth = DWORD(GetSystemMetrics(SM_CXSCREEN));
    description->dwHeight = DWORD(GetSystemMetrics(SM_CYSCREEN));
    // A 1x1 buffer in the display format lets FillPixelFormat report the same masks as real
    // surfaces. Pitch has no padding: 1920 wide at 32 bits gives 1920*32/8 = 7680 bytes.
    gdi::PixelBuffer model;
    const bool sixteen = GetDisplayBitsPerPixel() == 16;
    model.Allocate(1, 1, sixteen ? 16 : 32, sixteen ? gdi::PixelLayout::Rgb565 : gdi::PixelLayout::Xrgb32, 4,
                   false);
    FillPixelFormat(model, description->ddpfPixelFormat);
    description->lPitch = LONG(description->dwWidth * description->ddpfPixelFormat.dwRGBBitCount / 8);
    return DD_OK;
}

HRESULT DirectDrawObject::RestoreAllSurfaces() {
    // Copies the set under the lock and restores the copy, so the lock is not held while each
    // surface runs Restore. Surfaces of other DirectDraw objects are skipped.
    std::set<Surface*> surfaces;
    {
        std::lock_guard lock(LiveMutex());
        surfaces = LiveSurfaces();
    }
    for (Surface* surface : surfaces)
        if (surface->Owner() == this)
            surface->Restore();
    return DD_OK;
}

} // namespace platform::ddraw

using namespace platform::ddraw;

HRESULT DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer) {
    // Only the default device, passed as a null driver GUID, is accepted. The new object's single
    // reference belongs to the caller.
    if (directDraw == nullptr || outer != nullptr || driver != nullptr)
        return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    if (!available.load())
        return DDERR_NODIRECTDRAWHW;
    *directDraw = static_cast<IDirectDraw*>(new DirectDrawObject);
    return DD_OK;
}

// Marks every registered surface lost whatever its owner; Restore or RestoreAllSurfaces clears the
// mark.
void platform::DirectDrawHooks::LoseAllSurfaces() {
    std::lock_guard lock(LiveMutex());
    for (Surface* surface : LiveSurfaces())
        surface->MarkLost();
}

void platform::DirectDrawHooks::SetVideoMemoryFull(bool full) {
    videoMemoryFull.store(full);
}
void platform::DirectDrawHooks::SetBlitterBusy(int count) {
    busyBlits.store(count);
}
void platform::DirectDrawHooks::SetAvailable(bool on) {
    available.store(on);
}

int platform::DirectDrawHooks::RestoreCount(IDirectDrawSurface4* surface) {
    // Gives 0 for any pointer not in LiveSurfaces instead of reading through it.
    return IsLiveSurface(surface) ? static_cast<Surface*>(surface)->restores : 0;
}

int platform::DirectDrawHooks::LockCount(IDirectDrawSurface4* surface) {
    return IsLiveSurface(surface) ? static_cast<Surface*>(surface)->locks : 0;
}

// Counts DirectDraw objects, surfaces and clippers together.
int platform::DirectDrawHooks::LiveObjects() {
    std::lock_guard lock(LiveMutex());
    return int(Live().size());
}
