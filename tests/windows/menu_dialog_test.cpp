// Popup menus with owner-drawn items, menu resources, file dialogs and modal dialogs, all scripted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <vector>

#include "ScratchFolder.h"
#include "platform/dialogs.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/screenshot.h"
#include "recording_window.h"

using namespace windows_test;

namespace {

// The Options popup has five items, and its separator takes id 0. The menu test checks the ids,
// texts and CHECKED and GRAYED states against this text.
constexpr char kMenuText[] = "POPUP \"Options\"\n"
                             "ITEM 32855 &Load DrumKit\n"
                             "SEPARATOR\n"
                             "ITEM 1283 &Import Rhythm...\n"
                             "ITEM 32859 &Metronom CHECKED\n"
                             "ITEM 57664 &About GRAYED\n"
                             "END\n";
// Control 1 is the OK button that ends AboutProcedure's dialog. Control 1000 is a text whose
// command AboutProcedure ignores.
constexpr char kDialogText[] = "CAPTION About\nCONTROL 1 OK\nCONTROL 1000 Version 1.0\n";
// Here the text comes first and the OK button second. The template-face test reads the controls in
// that order.
constexpr char kPlainDialogText[] = "CAPTION About Box\nCONTROL -1 Box version 1.0\nCONTROL 1 OK\n";
// No module stands behind this handle. It only keys the resource table that SetUp registers.
HMODULE TestModule() {
    return reinterpret_cast<HMODULE>(0x7000);
}

class MenusAndDialogs : public testing::Test {
  protected:
    // The byte counts leave out each string's terminating null.
    void SetUp() override {
        static const platform::ResourceEntry table[] = {
            {4u, 684u, kMenuText, sizeof(kMenuText) - 1},
            {5u, 112u, kDialogText, sizeof(kDialogText) - 1},
            {5u, 114u, kPlainDialogText, sizeof(kPlainDialogText) - 1},
        };
        platform::RegisterModuleResources(TestModule(), table, std::size(table));
    }
    // Each handler is reset to its default, so a lambda that captures a finished test's locals is
    // never called again.
    void TearDown() override {
        platform::UnregisterModuleResources(TestModule());
        platform::SetPopupMenuHandler({});
        platform::SetFileDialogHandler({});
        platform::SetDialogHandler({});
    }
};

// The measure handler makes the separator, whose id is 0, 10 pixels tall and the other items 16,
// all 80 wide. So the third item starts at 16 + 10 = 26 and the popup is 80 by 16 + 10 + 16 = 42.
// The captured popup's pixel (5, 5) lies in the first, unselected item, so it has the dark fill.
TEST_F(MenusAndDialogs, ScriptedPopupChoiceArrivesAsCommandAfterTheOwnerDrawMessages) {
    Recorder recorder;
    recorder.handler = [](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message == WM_MEASUREITEM) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measure->itemWidth = 80;
            measure->itemHeight = measure->itemID == 0 ? 10 : 16;
            result = TRUE;
            return true;
        }
        if (message == WM_DRAWITEM) {
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            HBRUSH brush =
                CreateSolidBrush((draw->itemState & ODS_SELECTED) ? RGB(182, 222, 255) : RGB(25, 38, 55));
            FillRect(draw->hDC, &draw->rcItem, brush);
            DeleteObject(brush);
            result = TRUE;
            return true;
        }
        return false;
    };
    HWND owner = CreateRecorded(recorder, WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_OWNERDRAW, 32855, nullptr);
    AppendMenuA(menu, MF_OWNERDRAW | MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_OWNERDRAW, 32859, nullptr);
    // CheckMenuItem works on owner-drawn items too; only the drawing is left to the owner.
    CheckMenuItem(menu, 32859, MF_BYCOMMAND | MF_CHECKED);
    platform::Image shown;
    // The scripted handler runs while TrackPopupMenu is running. It sees the laid-out items,
    // captures the drawn popup and chooses 32859, as a click would.
    platform::SetPopupMenuHandler([&](const platform::PopupMenuRequest& request) {
        EXPECT_EQ(request.items.size(), 3u);
        EXPECT_EQ(request.items[2].rect.top, 26);
        platform::CaptureWindow(request.popup, shown, true);
        return UINT(32859);
    });
    platform::PumpMessages();
    // Messages from creating the owner are pumped and cleared, so the sequence starts at the
    // popup.
    recorder.Clear();
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 40, 50, 0, owner, nullptr));
    platform::PumpMessages();
    std::vector<UINT> sequence;
    for (UINT m : recorder.Messages())
        if (m == WM_MEASUREITEM || m == WM_DRAWITEM || m == WM_COMMAND)
            sequence.push_back(m);
    // The sequence is exact: three measures, one per item, then four draws, then the single
    // command. A change in how often the popup draws breaks this check.
    const std::vector<UINT> expected{WM_MEASUREITEM, WM_MEASUREITEM, WM_MEASUREITEM, WM_DRAWITEM,
                                     WM_DRAWITEM,    WM_DRAWITEM,    WM_DRAWITEM,    WM_COMMAND};
    EXPECT_EQ(sequence, expected);
    EXPECT_EQ(recorder.Of(WM_COMMAND)[0].wParam, WPARAM(32859));
    ASSERT_EQ(shown.width, 80);
    EXPECT_EQ(shown.height, 42);
    EXPECT_EQ(shown.ColorAt(5, 5), RGB(25, 38, 55));
    DestroyMenu(menu);
    DestroyWindow(owner);
}

