// The skin fixture: GDI or DirectDraw skin images and target, cursors and mouse sequences.
#include "skin_fixture.h"

namespace controls_test {

// This can run again inside a test after SetUp made the GDI skin, so the old surfaces and
// DirectDraw object go first. A fatal ASSERT here returns from MakeSkin only, and the test goes
// on.
void SkinTest::MakeSkin(SurfaceKind kind) {
    off.Release();
    on.Release();
    target.Release();
    ReleaseDirectDraw();
    // Four different system cursors, so ExpectCursor can tell which one a control set.
    normal = LoadCursor(nullptr, IDC_ARROW);
    hover = LoadCursor(nullptr, IDC_HAND);
    pressed = LoadCursor(nullptr, IDC_SIZEALL);
    before = LoadCursor(nullptr, IDC_CROSS);
    if (kind == SurfaceKindDirectDraw) {
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        // Only the IDirectDraw4 interface is kept. The first one is released once QueryInterface
        // has taken its own reference.
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&directDraw_)), S_OK);
        first->Release();
        ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
        for (CDrawSurface* surface : {&off, &on, &target})
            ASSERT_TRUE(surface->CreateDirectDraw(directDraw_, kSkinWidth, kSkinHeight));
    } else {
        // The reference DC is made once per fixture and kept across later MakeSkin calls; TearDown
        // frees it.
        if (referenceDc_ == nullptr) {
            // A memory DC over a 32-bit DIB: bitmaps made compatible with it are 32-bit too.
            BITMAPINFO info{};
            // 40 is the size of BITMAPINFOHEADER. A 1 by 1 DIB is enough to fix the DC's format.
            info.bmiHeader.biSize = 40;
            info.bmiHeader.biWidth = 1;
            info.bmiHeader.biHeight = 1;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            referenceBitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            referenceDc_ = CreateCompatibleDC(nullptr);
            // The DC's first bitmap is kept so TearDown can select it back before deleting the DC
            // and the DIB.
            referenceOld_ = SelectObject(referenceDc_, referenceBitmap_);
            reference_.Attach(referenceDc_);
        }
        for (CDrawSurface* surface : {&off, &on, &target})
            ASSERT_TRUE(surface->CreateGdi(&reference_, kSkinWidth, kSkinHeight));
    }
    Fill(off, {0, 0, kSkinWidth, kSkinHeight}, kOff);
    Fill(on, {0, 0, kSkinWidth, kSkinHeight}, kOn);
    ClearTarget();
}

void SkinTest::ReleaseDirectDraw() {
    if (directDraw_ != nullptr)
        directDraw_->Release();
    directDraw_ = nullptr;
}

void SkinTest::TearDown() {
    // The surfaces are released before the DirectDraw object they came from.
    off.Release();
    on.Release();
    target.Release();
    ReleaseDirectDraw();
    if (referenceDc_ != nullptr) {
        // Detaching first keeps the CDC from deleting the DC itself. The original bitmap goes back
        // in because GDI will not delete a bitmap still selected into a DC.
        reference_.Detach();
        SelectObject(referenceDc_, referenceOld_);
        DeleteDC(referenceDc_);
        DeleteObject(referenceBitmap_);
    }
}

void SkinTest::Attach(CSkinControl& control, RECT rect, const RECT* secondRect) {
    EXPECT_TRUE(control.Init(&off, &on, normal, hover, pressed, &rect, secondRect));
    control.AddListener(&listener);
}

void SkinTest::Run(CSkinControl& control, const std::vector<Step>& steps) {
    listener.Clear();
    // Shown::Unchanged compares against this cursor.
    SetCursor(before);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const CPoint point(step.point.x, step.point.y);
        BOOL taken = FALSE;
        switch (step.event) {
        case Mouse::Down:
            taken = control.OnLButtonDown(step.flags, point);
            break;
        case Mouse::Move:
            taken = control.OnMouseMove(step.flags, point);
            break;
        case Mouse::Up:
            taken = control.OnLButtonUp(step.flags, point);
            break;
        case Mouse::DoubleClick:
            taken = control.OnLButtonDblClk(step.flags, point);
            break;
        }
        // A wrong answer names the step index, and the loop goes on with the remaining steps.
        EXPECT_EQ(taken, step.taken) << "step " << i;
    }
}

HCURSOR SkinTest::CursorOf(Shown shown) const {
    switch (shown) {
    case Shown::Normal:
        return normal;
    case Shown::Hover:
        return hover;
    case Shown::Pressed:
        return pressed;
    case Shown::Unchanged:
        break;
    }
    return before;
}

void SkinTest::PaintAll(CSkinControl& control) {
    const RECT all{0, 0, kSkinWidth, kSkinHeight};
    control.Paint(&target, &all);
}

COLORREF SkinTest::At(CDrawSurface& surface, int x, int y) {
    CDC* dc = surface.GetDC();
    // A surface that gives no DC reads as CLR_INVALID, which matches none of the test colours.
    const COLORREF colour = dc != nullptr ? dc->GetPixel(x, y) : CLR_INVALID;
    surface.ReleaseDC(dc);
    return colour;
}

int SkinTest::Count(RECT rect, COLORREF colour) {
    CDC* dc = target.GetDC();
    int count = 0;
    // Right and bottom are excluded, so {20, 20, 40, 30} counts 20 by 10 = 200 pixels.
    for (LONG y = rect.top; y < rect.bottom; ++y)
        for (LONG x = rect.left; x < rect.right; ++x)
            count += dc->GetPixel(x, y) == colour;
    target.ReleaseDC(dc);
    return count;
}

} // namespace controls_test
