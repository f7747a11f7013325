// The framework's drawing classes: wrappers of DC and GDI object handles, and the framework-owned wrappers
// that FromHandle answers (dropped when their handle is destroyed).
#include "platform/framework_gdi.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "../gdi/device_context.h"
#include "../never_destroyed.h"

namespace {

// Wraps GDI device contexts and object handles in framework classes. FromHandle keeps one
// framework-owned wrapper per handle in two maps, guarded by a mutex. When the process-wide
// registry is first built, it installs listeners in the GDI layer, so that destroying a DC or
// object removes its wrapper from the map, detaches it and deletes it. The DC's SelectObject
// overloads answer the previously selected object through these same wrappers. Pointers returned
// by FromHandle therefore last only until their handle is destroyed or wrapped again as another
// type.
std::mutex& WrapperMutex() {
    static platform::detail::NeverDestroyed<std::mutex> mutex;
    return *mutex;
}

// The registry is never destroyed, so the `this` captured by both listeners stays valid for the
// whole process.
struct Wrappers {
    std::map<HDC, std::unique_ptr<CDC>> dcs;
    std::map<HGDIOBJ, std::unique_ptr<CGdiObject>> objects;

    Wrappers() {
        platform::gdi::SetDCDestroyedListener([this](HDC dc) {
            // The entry is moved out of the map under the lock, and the wrapper is detached and
            // deleted after the lock is released.
            std::unique_ptr<CDC> gone;
            {
                std::lock_guard lock(WrapperMutex());
                auto found = dcs.find(dc);
                if (found == dcs.end())
                    return;
                gone = std::move(found->second);
                dcs.erase(found);
            }
            // Detach clears owned_, so ~CDC does not call DeleteDC on a handle that is already
            // gone.
            gone->Detach();
        });
        platform::gdi::SetObjectDestroyedListener([this](HGDIOBJ object) {
            std::unique_ptr<CGdiObject> gone;
            {
                std::lock_guard lock(WrapperMutex());
                auto found = objects.find(object);
                if (found == objects.end())
                    return;
                gone = std::move(found->second);
                objects.erase(found);
            }
            gone->Detach();
        });
    }
};

Wrappers& TheWrappers() {
    static platform::detail::NeverDestroyed<Wrappers> wrappers;
    return *wrappers;
}

template <typename T> T* WrapObject(HGDIOBJ object) {
    if (object == nullptr)
        return nullptr;
    Wrappers& wrappers = TheWrappers();
    std::lock_guard lock(WrapperMutex());
    std::unique_ptr<CGdiObject>& slot = wrappers.objects[object];
    // An existing wrapper of another type is detached and replaced, which deletes it. For example,
    // a handle first wrapped as a plain CGdiObject becomes a CPen once CPen::FromHandle asks for
    // it. A CGdiObject request accepts any existing wrapper.
    if (slot == nullptr || dynamic_cast<T*>(slot.get()) == nullptr) {
        if (slot != nullptr)
            slot->Detach();
        auto wrapper = std::make_unique<T>();
        wrapper->m_hObject = object;
        slot = std::move(wrapper);
    }
    return static_cast<T*>(slot.get());
}

} // namespace

// A null CDC gives a null HDC, so the Win32 calls receive no handle instead of reading through a
// null pointer.
HDC SafeHdc(const CDC* dc) {
    return dc != nullptr ? dc->m_hDC : nullptr;
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (object == nullptr)
        return FALSE;
    // Any object the wrapper already holds is deleted before the new handle is taken, but only if
    // that handle is non-null.
    DeleteObject();
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    return std::exchange(m_hObject, nullptr);
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr)
        return FALSE;
    // Detach runs first, so the wrapper is empty whether or not the Win32 delete succeeds.
    return ::DeleteObject(Detach());
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) {
    return WrapObject<CBitmap>(bitmap);
}
CPen* CPen::FromHandle(HPEN pen) {
    return WrapObject<CPen>(pen);
}
CBrush* CBrush::FromHandle(HBRUSH brush) {
    return WrapObject<CBrush>(brush);
}
CFont* CFont::FromHandle(HFONT font) {
    return WrapObject<CFont>(font);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(SafeHdc(dc), width, height));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::LoadBitmap(UINT id) {
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(WORD(id))));
}
BOOL CBitmap::LoadBitmap(LPCSTR name) {
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), name));
}

