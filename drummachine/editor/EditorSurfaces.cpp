// The editor window's drawing surfaces (back buffer, the two skin images, the bar and beat labels) made
// through DirectDraw or GDI, its primary surface, its placement from the background's size and its end.
// Window thread.
#include <algorithm>

#include "drummachine/app/CPulsatronApp.h"
#include "drummachine/editor/CEditorWnd.h"
#include "drummachine/graphics/DirectDrawBitmap.h"

namespace {

constexpr UINT kBarNumberBitmaps[kBarLabelCount] = {696, 697, 698, 693};
constexpr UINT kBeatLabelBitmaps[kBeatLabelCount] = {699, 694, 695};

HBITMAP LoadSkinBitmap(const std::string& path) {
    if (path.empty())
        return nullptr;
    return static_cast<HBITMAP>(
        LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

SIZE BitmapSize(const CBitmap& bitmap) {
    BITMAP info{};
    if (bitmap.m_hObject == nullptr || bitmap.GetObject(sizeof info, &info) == 0)
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// A DirectDraw copy of the bitmap when DirectDraw is in use and that works, else the bitmap itself behind a
// GDI surface (which then owns it).
void MakeFromBitmap(CDrawSurface& surface, IDirectDraw4* directDraw, CDC* reference, CBitmap& bitmap) {
    if (directDraw != nullptr && surface.CreateFromBitmap(directDraw, &bitmap))
        return;
    surface.AttachBitmapGdi(reference, &bitmap);
}

void MakeFromResource(CDrawSurface& surface, IDirectDraw4* directDraw, CDC* reference, UINT id) {
    if (directDraw != nullptr && surface.LoadResource(directDraw, id))
        return;
    surface.LoadResourceGdi(reference, id);
}

} // namespace

BOOL CEditorWnd::LoadSkinSurfaces() {
    CDC* windowDC = GetDC();
    CPulsatronApp* app = CPulsatronApp::Current();
    CBitmap background;
    CBitmap knobs;
    if (app != nullptr) {
        background.Attach(LoadSkinBitmap(app->BackgroundPath()));
        knobs.Attach(LoadSkinBitmap(app->KnobsPath()));
    }
    // The back buffer covers the client area as created and, should the background be larger (the window
    // takes the background's size), the whole background too: no part of the window is left uncomposed.
    RECT client{};
    GetClientRect(&client);
    const SIZE skin = BitmapSize(background);
    CBitmap backBitmap;
    backBitmap.CreateCompatibleBitmap(windowDC, std::max<int>(client.right, skin.cx),
                                      std::max<int>(client.bottom, skin.cy));

    const BOOL useDirectDraw = InitDirectDraw();
    IDirectDraw4* directDraw = useDirectDraw ? directDraw_ : nullptr;
    MakeFromBitmap(backBuffer_, directDraw, windowDC, backBitmap);
    MakeFromBitmap(skinBackground_, directDraw, windowDC, background);
    MakeFromBitmap(skinKnobs_, directDraw, windowDC, knobs);
    for (int i = 0; i < kBarLabelCount; ++i)
        MakeFromResource(barNumbers_[i], directDraw, windowDC, kBarNumberBitmaps[i]);
    for (int i = 0; i < kBeatLabelCount; ++i)
        MakeFromResource(beatLabels_[i], directDraw, windowDC, kBeatLabelBitmaps[i]);
    ReleaseDC(windowDC);
    return useDirectDraw;
}

BOOL CEditorWnd::InitDirectDraw() {
    if (directDraw_ == nullptr) {
        gdiMode_ = 1;
        return FALSE;
    }
    HRESULT result = directDraw_->SetCooperativeLevel(m_hWnd, DDSCL_NORMAL);
    if (result == DD_OK) {
        DDSURFACEDESC2 description{};
        description.dwSize = sizeof description;
        description.dwFlags = DDSD_CAPS;
        description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        result = directDraw_->CreateSurface(&description, &primary_, nullptr);
    }
    if (result == DD_OK) {
        IDirectDrawClipper* clipper = nullptr;
        result = directDraw_->CreateClipper(0, &clipper, nullptr);
        if (result == DD_OK) {
            clipper->SetHWnd(0, m_hWnd);
            result = primary_->SetClipper(clipper);
            clipper->Release();
        }
    }
    if (result != DD_OK) {
        MessageBoxA(m_hWnd, DirectDrawErrorText(result), AfxGetAppName(), MB_OK);
        ReleasePrimary();
        gdiMode_ = 1;
        return FALSE;
    }
    gdiMode_ = 0;
    return TRUE;
}

void CEditorWnd::ReleasePrimary() {
    if (primary_ != nullptr) {
        primary_->Release();
        primary_ = nullptr;
    }
}

void CEditorWnd::OnSize(UINT type, int, int) {
    if (skinBackground_.GetKind() == SurfaceKindEmpty || type == SIZE_MINIMIZED)
        return;
    const int width = skinBackground_.GetWidth();
    const int height = skinBackground_.GetHeight();
    RECT frame{0, 0, width, height};
    AdjustWindowRect(&frame, DWORD(GetWindowLongPtrA(m_hWnd, GWL_STYLE)), FALSE);
    RECT desktop{};
    ::GetWindowRect(GetDesktopWindow(), &desktop);
    const int desktopWidth = desktop.right - desktop.left;
    const int desktopHeight = desktop.bottom - desktop.top;
    MoveWindow((desktopWidth - width) / 2, (desktopHeight - height) / 2, frame.right - frame.left,
               frame.bottom - frame.top, TRUE);
}

void CEditorWnd::OnDestroy() {
    ReleasePrimary();
    CWnd::OnDestroy();
}
