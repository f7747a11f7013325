// The device context behind an HDC: its drawing target (a bitmap, a window's pixels, the screen or a
// DirectDraw surface), the selected objects, colours and modes, and the clip it draws within.
#pragma once

#include <functional>
#include <memory>

#include "gdi_objects.h"
#include "platform/gdi.h"

namespace platform::gdi {

// Where a DC that is not a memory DC draws. Window and surface targets answer through this interface so that
// a DC always reaches the current pixels (a window's pixels are replaced when it is resized).
class DrawTarget {
  public:
    virtual ~DrawTarget() = default;
    // The pixels, the device offset of logical (0, 0) and the visible rectangles in buffer coordinates.
    // FALSE when the target is gone (a destroyed window).
    virtual bool Resolve(PixelBuffer*& pixels, POINT& origin, RectList& visible) = 0;
    // Changes whenever Resolve would answer something new.
    virtual std::uint64_t Version() const = 0;
    // Identifies the DirectDraw surface behind a surface DC (nullptr for other targets).
    virtual void* SurfaceTag() const { return nullptr; }
    // The window a window DC belongs to.
    virtual HWND Window() const { return nullptr; }
};

// A drawing target resolved for one operation.
struct Canvas {
    PixelBuffer* pixels = nullptr;
    int originX = 0; // device x of logical x = 0
    int originY = 0;
    const RectList* clip = nullptr; // in buffer coordinates
    bool Valid() const { return pixels != nullptr && clip != nullptr; }
};

} // namespace platform::gdi

struct DeviceContext {
    enum class Kind { Memory, Target };

    Kind kind = Kind::Memory;
    platform::gdi::Bitmap* bitmap = nullptr;           // memory DCs
    std::unique_ptr<platform::gdi::DrawTarget> target; // other DCs
    platform::gdi::Pen* pen = nullptr;
    platform::gdi::Brush* brush = nullptr;
    platform::gdi::Font* font = nullptr;
    COLORREF bkColour = RGB(255, 255, 255);
    COLORREF textColour = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    POINT position{0, 0};
    POINT viewportOrigin{0, 0};
    bool hasClipRegion = false;
    platform::gdi::RectList clipRegion; // logical coordinates
    bool hasPaintClip = false;
    RECT paintClip{0, 0, 0, 0}; // logical coordinates, set between BeginPaint and EndPaint

    // Resolves the target and the clip; valid until the next change of the DC or the target.
    platform::gdi::Canvas Resolve();
    void Invalidate() { ++stateVersion; }

    std::uint64_t stateVersion = 1;

  private:
    std::uint64_t resolvedState = 0;
    std::uint64_t resolvedTarget = 0;
    const void* resolvedBitmap = nullptr;
    platform::gdi::PixelBuffer* resolvedPixels = nullptr;
    POINT resolvedOrigin{0, 0};
    platform::gdi::RectList resolvedClip;
};

namespace platform::gdi {

DeviceContext* LookupDC(HDC dc);
// A DC drawing into a window, the screen or a surface; freed with DeleteDC (or DestroyTargetDC).
HDC CreateTargetDC(std::unique_ptr<DrawTarget> target);
void DestroyTargetDC(HDC dc);
// Called with every DC that is about to be destroyed (the framework drops its wrappers).
void SetDCDestroyedListener(std::function<void(HDC)> listener);

// Pixel operations on a resolved canvas, in logical coordinates.
void FillRectOn(const Canvas& canvas, RECT rect, std::uint32_t native);
void PlotOn(const Canvas& canvas, int x, int y, std::uint32_t native);
bool CanvasContains(const Canvas& canvas, int x, int y, int& deviceX, int& deviceY);

} // namespace platform::gdi