// Only DCs made by CreateCompatibleDC are deleted here, because Attach and FromHandle leave owned_
// false.
CDC::~CDC() {
    if (owned_)
        DeleteDC();
}

CDC* CDC::FromHandle(HDC dc) {
    if (dc == nullptr)
        return nullptr;
    Wrappers& wrappers = TheWrappers();
    std::lock_guard lock(WrapperMutex());
    // One wrapper exists per DC handle, created on the first request and reused until the
    // destroyed-DC listener removes it.
    std::unique_ptr<CDC>& slot = wrappers.dcs[dc];
    if (slot == nullptr) {
        slot = std::make_unique<CDC>();
        slot->m_hDC = dc;
    }
    return slot.get();
}

BOOL CDC::Attach(HDC dc) {
    if (dc == nullptr)
        return FALSE;
    m_hDC = dc;
    return TRUE;
}

HDC CDC::Detach() {
    // Clearing owned_ hands the handle back to the caller, so the destructor no longer deletes it.
    owned_ = false;
    return std::exchange(m_hDC, nullptr);
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    // Builds the registry before any DC is made, so the listener is installed in time to hear of
    // this DC's destruction.
    TheWrappers();
    HDC made = ::CreateCompatibleDC(SafeHdc(dc));
    if (made == nullptr)
        return FALSE;
    m_hDC = made;
    owned_ = true;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (m_hDC == nullptr)
        return FALSE;
    return ::DeleteDC(Detach());
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    // A null bitmap sends a null handle to SelectObject. The previous object comes back as a
    // framework-owned wrapper, or null.
    HGDIOBJ previous = ::SelectObject(m_hDC, bitmap != nullptr ? bitmap->m_hObject : nullptr);
    return CBitmap::FromHandle(static_cast<HBITMAP>(previous));
}

CPen* CDC::SelectObject(CPen* pen) {
    HGDIOBJ previous = ::SelectObject(m_hDC, pen != nullptr ? pen->m_hObject : nullptr);
    return CPen::FromHandle(static_cast<HPEN>(previous));
}

CBrush* CDC::SelectObject(CBrush* brush) {
    HGDIOBJ previous = ::SelectObject(m_hDC, brush != nullptr ? brush->m_hObject : nullptr);
    return CBrush::FromHandle(static_cast<HBRUSH>(previous));
}

CFont* CDC::SelectObject(CFont* font) {
    HGDIOBJ previous = ::SelectObject(m_hDC, font != nullptr ? font->m_hObject : nullptr);
    return CFont::FromHandle(static_cast<HFONT>(previous));
}

CGdiObject* CDC::SelectStockObject(int index) {
    HGDIOBJ previous = ::SelectObject(m_hDC, GetStockObject(index));
    // The stock object is not wrapped, only the one it replaces. This is wrapped as a plain
    // CGdiObject unless a typed wrapper already exists.
    return WrapObject<CGdiObject>(previous);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF colour) {
    if (rect == nullptr)
        return;
    ::SetBkColor(m_hDC, colour);
    // ETO_OPAQUE fills the clip rectangle with the background colour just set, and that colour
    // stays set on the DC afterwards. Swapped corners are reordered, so they fill the same area.
    RECT r{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
           std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
    // Moved into place by OffsetRect, so that a far edge past the 32-bit range stops at its end.
    RECT rect{0, 0, width, height};
    ::OffsetRect(&rect, x, y);
    FillSolidRect(&rect, colour);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
    if (rect == nullptr)
        return;
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
               bottomRight);
}

void CDC::Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight) {
    // Each edge is one pixel thick. For example, with x=0, y=0, width=10, height=5, the top edge
    // covers columns 0 to 8 of row 0 and the left edge covers rows 0 to 3 of column 0. The width
    // of -1 places the right edge in column 9, and the height of -1 places the bottom edge in row
    // 4; FillSolidRect swaps those reversed corners.
    FillSolidRect(x, y, width - 1, 1, topLeft);
    FillSolidRect(x, y, 1, height - 1, topLeft);
    FillSolidRect(x + width, y, -1, height, bottomRight);
    FillSolidRect(x, y + height, width, -1, bottomRight);
}

POINT CDC::MoveTo(int x, int y) {
    // If MoveToEx fails, the previous position is reported as (0, 0).
    POINT previous{0, 0};
    ::MoveToEx(m_hDC, x, y, &previous);
    return previous;
}

SIZE CDC::GetTextExtent(LPCSTR text, int length) const {
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(m_hDC, text, length, &size);
    return size;
}
