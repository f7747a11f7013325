// The pattern grid's picture on a GDI surface: bar and beat lines by zoom, markers, notes by selection, the
// rubber band, and nothing at all for a view without a pixel mapping.
#include <gtest/gtest.h>

#include <cmath>

#include "CaseNames.h"
#include "grid_rig.h"

namespace grid_test {
namespace {

constexpr COLORREF kBackground = RGB(0, 0, 0);

// x of a tick as the grid draws it: trunc(t / ticks per pixel) from an origin that puts the view start at the
// axis start.
int DrawnX(const GridRig& rig, int tick) {
    const float ticksPerPixel = float(rig.view.endTick - rig.view.startTick) /
                                float(rig.rect.right - (rig.rect.left + kHalfMarker) - 1);
    const int origin =
        rig.rect.left + kHalfMarker - int(std::trunc(float(rig.view.startTick) / ticksPerPixel));
    return int(std::trunc(float(tick) / ticksPerPixel)) + origin;
}

void DrawAll(GridRig& rig, TestCanvas& canvas) {
    rig.grid->Draw(&canvas.surface, &rig.rect);
}

using casenames::PrintTo;

struct LinesCase {
    const char* name;
    int start;
    int end;
    std::vector<int> bars;
    std::vector<int> beats;   // drawn in the beat colour
    std::vector<int> noBeats; // beats left out at this zoom
};

class GridLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(GridLines, BarsAlwaysBeatsOnlyWhenSixPixelsApart) {
    const LinesCase& c = GetParam();
    GridRig rig;
    rig.grid->model.SetQuantizeOn(0); // no markers over the lines
    rig.SetView(c.start, c.end);
    TestCanvas canvas;
    DrawAll(rig, canvas);
    const int y = rig.rect.top + 5;
    for (int tick : c.bars) {
        EXPECT_EQ(canvas.At(DrawnX(rig, tick), y), kBarLineColour) << "bar at " << tick;
        EXPECT_EQ(canvas.At(DrawnX(rig, tick), rig.rect.bottom - 1), kBarLineColour) << "bar at " << tick;
    }
    for (int tick : c.beats)
        EXPECT_EQ(canvas.At(DrawnX(rig, tick), y), kBeatLineColour) << "beat at " << tick;
    for (int tick : c.noBeats)
        EXPECT_EQ(canvas.At(DrawnX(rig, tick), y), kBackground) << "beat at " << tick;
}

const LinesCase kLines[] = {
    {"TwoBars", 0, 3071, {0, 1536}, {384, 768, 1152, 1920}, {}},
    {"ScrolledIntoTheSecondBar", 1200, 2000, {1536}, {1920}, {}},
    {"BeatsJustSixPixelsApart", 0, 49088, {0, 1536, 3072}, {384, 768}, {}},
    {"BeatsUnderSixPixelsApart", 0, 60000, {0, 1536, 3072, 6144}, {}, {384, 768, 1920}},
};

INSTANTIATE_TEST_SUITE_P(Zooms, GridLines, ::testing::ValuesIn(kLines), casenames::RowName());

// The same picture whether the images and the target are GDI or DirectDraw surfaces.
class GridDrawPaths : public ::testing::TestWithParam<bool> {
  protected:
    DirectDrawObject directDraw;
    IDirectDraw4* Object() const { return GetParam() ? directDraw.Get() : nullptr; }
};

TEST_P(GridDrawPaths, NotesCentredOnTheirStartInTheirRowSelectedOnesInTheirOwnImage) {
    ASSERT_NE(directDraw.Get(), nullptr);
    GridRig rig(GridRig::kRect, Object());
    rig.grid->link = FALSE;
    rig.Load({{5, 384}, {9, 768}});
    rig.grid->OnLButtonDown(MK_LBUTTON | MK_CONTROL, CPoint(rig.XForTick(768), rig.RowCentreY(9)));
    rig.grid->OnLButtonUp(0, CPoint(rig.XForTick(768), rig.RowCentreY(9)));
    TestCanvas canvas(kBackground, Object());
    DrawAll(rig, canvas);
    const int y5 = rig.rect.top + 5 * 24 + 12;
    const int x384 = DrawnX(rig, 384);
    EXPECT_EQ(canvas.At(x384 - 7, y5 - 11), kNoteColour);
    EXPECT_EQ(canvas.At(x384 + 6, y5 + 10), kNoteColour);
    EXPECT_NE(canvas.At(x384 + 7, y5), kNoteColour);
    EXPECT_NE(canvas.At(x384, y5 + 11), kNoteColour);
    EXPECT_EQ(canvas.At(DrawnX(rig, 768), rig.rect.top + 9 * 24 + 12), kSelectedNoteColour);
    // Quantize markers at every free position of every row, under the notes.
    EXPECT_EQ(canvas.At(DrawnX(rig, 96), rig.rect.top + 12), kMarkerColour);
    EXPECT_EQ(canvas.At(DrawnX(rig, 1440), rig.rect.top + 15 * 24 + 12), kMarkerColour);
    EXPECT_EQ(canvas.At(DrawnX(rig, 48), rig.rect.top + 12), kBackground);
}

INSTANTIATE_TEST_SUITE_P(Paths, GridDrawPaths, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "DirectDraw" : "Gdi"; });

TEST(GridDraw, OnlyWithinTheClipWidenedByHalfAMarker) {
    GridRig rig;
    rig.grid->link = FALSE;
    rig.Load({{0, 384}, {0, 768}});
    TestCanvas canvas;
    const int x384 = DrawnX(rig, 384);
    const RECT clip{x384 - 2, rig.rect.top, x384 + 2, rig.rect.bottom};
    rig.grid->Draw(&canvas.surface, &clip);
    EXPECT_EQ(canvas.At(x384, rig.rect.top + 12), kNoteColour);
    EXPECT_EQ(canvas.At(DrawnX(rig, 768), rig.rect.top + 12), kBackground);
}

TEST(GridDraw, TheRubberBandIsAGreenFrameWhileItIsDragged) {
    GridRig rig;
    rig.grid->model.SetQuantizeOn(0);
    const CPoint anchor(rig.rect.left + 100, rig.rect.top + 40);
    const CPoint pointer(rig.rect.left + 300, rig.rect.top + 200);
    rig.grid->OnLButtonDown(MK_LBUTTON | MK_SHIFT, anchor);
    rig.grid->OnMouseMove(MK_LBUTTON | MK_SHIFT, pointer);
    TestCanvas canvas;
    DrawAll(rig, canvas);
    EXPECT_EQ(canvas.At(anchor.x, anchor.y), kRubberBandColour);
    EXPECT_EQ(canvas.At(pointer.x - 1, pointer.y - 1), kRubberBandColour);
    EXPECT_EQ(canvas.At(anchor.x + 1, anchor.y + 1), kBackground);
    rig.grid->OnLButtonUp(0, pointer);
    TestCanvas after;
    DrawAll(rig, after);
    EXPECT_EQ(after.At(anchor.x, anchor.y), kBackground);
}

TEST(GridDraw, AViewWithoutLengthDrawsNothing) {
    GridRig rig;
    rig.Load({{0, 0}});
    rig.SetView(0, 0);
    TestCanvas canvas;
    DrawAll(rig, canvas);
    EXPECT_EQ(canvas.CountNot(kBackground), 0);
}

} // namespace
} // namespace grid_test
