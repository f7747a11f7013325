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

} // namespace