// The default popup handler chooses nothing, so the first TrackPopupMenu answers FALSE. With
// TPM_RETURNCMD, the chosen id comes back as the result and no WM_COMMAND is posted; the pump
// afterwards proves that.
TEST_F(MenusAndDialogs, CancelledPopupPostsNothing) {
    Recorder recorder;
    HWND owner = CreateRecorded(recorder, WS_POPUP, {0, 0, 50, 50});
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 5, "&Five");
    EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
    platform::SetPopupMenuHandler([](const platform::PopupMenuRequest&) { return UINT(5); });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 5);
    platform::PumpMessages();
    EXPECT_TRUE(recorder.Of(WM_COMMAND).empty());
    DestroyMenu(menu);
    DestroyWindow(owner);
}

TEST_F(MenusAndDialogs, MenuResourceGivesItemsIdsTextsAndStates) {
    HMENU bar = LoadMenuA(TestModule(), MAKEINTRESOURCEA(684));
    ASSERT_NE(bar, nullptr);
    HMENU options = GetSubMenu(bar, 0);
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(GetMenuItemCount(options), 5);
    const UINT ids[] = {32855, 0, 1283, 32859, 57664};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(GetMenuItemID(options, i), ids[i]) << i;
    char text[256];
    // GetMenuStringA answers the length without the null. "&Import Rhythm..." is 17 characters.
    EXPECT_EQ(GetMenuStringA(options, 1283, text, 256, MF_BYCOMMAND), 17);
    EXPECT_STREQ(text, "&Import Rhythm...");
    // The command is searched for through the bar into its popup. A buffer of 6 holds five
    // characters and the null, so "&Load DrumKit" is cut to "&Load".
    EXPECT_EQ(GetMenuStringA(bar, 32855, text, 6, MF_BYCOMMAND), 5);
    EXPECT_STREQ(text, "&Load");
    // CheckMenuItem answers the previous state. For an id that no item has, it answers 0xFFFFFFFF.
    EXPECT_EQ(CheckMenuItem(options, 32859, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(GetMenuState(options, 32859, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_NE(GetMenuState(options, 57664, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(CheckMenuItem(options, 4242, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_EQ(LoadMenuA(TestModule(), MAKEINTRESOURCEA(685)), nullptr);
    EXPECT_TRUE(DestroyMenu(bar));
}

// Builds the request both file-dialog tests share. The filter is two pairs of description and
// pattern, separated by nulls and ended by an extra null. nMaxFile is the size of the caller's
// buffer.
OPENFILENAMEA Dialog(char* file, DWORD size, DWORD flags) {
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.lpstrFilter = "Drum kits\0*.tsq\0All files\0*.*\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = size;
    dialog.lpstrDefExt = "tsq";
    dialog.lpstrTitle = "Save DrumKit";
    dialog.Flags = flags;
    return dialog;
}

TEST_F(MenusAndDialogs, FileDialogWritesTheScriptedPathWithTheDefaultExtension) {
    char file[260] = "kit";
    OPENFILENAMEA dialog = Dialog(file, sizeof(file), OFN_OVERWRITEPROMPT);
    // No handler is set yet, so the dialog is cancelled and the buffer keeps "kit". The scripted
    // handler's request then shows "kit" as its initial file.
    EXPECT_FALSE(GetSaveFileNameA(&dialog)); // the default handler cancels
    platform::FileDialogRequest seen;
    platform::SetFileDialogHandler([&](const platform::FileDialogRequest& request) {
        seen = request;
        return platform::FileDialogAnswer{true, "/tmp/kits/mykit", 0};
    });
    ASSERT_TRUE(GetSaveFileNameA(&dialog));
    // The answer has no extension, so lpstrDefExt is added. In "/tmp/kits/mykit.tsq", the name
    // starts after the ten characters of "/tmp/kits/" and the extension after the 16 characters up
    // to the dot.
    EXPECT_STREQ(file, "/tmp/kits/mykit.tsq");
    EXPECT_EQ(dialog.nFileOffset, 10);
    EXPECT_EQ(dialog.nFileExtension, 16);
    EXPECT_TRUE(seen.save);
    EXPECT_EQ(seen.title, "Save DrumKit");
    EXPECT_EQ(seen.initialFile, "kit");
    ASSERT_EQ(seen.filters.size(), 2u);
    EXPECT_EQ(seen.filters[1].second, "*.*");
}

TEST_F(MenusAndDialogs, FileDialogRefusesMissingFilesAndPathsThatDoNotFit) {
    const testsupport::ScratchFolder folder("file_dialog");
    const std::string existing = (folder / "kit.tsq").string();
    std::FILE* created = std::fopen(existing.c_str(), "wb");
    ASSERT_NE(created, nullptr);
    std::fclose(created);
    std::string answer;
    // The handler answers whatever answer holds at the time of the call. This lets each call below
    // script a different path.
    platform::SetFileDialogHandler([&](const platform::FileDialogRequest&) {
        return platform::FileDialogAnswer{true, answer, 0};
    });
    char file[260] = "";
    OPENFILENAMEA dialog = Dialog(file, sizeof(file), OFN_FILEMUSTEXIST);
    // With OFN_FILEMUSTEXIST, a path to no file is refused even though the handler accepted it.
    answer = existing + ".missing.tsq";
    EXPECT_FALSE(GetOpenFileNameA(&dialog));
    answer = existing;
    EXPECT_TRUE(GetOpenFileNameA(&dialog));
    EXPECT_EQ(std::string(file), existing);
    // The handler still answers the existing file's full path, which cannot fit in eight
    // characters with its null. The call fails and reports FNERR_BUFFERTOOSMALL.
    char tiny[8] = "";
    OPENFILENAMEA small = Dialog(tiny, sizeof(tiny), 0);
    EXPECT_FALSE(GetOpenFileNameA(&small));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
}

// WM_INITDIALOG's lParam is the int passed to DialogBoxParamA, and each start of the dialog adds
// one to it. Only the command of control 1 ends the dialog, with result 1.
LONG_PTR AboutProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        *reinterpret_cast<int*>(lParam) += 1;
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(DWORD(wParam)) == 1) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

TEST_F(MenusAndDialogs, ModalDialogRunsUntilTheScriptedButtonEndsIt) {
    int initialised = 0;
    platform::DialogRequest seen;
    int presses = 0;
    // The first press is control 1000, which AboutProcedure ignores, so the handler is asked
    // again. The second press is 1, which ends the dialog. So presses must be 2, and seen holds
    // the last request.
    platform::SetDialogHandler([&](const platform::DialogRequest& request) {
        seen = request;
        return ++presses == 1 ? 1000 : 1;
    });
    EXPECT_EQ(
        DialogBoxParamA(TestModule(), MAKEINTRESOURCEA(112), nullptr, AboutProcedure, LPARAM(&initialised)),
        1);
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(seen.templateId, 112);
    EXPECT_EQ(seen.caption, "About");
    ASSERT_EQ(seen.controls.size(), 2u);
    EXPECT_EQ(seen.controls[1].text, "Version 1.0");
    // No template 113 is registered, and DialogBoxParamA answers -1 without running the procedure.
    EXPECT_EQ(DialogBoxParamA(TestModule(), MAKEINTRESOURCEA(113), nullptr, AboutProcedure, 0), -1);
}

// What a dialog procedure sees of a person using the box: its window is shown and painted before anything
// is pressed, and a handler that presses nothing (0) leaves the ending to the dialog itself.
struct PersonDialog {
    std::vector<UINT> seen;
    bool visibleAtFirstPaint = false;
    // self is static because the procedure is a plain function: WM_INITDIALOG passes the object in
    // lParam, and later messages find it there. Messages before WM_INITDIALOG or after
    // WM_NCDESTROY are left unhandled.
    static LONG_PTR Procedure(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
        static PersonDialog* self = nullptr;
        if (message == WM_INITDIALOG)
            self = reinterpret_cast<PersonDialog*>(lParam);
        if (message == WM_NCDESTROY)
            self = nullptr; // the box goes with the test that made it
        if (self == nullptr)
            return FALSE;
        if (message == WM_INITDIALOG || message == WM_PAINT || message == WM_COMMAND ||
            message == WM_LBUTTONUP)
            self->seen.push_back(message);
        if (message == WM_PAINT) {
            // WM_INITDIALOG is always recorded first, so a size of 2 marks the first paint.
            if (self->seen.size() == 2)
                self->visibleAtFirstPaint = IsWindowVisible(dialog) != FALSE;
            PAINTSTRUCT paint;
            BeginPaint(dialog, &paint);
            EndPaint(dialog, &paint);
            return TRUE;
        }
        // A release of the left button anywhere on the box ends the dialog with 77, without any
        // control involved.
        if (message == WM_LBUTTONUP)
            EndDialog(dialog, 77);
        return message == WM_INITDIALOG ? TRUE : FALSE;
    }
};

// The handler is asked twice, and both times the box is already visible and not yet ended. The
// first time it returns 0. The second time it injects a click inside the client area; the pump
// delivers WM_LBUTTONUP, which ends the dialog with 77. After DialogBoxParamA returns, the dialog
// window is gone.
TEST_F(MenusAndDialogs, ADialogIsShownAndPaintedBeforeItsHandlerIsAsked) {
    PersonDialog box;
    std::vector<bool> endedWhenAsked;
    HWND shown = nullptr;
    platform::SetDialogHandler([&](const platform::DialogRequest& request) {
        shown = request.dialog;
        endedWhenAsked.push_back(platform::DialogHasEnded(request.dialog));
        EXPECT_TRUE(IsWindowVisible(request.dialog));
        if (endedWhenAsked.size() == 1)
            return 0; // looks, presses nothing
        POINT inside{20, 20};
        ClientToScreen(request.dialog, &inside);
        platform::InjectMouseButton(platform::MouseButton::Left, true, inside);
        platform::InjectMouseButton(platform::MouseButton::Left, false, inside);
        platform::PumpMessages();
        EXPECT_TRUE(platform::DialogHasEnded(request.dialog));
        return 0;
    });
    EXPECT_EQ(
        DialogBoxParamA(TestModule(), MAKEINTRESOURCEA(112), nullptr, &PersonDialog::Procedure, LPARAM(&box)),
        77);
    EXPECT_EQ(endedWhenAsked, (std::vector<bool>{false, false}));
    ASSERT_GE(box.seen.size(), 3u);
    EXPECT_EQ(box.seen[0], WM_INITDIALOG);
    EXPECT_EQ(box.seen[1], WM_PAINT);
    EXPECT_TRUE(box.visibleAtFirstPaint);
    EXPECT_EQ(box.seen.back(), WM_LBUTTONUP) << "no control was pressed";
    EXPECT_FALSE(IsWindow(shown));
}

// A procedure that handles only its commands, as a framework dialog with no painting of its own does.
LONG_PTR CommandsOnlyProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND) {
        EndDialog(dialog, LOWORD(DWORD(wParam)));
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// The area is half-open, with right and bottom left out. The scan stops at the first match, and an
// empty area answers false.
bool AnyPixelOf(const platform::Image& image, const RECT& area, COLORREF colour) {
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (image.ColorAt(x, y) == colour)
                return true;
    return false;
}

// Only a press and a release both on OK make a click. The first two releases each miss on one end,
// so the dialog is still open after them and only the third ends it.
TEST_F(MenusAndDialogs, ADialogThatLeavesItsFaceToTheTemplateShowsItsControlsAndClicksItsButtons) {
    platform::Image face;
    std::vector<bool> endedAfterRelease;
    platform::SetDialogHandler([&](const platform::DialogRequest& request) {
        EXPECT_TRUE(platform::CaptureWindow(request.dialog, face, true));
        // The controls come in template order: the text first, then OK.
        const RECT text = request.controls[0].rect, ok = request.controls[1].rect;
        const auto release = [&](POINT down, POINT up) {
            ClientToScreen(request.dialog, &down);
            ClientToScreen(request.dialog, &up);
            platform::InjectMouseButton(platform::MouseButton::Left, true, down);
            platform::InjectMouseButton(platform::MouseButton::Left, false, up);
            platform::PumpMessages();
            endedAfterRelease.push_back(platform::DialogHasEnded(request.dialog));
        };
        const POINT onOk{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
        release(onOk, POINT{text.left, text.top}); // let go beside the button: no click
        release(POINT{text.left, text.top}, onOk); // pressed beside it: no click either
        release(onOk, onOk);
        return 0;
    });
    EXPECT_EQ(DialogBoxParamA(TestModule(), MAKEINTRESOURCEA(114), nullptr, CommandsOnlyProcedure, 0), IDOK);
    EXPECT_EQ(endedAfterRelease, (std::vector<bool>{false, false, true}));

    // The text at the top left, the button framed at the bottom right, the rest the dialog's face.
    ASSERT_GT(face.width, 0);
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT), background = GetSysColor(COLOR_BTNFACE);
    // The checks split the face into bands. There is ink in the top-left third from the text and
    // ink in the bottom-right quarter from the button. The band from a third to a half of the
    // height has no ink. The bottom row at a quarter of the width shows the face colour.
    EXPECT_TRUE(AnyPixelOf(face, RECT{0, 0, face.width / 2, face.height / 3}, ink));
    EXPECT_TRUE(AnyPixelOf(face, RECT{face.width / 2, face.height / 2, face.width, face.height}, ink));
    EXPECT_FALSE(AnyPixelOf(face, RECT{0, face.height / 3, face.width, face.height / 2}, ink));
    EXPECT_EQ(face.ColorAt(face.width / 4, face.height - 2), background);
}

// This window was never made as a dialog, so EndDialog refuses it and DialogHasEnded stays false.
// The data kept in GWLP_USERDATA must be left untouched, which shows EndDialog did not write
// through that slot.
TEST_F(MenusAndDialogs, EndDialogLeavesWindowsThatAreNoDialogsAlone) {
    WNDCLASSA plain{};
    plain.lpfnWndProc = &DefWindowProcA;
    plain.lpszClassName = "PlainDialogTestWindow";
    RegisterClassA(&plain);
    const HWND window = CreateWindowExA(0, "PlainDialogTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                        nullptr, nullptr, nullptr);
    std::int64_t data = 1234;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&data));
    EXPECT_FALSE(EndDialog(window, 1));
    EXPECT_FALSE(platform::DialogHasEnded(window));
    EXPECT_EQ(data, 1234);
    DestroyWindow(window);
    UnregisterClassA("PlainDialogTestWindow", nullptr);
}

} // namespace
