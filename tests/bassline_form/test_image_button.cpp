// Image buttons: which image each mouse and enabled-state event shows.
#include "bassline/ui/ImageButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A list of three 4 x 3 images in three colours, so a picture tells which image it shows.
TImageList ThreeImages() {
    // Every image is 4 x 3; index 0 is red, 1 green and 2 blue.
    TImageList list(4, 3);
    for (COLORREF colour : {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}) {
        TBitmapCanvas picture(4, 3);
        picture.Fill(colour);
        list.Add(std::move(picture));
    }
    return list;
}

class ImageButtonEvents : public ::testing::Test {
  protected:
    // The disabled image shares index 1 with mouse-over, so both show green. Repaint counts each
    // redraw the button asks for.
    void SetUp() override {
        button.SetImages(&images);
        button.StandardIndex = 0;
        button.MouseOverIndex = 1;
        button.MouseDownIndex = 2;
        button.DisabledIndex = 1;
        button.Repaint = [this](const TImageButton&) { ++repaints; };
    }
    // The colour the button draws on a grey canvas, or grey when its picture is clear.
    COLORREF Shown() const {
        TBitmapCanvas canvas(20, 20);
        canvas.Fill(RGB(9, 9, 9));
        button.PaintTo(canvas.DC());
        return GetPixel(canvas.DC(), 6, 6);
    }

    TImageList images = ThreeImages();
    // The 100 x 100 size is replaced by the image size as soon as SetImages runs.
    TImageButton button{5, 5, 100, 100};
    int repaints = 0;
};

TEST_F(ImageButtonEvents, SettingImagesSizesTheButtonAndShowsNothingYet) {
    EXPECT_EQ(button.Bounds().width, 4);
    EXPECT_EQ(button.Bounds().height, 3);
    EXPECT_EQ(button.ImageIndex(), -1);
    EXPECT_EQ(Shown(), RGB(9, 9, 9));
}

TEST_F(ImageButtonEvents, EventSequencesShowTheirImages) {
    struct Step {
        const char* what;
        std::function<void(TImageButton&)> event;
        int index;
        COLORREF colour;
    };
    // The steps run in order on one button, each starting from the picture the step before left.
    const std::vector<Step> steps = {
        {"enter shows mouse-over", [](TImageButton& b) { b.MouseEnter(); }, 1, RGB(0, 255, 0)},
        {"press shows mouse-down", [](TImageButton& b) { b.MouseDown(TMouseButton::mbLeft, ssLeft, 1, 1); },
         2, RGB(0, 0, 255)},
        {"release inside shows mouse-over",
         [](TImageButton& b) { b.MouseUp(TMouseButton::mbLeft, ssNone, 1, 1); }, 1, RGB(0, 255, 0)},
        {"release on the left edge counts as outside",
         [](TImageButton& b) { b.MouseUp(TMouseButton::mbLeft, ssNone, 0, 1); }, 0, RGB(255, 0, 0)},
        {"release on the top edge counts as outside",
         [](TImageButton& b) {
             // Entering first lights image 1, so the drop to 0 comes from the release at y 0
             // alone.
             b.MouseEnter();
             b.MouseUp(TMouseButton::mbLeft, ssNone, 2, 0);
         },
         0, RGB(255, 0, 0)},
        {"index beyond the list clears the picture", [](TImageButton& b) { b.SetImageIndex(3); }, 3,
         RGB(9, 9, 9)},
        {"leave shows standard", [](TImageButton& b) { b.MouseLeave(); }, 0, RGB(255, 0, 0)},
        {"disabling shows the disabled image", [](TImageButton& b) { b.SetEnabled(false); }, 1,
         RGB(0, 255, 0)},
        {"while disabled every request shows it",
         [](TImageButton& b) {
             b.SetImageIndex(2);
             b.MouseDown(TMouseButton::mbLeft, ssLeft, 1, 1);
         },
         1, RGB(0, 255, 0)},
        {"enabling shows standard", [](TImageButton& b) { b.SetEnabled(true); }, 0, RGB(255, 0, 0)},
    };
    for (const Step& step : steps) {
        step.event(button);
        EXPECT_EQ(button.ImageIndex(), step.index) << step.what;
        EXPECT_EQ(Shown(), step.colour) << step.what;
    }
}

// With OnMouseDown set, a press calls it instead of switching to the mouse-down image, so the
// image stays at 0.
TEST_F(ImageButtonEvents, AnOwnMouseDownHandlerReplacesTheImageSwitch) {
    int presses = 0;
    button.OnMouseDown = [&](TMouseButton, ShiftState, int, int) { ++presses; };
    button.SetImageIndex(0);
    button.MouseDown(TMouseButton::mbLeft, ssLeft, 1, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(button.ImageIndex(), 0);
}

// A click needs a press and then a release inside. x 9 lies beyond the 4-pixel width, and the
// third release has no press before it, so only the first pair clicks. Every release still reaches
// OnMouseUp.
TEST_F(ImageButtonEvents, ClickComesBeforeTheReleaseHandlerAndOnlyForAPressReleasedOverIt) {
    std::string order;
    button.OnClick = [&] { order += "click "; };
    button.OnMouseUp = [&](TMouseButton, ShiftState, int, int) { order += "up "; };
    button.OnMouseLeave = [&] { order += "leave "; };
    button.MouseDown(TMouseButton::mbLeft, ssLeft, 1, 1);
    button.MouseUp(TMouseButton::mbLeft, ssNone, 1, 1);
    button.MouseDown(TMouseButton::mbLeft, ssLeft, 1, 1);
    button.MouseUp(TMouseButton::mbLeft, ssNone, 9, 1);
    button.MouseUp(TMouseButton::mbLeft, ssNone, 1, 1);
    button.MouseLeave();
    EXPECT_EQ(order, "click up up up leave ");
}

// Setting the index the button already has asks for no repaint.
TEST_F(ImageButtonEvents, SameIndexAgainDoesNotRepaint) {
    button.SetImageIndex(0);
    const int before = repaints;
    button.SetImageIndex(0);
    EXPECT_EQ(repaints, before);
}

} // namespace
