// tonahost preview and screenshot through the test plug-in: the pictures the plug-in drew, read back from the
// PNG files.
#include "tests/host/HostTestSupport.h"
#include "tests/host/plugins/TestSignal.h"

namespace {

using HostPictures = HostTest;

TEST_F(HostPictures, PreviewHoldsWhatThePluginDrewOnTheHostBackground) {
    const auto output = Path("preview.png");
    const auto result = Host({"preview", plugin_, "-o", output.string(), "--width", "40", "--height", "10"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    Picture picture;
    ASSERT_TRUE(ReadPng(output, picture));
    EXPECT_EQ(picture.width, 40);
    EXPECT_EQ(picture.height, 10);
    // The plug-in fills the top two rows of the left half.
    EXPECT_EQ(picture.At(0, 0), RgbOf(kPreviewColour));
    EXPECT_EQ(picture.At(19, 1), RgbOf(kPreviewColour));
    const std::uint32_t background = picture.At(39, 9);
    EXPECT_NE(background, RgbOf(kPreviewColour));
    EXPECT_EQ(picture.At(20, 0), background);
    EXPECT_EQ(picture.At(0, 2), background);
}

TEST_F(HostPictures, ScreenshotIsTheEditorWindow) {
    const auto output = Path("editor.png");
    const auto result = Host({"screenshot", plugin_, "-o", output.string()});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    Picture picture;
    ASSERT_TRUE(ReadPng(output, picture));
    EXPECT_EQ(picture.width, kEditorWidth);
    EXPECT_EQ(picture.height, kEditorHeight);
    for (const auto& [x, y] : {std::pair{0, 0}, {kEditorWidth - 1, kEditorHeight - 1}, {60, 40}})
        EXPECT_EQ(picture.At(x, y), RgbOf(kEditorColour)) << x << "," << y;
}

// The bassline's tune knob shows its note as a tool-tip once the pointer rests on it: the screenshot shows it
// under the pointer, and nothing of it without a pointer there.
TEST_F(HostPictures, ScreenshotShowsTheToolTipWhereThePointerRests) {
#ifndef LUMETH_PATH
    GTEST_SKIP() << "the bassline is not built";
#else
    constexpr std::uint32_t kTipBackground = 0xFFFFE1; // the platform's tool-tip colour
    const auto countTipPixels = [](const Picture& picture, int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += picture.At(x, y) == kTipBackground;
        return count;
    };
    const auto resting = Path("resting.png");
    const auto plain = Path("plain.png");
    auto result = Host({"screenshot", LUMETH_PATH, "-o", resting.string(), "--pointer", "180,162"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    result = Host({"screenshot", LUMETH_PATH, "-o", plain.string()});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    Picture withTip, withoutTip;
    ASSERT_TRUE(ReadPng(resting, withTip));
    ASSERT_TRUE(ReadPng(plain, withoutTip));
    ASSERT_EQ(withTip.width, 726);
    EXPECT_GT(countTipPixels(withTip, 180, 182, 230, 200), 100) << "below the pointer";
    EXPECT_EQ(countTipPixels(withoutTip, 0, 0, withoutTip.width, withoutTip.height), 0);
#endif
}

} // namespace
