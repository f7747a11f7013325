// The about box and the folder routines of its unit.
#include "FormFixture.h"

#include "ScratchFolder.h"

#include "bassline/About.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/screenshot.h"

#include <filesystem>
#include <fstream>

namespace {

TEST(AboutBox, ShowsItsTextsAndEndsWithOkOnClose) {
    std::vector<platform::DialogRequest> requests;
    RECT client{}, placed{};
    platform::Image picture;
    // The handler stands in for the person at the dialog; the value it returns is the control
    // pressed, here the close button after measuring and capturing the window.
    platform::SetDialogHandler([&](const platform::DialogRequest& request) {
        requests.push_back(request);
        GetClientRect(request.dialog, &client);
        GetWindowRect(request.dialog, &placed);
        platform::CaptureWindow(request.dialog, picture, true);
        return TFormAbout::kCloseButton;
    });
    TFormAbout about;
    // Pressing kCloseButton makes ShowModal return IDOK.
    EXPECT_EQ(about.ShowModal(nullptr), IDOK);
    platform::SetDialogHandler({});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].caption, "About...");
    ASSERT_EQ(requests[0].controls.size(), 1u);
    EXPECT_EQ(requests[0].controls[0].text, "&Close");
    EXPECT_EQ(client.right, 326);
    EXPECT_EQ(client.bottom, 206);
    RECT screen{};
    GetWindowRect(GetDesktopWindow(), &screen);
    // Centres are compared within one pixel, since each halving rounds down.
    EXPECT_NEAR((placed.left + placed.right) / 2, screen.right / 2, 1) << "centred";
    EXPECT_NEAR((placed.top + placed.bottom) / 2, screen.bottom / 2, 1);
    ASSERT_EQ(picture.width, 326);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Sample points: inside the picture, on the bevel and on the button's dark edge.
    EXPECT_NE(picture.ColorAt(44, 44), face) << "the picture";
    EXPECT_EQ(picture.ColorAt(100, 168), RGB(128, 128, 128)) << "the bevel";
    EXPECT_EQ(picture.ColorAt(128, 180), RGB(64, 64, 64)) << "the button's edge";
    int inked = 0;
    // Counts pixels differing from the button face in a 233 by 16 band; more than 50 of them means
    // text was drawn there.
    for (int x = 84; x < 84 + 233; ++x)
        for (int y = 12; y < 28; ++y)
            inked += picture.ColorAt(x, y) != face;
    EXPECT_GT(inked, 50) << "the title is written";
}

// What the box shows after something covered it: a client area repainted on WM_PAINT, not a picture drawn
// once at creation.
TEST(AboutBox, RepaintsWhatWasCovered) {
    platform::Image before, after;
    platform::SetDialogHandler([&](const platform::DialogRequest& request) {
        platform::CaptureWindow(request.dialog, before, true);
        const HDC dc = GetDC(request.dialog);
        // The black fill bypasses the dialog's painting; only the invalidate and the pumped
        // WM_PAINT can bring the picture back.
        const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        const RECT all{0, 0, TFormAbout::kClientWidth, TFormAbout::kClientHeight};
        FillRect(dc, &all, black);
        DeleteObject(black);
        ReleaseDC(request.dialog, dc);
        InvalidateRect(request.dialog, nullptr, TRUE);
        platform::PumpMessages();
        platform::CaptureWindow(request.dialog, after, true);
        return TFormAbout::kCloseButton;
    });
    TFormAbout about;
    about.ShowModal(nullptr);
    platform::SetDialogHandler({});
    ASSERT_EQ(after.width, TFormAbout::kClientWidth);
    EXPECT_EQ(after.ColorAt(100, 168), RGB(128, 128, 128)) << "the bevel is back";
    // The repaint must match the first capture pixel for pixel.
    EXPECT_EQ(after.pixels, before.pixels);
}

// A person using the box: the handler presses nothing itself but moves the mouse over the dialog's window.
TEST(AboutBox, ClosesByItsButtonOnlyWhenReleasedOverIt) {
    struct Case {
        const char* what;
        POINT press, release; // client points
        LONG_PTR result;      // IDCANCEL: the box stayed until its window was closed
    };
    const Case cases[] = {
        {"pressed and released on &Close", {160, 188}, {165, 190}, IDOK},
        {"pressed on &Close, released beside it", {160, 188}, {60, 188}, IDCANCEL},
        {"pressed beside &Close, released on it", {60, 188}, {160, 188}, IDCANCEL},
    };
    for (const Case& c : cases) {
        int questions = 0;
        // The handler is asked once per round of the dialog: the first time it drives the mouse
        // and presses nothing by returning 0; a second ask means the box is still open and it is
        // closed as by its window's close box.
        platform::SetDialogHandler([&](const platform::DialogRequest& request) {
            if (++questions > 1)
                return IDCANCEL; // the window's close box
            POINT press = c.press, release = c.release;
            // Injected mouse input takes screen coordinates, so the client points are converted
            // first.
            ClientToScreen(request.dialog, &press);
            ClientToScreen(request.dialog, &release);
            platform::InjectMouseButton(platform::MouseButton::Left, true, press);
            platform::InjectMouseMove(release);
            platform::InjectMouseButton(platform::MouseButton::Left, false, release);
            platform::PumpMessages();
            return 0;
        });
        TFormAbout about;
        EXPECT_EQ(about.ShowModal(nullptr), c.result) << c.what;
        // A release over the button ends the box before the handler is asked again, so IDOK goes
        // with one ask and IDCANCEL with two.
        EXPECT_EQ(questions, c.result == IDOK ? 1 : 2) << c.what;
        // No window may keep the mouse captured after the box ends, whichever way it ended.
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
    }
    platform::SetDialogHandler({});
}

TEST(FolderRoutines, FindFoldersByListingTheirParent) {
    const testsupport::ScratchFolder scratch("lumeth-about-folders");
    const std::filesystem::path& base = scratch.Path();
    std::filesystem::create_directories(base / "Inner");
    // A plain file beside the folder, to show that a file is not taken for a folder.
    std::ofstream(base / "file.txt") << "x";
    struct Case {
        const char* what;
        std::string path;
        bool exists;
    };
    const Case cases[] = {
        {"a folder", (base / "Inner").string(), true},
        {"with a trailing separator", (base / "Inner").string() + "/", true},
        {"in other letter case", (base / "INNER").string(), true},
        {"a file is no folder", (base / "file.txt").string(), false},
        {"a missing folder", (base / "missing").string(), false},
        {"too short", "/", false},
        {"empty", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderExists(c.path), c.exists) << c.what;

    std::string path = "abc";
    // Called twice to show the separator is added once only.
    AddTrailingBackslash(path);
    AddTrailingBackslash(path);
    EXPECT_EQ(path, "abc/");
    // The temporary folder is expected to end in '/' and to exist.
    const std::string temp = GetTempFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(temp));
}

using AboutCommand = ShownForm;

TEST_F(AboutCommand, OpensTheBoxOverTheForm) {
    std::vector<platform::DialogRequest> requests;
    platform::SetDialogHandler([&](const platform::DialogRequest& request) {
        requests.push_back(request);
        return TFormAbout::kCloseButton;
    });
    form->About1Click();
    platform::SetDialogHandler({});
    ASSERT_EQ(requests.size(), 1u);
    // The box is owned by the form's window.
    EXPECT_EQ(requests[0].owner, form->Handle());
}

} // namespace
