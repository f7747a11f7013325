// The objects behind the DirectDraw interfaces: the DirectDraw object, surfaces and clippers, with their
// reference counts and the test hooks' state.
#pragma once

#include <atomic>
#include <memory>

#include "../gdi/device_context.h"
#include "platform/ddraw.h"

namespace platform::ddraw {

class DirectDrawObject;

class Clipper final : public IDirectDrawClipper {
  public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;
    HRESULT SetHWnd(DWORD flags, HWND window) override;
    HRESULT GetHWnd(HWND* window) override;
    HWND Window() const { return window_; }

  private:
    std::atomic<ULONG> references_{1};
    HWND window_ = nullptr;
};

class Surface final : public IDirectDrawSurface4 {
  public:
    Surface(DirectDrawObject* owner, bool primary, DWORD caps, int width, int height);
    ~Surface();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;
    HRESULT Blt(LPRECT destination, IDirectDrawSurface4* source, LPRECT sourceRect, DWORD flags,
                DDBLTFX* fx) override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT Lock(LPRECT rect, DDSURFACEDESC2* description, DWORD flags, HANDLE event) override;
    HRESULT Unlock(LPRECT rect) override;
    HRESULT IsLost() override;
    HRESULT Restore() override;
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override;
    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override;
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* description) override;
    HRESULT GetPixelFormat(DDPIXELFORMAT* format) override;
    HRESULT GetDDInterface(LPVOID* directDraw) override;
    HRESULT SetClipper(IDirectDrawClipper* clipper) override;
    HRESULT GetClipper(IDirectDrawClipper** clipper) override;

    DirectDrawObject* Owner() const { return owner_; }
    gdi::PixelBuffer& Pixels() { return pixels_; }
    bool Primary() const { return primary_; }
    void MarkLost() { lost_ = true; }
    int restores = 0;
    int locks = 0;

  private:
    // Where a blit onto this surface draws: its own pixels, or for the primary the screen or the clipper's
    // window. 'dc' receives a temporary DC to free afterwards (primary only).
    gdi::Canvas DestinationCanvas(HDC& dc, POINT& offset);

    std::atomic<ULONG> references_{1};
    DirectDrawObject* owner_;
    bool primary_;
    DWORD caps_;
    gdi::PixelBuffer pixels_;
    bool lost_ = false;
    bool locked_ = false;
    HDC lentDC_ = nullptr;
    bool hasSourceKey_ = false;
    DDCOLORKEY sourceKey_{0, 0};
    bool hasDestinationKey_ = false;
    DDCOLORKEY destinationKey_{0, 0};
    Clipper* clipper_ = nullptr;
};

class DirectDrawObject final : public IDirectDraw, public IDirectDraw4 {
  public:
    DirectDrawObject();
    ~DirectDrawObject();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;
    HRESULT CreateSurface(DDSURFACEDESC2* description, IDirectDrawSurface4** surface,
                          IUnknown* outer) override;
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT GetSurfaceFromDC(HDC dc, IDirectDrawSurface4** surface) override;
    HRESULT GetDisplayMode(DDSURFACEDESC2* description) override;
    HRESULT RestoreAllSurfaces() override;

    void PrimaryGone() { hasPrimary_ = false; }

  private:
    std::atomic<ULONG> references_{1};
    bool cooperative_ = false;
    bool hasPrimary_ = false;
};

// QueryInterface of the objects that hand out no other interface than the one they are (and IUnknown).
template <typename Interface> HRESULT QueryOwnInterface(Interface* self, REFIID iid, void** object) {
    if (object == nullptr)
        return E_INVALIDARG;
    *object = nullptr;
    if (!(iid == IID_IUnknown))
        return E_NOINTERFACE;
    *object = self;
    self->AddRef();
    return S_OK;
}

bool ValidDescriptionSize(DWORD size);
void FillPixelFormat(const gdi::PixelBuffer& pixels, DDPIXELFORMAT& format);
bool IsLiveSurface(const IDirectDrawSurface4* surface);
void RegisterLive(const void* object);
// True (and counts down) while the test hook keeps the blitter busy.
bool ConsumeBusyBlit();
void UnregisterLive(const void* object);

} // namespace platform::ddraw
