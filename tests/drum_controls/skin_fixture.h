// Two small skin images made by the test (the off image in one colour, the on image in another), a target
// to paint on, three distinct cursors, a listener that records what controls report, and mouse sequences
// sent the way the editor window sends them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseNames.h"
#include "drummachine/controls/CSkinControl.h"
#include "platform/ddraw.h"

namespace controls_test {

inline constexpr int kSkinWidth = 200;
inline constexpr int kSkinHeight = 160;
inline constexpr COLORREF kOff = RGB(30, 60, 90);
inline constexpr COLORREF kOn = RGB(220, 140, 20);
inline constexpr COLORREF kBlank = RGB(7, 7, 7); // the target before anything is painted
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

class RecordingListener : public IControlListener {
  public:
    void ControlChanged(CSkinControl* control, int code) override {
        controls.push_back(control);
        codes.push_back(code);
    }
    void Clear() {
        controls.clear();
        codes.clear();
    }
    std::vector<CSkinControl*> controls;
    std::vector<int> codes;
};

enum class Mouse { Down, Move, Up, DoubleClick };
struct Step {
    Mouse event;
    UINT flags;
    POINT point;
    BOOL taken; // what the control answers
};
// The flags the window passes: the left button is down in presses, drags and double clicks, up in releases.
inline Step Press(int x, int y, BOOL taken = TRUE, UINT flags = MK_LBUTTON) {
    return {Mouse::Down, flags, {x, y}, taken};
}
inline Step Drag(int x, int y, BOOL taken = TRUE) {
    return {Mouse::Move, MK_LBUTTON, {x, y}, taken};
}
inline Step Hover(int x, int y, BOOL taken) {
    return {Mouse::Move, 0, {x, y}, taken};
}
inline Step Release(int x, int y, BOOL taken = TRUE) {
    return {Mouse::Up, 0, {x, y}, taken};
}
inline Step DoubleClick(int x, int y, BOOL taken = TRUE, UINT flags = MK_LBUTTON) {
    return {Mouse::DoubleClick, flags, {x, y}, taken};
}

// A rectangle as text, so that comparisons show both sides.
inline std::string Text(const RECT& r) {
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + "}";
}

// Which of the three cursors shows after a sequence; Unchanged: the one set before it.
enum class Shown { Unchanged, Normal, Hover, Pressed };

class SkinTest : public testing::Test {
  protected:
    void SetUp() override { MakeSkin(SurfaceKindGdi); }
    void TearDown() override;

    // Both images and the target, of one kind; the images filled with kOff and kOn, the target with kBlank.
    void MakeSkin(SurfaceKind kind);
    static void Fill(CDrawSurface& surface, RECT rect, COLORREF colour) { surface.FillSolid(&rect, colour); }
    void Attach(CSkinControl& control, RECT rect, const RECT* secondRect = nullptr);
    // Sends each step and checks what the control answers; the listener starts empty.
    void Run(CSkinControl& control, const std::vector<Step>& steps);
    HCURSOR CursorOf(Shown shown) const;
    void ExpectCursor(Shown shown) const { EXPECT_EQ(GetCursor(), CursorOf(shown)); }

    void PaintAll(CSkinControl& control);
    void ClearTarget() { Fill(target, {0, 0, kSkinWidth, kSkinHeight}, kBlank); }
    static COLORREF At(CDrawSurface& surface, int x, int y);
    COLORREF At(int x, int y) { return At(target, x, y); }
    int Count(RECT rect, COLORREF colour);

    CDrawSurface off;
    CDrawSurface on;
    CDrawSurface target;
    RecordingListener listener;
    HCURSOR normal = nullptr;
    HCURSOR hover = nullptr;
    HCURSOR pressed = nullptr;
    HCURSOR before = nullptr; // set before every sequence

  private:
    void ReleaseDirectDraw();

    HDC referenceDc_ = nullptr;
    HBITMAP referenceBitmap_ = nullptr;
    HGDIOBJ referenceOld_ = nullptr;
    CDC reference_;
    IDirectDraw4* directDraw_ = nullptr;
};

// For tables: each row's name becomes the test's name.
using casenames::RowName;

// Names the drawing path of a table row.
struct KindName {
    std::string operator()(const testing::TestParamInfo<SurfaceKind>& info) const {
        return info.param == SurfaceKindGdi ? "Gdi" : "DirectDraw";
    }
};

} // namespace controls_test
