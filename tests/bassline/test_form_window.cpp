// The editor form's window under a real host window: created hidden and owned by the host, shown, hidden and
// closed as the host asks, destroyed with the last instance; and the pattern file commands with their
// dialogs.
#include "HostRecords.h"
#include "ScratchFolder.h"
#include "bassline/BasslinePlugin.h"
#include "bassline/FormLayout.h"
#include "bassline/SynthStateBlock.h"
#include "bassline/ui/SkinPictures.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each test runs against a real, visible top-level window of a class registered here, which stands
// in for the host's window and becomes the record's hwndHost.
class FormWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSA hostClass{};
        hostClass.lpfnWndProc = &DefWindowProcA;
        hostClass.lpszClassName = "LumethTestHost";
        // The class uses DefWindowProcA, so the host window does nothing but exist, own the editor
        // and be destroyed on demand.
        RegisterClassA(&hostClass);
        host = CreateWindowExA(0, "LumethTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                               nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(host, nullptr);
        record = NewRecord(7);
        record->hwndHost = host;
        // Callbacks recorded before the test starts are dropped, so each test sees only the
        // notifications it causes.
        RecordedCallbacks().clear();
    }
    void TearDown() override {
        // The instance is closed while the host window still exists, so the form goes down through
        // the plugin's own path and not through its owner's destruction.
        if (record->lpInstance != nullptr)
            plugin.Dispatch(SYNOP_CLOSE_INSTANCE, record.get());
        // Resetting the dialog and message box handlers and the clock keeps one test's scripted
        // answers from reaching the next.
        platform::SetFileDialogHandler({});
        platform::SetMessageBoxHandler({});
        platform::UseVirtualClock(false);
        DestroyWindow(host);
        // Unregistering after DestroyWindow lets the next SetUp register the class again.
        UnregisterClassA("LumethTestHost", nullptr);
    }

    HWND host = nullptr;
    std::unique_ptr<HostRecord> record;
    BasslinePlugin plugin;
};

TEST_F(FormWindow, IsCreatedHiddenAndOwnedByTheHostWindow) {
    plugin.Dispatch(SYNOP_OPEN_INSTANCE, record.get());
    const HWND form = record->hwndEditor;
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(IsWindow(form));
    EXPECT_EQ(GetWindow(form, GW_OWNER), host);
    EXPECT_FALSE(IsWindowVisible(form));
    // The editor must carry WS_EX_TOOLWINDOW as well as being owned by the host.
    EXPECT_NE(GetWindowLongPtrA(form, GWL_EXSTYLE) & LONG_PTR{WS_EX_TOOLWINDOW}, 0);
    RECT client{};
    GetClientRect(form, &client);
    // 726 × 311 is the expected client area, and the same 726 width is checked again on the
    // captured picture after the window is recreated.
    EXPECT_EQ(client.right - client.left, 726);
    EXPECT_EQ(client.bottom - client.top, 311);
    std::array<char, 32> caption{};
    GetWindowTextA(form, caption.data(), static_cast<int>(caption.size()));
    EXPECT_STREQ(caption.data(), "LumethSynth");
}

TEST_F(FormWindow, ShowHideAndCloseOnlyChangeVisibility) {
    plugin.Dispatch(SYNOP_OPEN_INSTANCE, record.get());
    const HWND form = record->hwndEditor;
    plugin.Dispatch(SYNOP_SHOW_EDITOR, record.get());
    EXPECT_TRUE(IsWindowVisible(form));
    EXPECT_TRUE(plugin.Form()->Visible());
    plugin.Dispatch(SYNOP_HIDE_EDITOR, record.get());
    EXPECT_FALSE(IsWindowVisible(form));
    plugin.Dispatch(SYNOP_SHOW_EDITOR, record.get());
    // WM_CLOSE is sent as a real close from the title bar would be, to show that the form only
    // hides and keeps its handle.
    SendMessageA(form, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(form)) << "closing the form hides it";
    EXPECT_FALSE(IsWindowVisible(form));
}

TEST_F(FormWindow, GoesWithTheLastInstanceAndComesBackWithTheNextOpen) {
    plugin.Dispatch(SYNOP_OPEN_INSTANCE, record.get());
    const HWND first = record->hwndEditor;
    plugin.Dispatch(SYNOP_CLOSE_INSTANCE, record.get());
    // Closing the only instance destroys the form window, so a later open must build a new one and
    // own it to the host again.
    EXPECT_FALSE(IsWindow(first));
    plugin.Dispatch(SYNOP_OPEN_INSTANCE, record.get());
    EXPECT_TRUE(IsWindow(record->hwndEditor));
    EXPECT_EQ(GetWindow(record->hwndEditor, GW_OWNER), host);
}

TEST_F(FormWindow, TwoLibrariesWorthOfFormsKeepTheirOwnWindows) {
    // A second BasslinePlugin object acts as a second loaded library; its form and window must not
    // be shared with the fixture's plugin.
    BasslinePlugin secondLibrary;
    auto other = NewRecord(8);
    other->hwndHost = host;
    plugin.Dispatch(SYNOP_OPEN_INSTANCE, record.get());
    secondLibrary.Dispatch(SYNOP_OPEN_INSTANCE, other.get());
    ASSERT_NE(other->hwndEditor, nullptr);
    EXPECT_NE(other->hwndEditor, record->hwndEditor);
    // Closing the other library's last instance must leave this library's form alive and able to
    // show.
    secondLibrary.Dispatch(SYNOP_CLOSE_INSTANCE, other.get());
    EXPECT_TRUE(IsWindow(record->hwndEditor));
    plugin.Dispatch(SYNOP_SHOW_EDITOR, record.get());
    EXPECT_TRUE(IsWindowVisible(record->hwndEditor));
}

// The host destroys the window that owns the editor (closing a song view, say) while instances stay open: the
// next show brings the editor back in a new window, with the face it had, even in the middle of its intro.
TEST_F(FormWindow, ComesBackInANewWindowWhenTheHostDestroyedItsOwner) {
    // The virtual clock makes the intro's timing deterministic: 100 ticks plus a message pump
    // leave it running, not finished.
    platform::UseVirtualClock(true);
    plugin.Dispatch(SYNOP_OPEN_INSTANCE, record.get());
    auto& state = static_cast<TSynthStateBlock*>(record->lpInstance)->Edited();
    // Step 1 gets c-3 so that, after the window is rebuilt, the grid LED at column 0 shows whether
    // the state survived.
    state.notes[0] = {'c', '-', '3'};
    plugin.Dispatch(SYNOP_SHOW_EDITOR, record.get());
    platform::AdvanceVirtualClock(100);
    platform::PumpMessages();
    ASSERT_TRUE(plugin.Form()->IntroRunning());
    const HWND first = record->hwndEditor;
    DestroyWindow(host); // takes the owned form window with it, intro and all
    EXPECT_FALSE(IsWindow(first));
    // Destroying the window must also stop the intro, so nothing is left to draw into a dead
    // handle.
    EXPECT_FALSE(plugin.Form()->IntroRunning());

    struct Case {
        const char* what;
        bool newHostWindow; // else the record still names the destroyed one
    };
    // The first case gives the record a new host window; the second runs after that window was
    // destroyed, so the record names a dead window and the editor must end up with no owner.
    for (const Case c : {Case{"owned by the host's new window", true}, Case{"owned by none", false}}) {
        host = c.newHostWindow
                   ? CreateWindowExA(0, "LumethTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800,
                                     600, nullptr, nullptr, nullptr, nullptr)
                   : nullptr;
        if (c.newHostWindow)
            record->hwndHost = host;
        plugin.Dispatch(SYNOP_SHOW_EDITOR, record.get());
        const HWND shown = record->hwndEditor;
        ASSERT_TRUE(IsWindow(shown)) << c.what;
        EXPECT_EQ(shown, plugin.Form()->Handle()) << c.what;
        EXPECT_TRUE(IsWindowVisible(shown)) << c.what;
        // In the second case host is nullptr, so this expects the rebuilt form to have no owner.
        EXPECT_EQ(GetWindow(shown, GW_OWNER), host) << c.what;
        platform::PumpMessages();
        platform::Image picture;
        ASSERT_TRUE(platform::CaptureWindow(shown, picture, true)) << c.what;
        ASSERT_EQ(picture.width, 726) << c.what;
        EXPECT_EQ(picture.ColorAt(2, 150), kPanelColour) << c.what << ": the skin";
        // The LED is looked up in column 0 and in row 11 counted from the top, the row of c in a
        // 12-row grid. The +8 and +3 offsets land inside the light rather than on its edge.
        const int x = kGridLeft + kColumnX[0] + 8, y = kGridTop + kRowY[12 - 1 - 0] + 3;
        // kLedColours[1] is the colour the test expects for a note in octave 3.
        EXPECT_EQ(picture.ColorAt(x, y), kLedColours[1]) << c.what << ": step 1's c-3 in the grid";
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        // GetWindowRgn returns ERROR when a window has no region, so this checks that the rebuilt
        // window was given one.
        EXPECT_NE(GetWindowRgn(shown, region), ERROR) << c.what << ": clipped to its client area";
        DeleteObject(region);
        // With an owner, destroying the host takes the form with it; with none, the form is
        // destroyed directly. Either way the form must forget its handle.
        if (host != nullptr)
            DestroyWindow(host);
        else
            DestroyWindow(shown);
        EXPECT_EQ(plugin.Form()->Handle(), nullptr) << c.what;
    }
    // Both host windows are gone by now, and clearing the member keeps TearDown from destroying a
    // stale handle.
    host = nullptr;
}

// Made again while the host had no window for it, the editor takes the host window of a later show as its
// owner, and goes with that window.
TEST_F(FormWindow, AnEditorLeftWithoutOwnerTakesTheHostWindowOfALaterShow) {
    plugin.Dispatch(SYNOP_OPEN_INSTANCE, record.get());
    DestroyWindow(host);
    plugin.Dispatch(SYNOP_SHOW_EDITOR, record.get()); // the record still names the destroyed window
    const HWND shown = record->hwndEditor;
    ASSERT_TRUE(IsWindow(shown));
    // The show happened while the record named a destroyed window, so the editor is made with no
    // owner.
    ASSERT_EQ(GetWindow(shown, GW_OWNER), nullptr);
    host = CreateWindowExA(0, "LumethTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                           nullptr, nullptr, nullptr, nullptr);
    record->hwndHost = host;
    plugin.Dispatch(SYNOP_SHOW_EDITOR, record.get());
    // The later show reuses the same window instead of building another, and only takes the new
    // host window as its owner.
    EXPECT_EQ(record->hwndEditor, shown);
    EXPECT_EQ(GetWindow(shown, GW_OWNER), host);
    EXPECT_TRUE(IsWindowVisible(shown));
    DestroyWindow(host);
    EXPECT_FALSE(IsWindow(shown));
}

// The pattern commands with a scripted file dialog.
class PatternCommands : public FormWindow {
  protected:
    void SetUp() override {
        FormWindow::SetUp();
        platform::SetFileDialogHandler([this](const platform::FileDialogRequest& request) {
            requests.push_back(request);
            // An empty answer stands for a cancelled dialog: the first field is false and no path
            // is given.
            return platform::FileDialogAnswer{!answer.empty(), answer, 0};
        });
        platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& box) {
            boxes.push_back(box);
            // Each message box is recorded and answered with IDOK, as if the user dismissed it.
            return IDOK;
        });
        // The editor is opened and shown here, so the form exists and has a record to notify
        // before any command runs.
        plugin.Dispatch(SYNOP_OPEN_INSTANCE, record.get());
        plugin.Dispatch(SYNOP_SHOW_EDITOR, record.get());
        // The open and the show may already notify the host, so those callbacks are cleared and
        // each test counts only what its command sends.
        RecordedCallbacks().clear();
    }
    // Commands act on the edited state of the instance the fixture opened.
    TSynthState& State() { return static_cast<TSynthStateBlock*>(record->lpInstance)->Edited(); }

    testsupport::ScratchFolder scratch{"lumeth-commands"};
    // folder is a reference into scratch, so it depends on scratch being declared, and therefore
    // built, before it.
    const std::filesystem::path& folder = scratch.Path();
    // answer starts empty, so any dialog that a test does not script is treated as cancelled.
    std::string answer;
    std::vector<platform::FileDialogRequest> requests;
    std::vector<platform::MessageBoxRequest> boxes;
};

TEST_F(PatternCommands, SaveAsksForAFileAndLoadBringsThePatternBack) {
    answer = (folder / "mine.pat").string();
    State().notes[0] = {'g', '#', '3'};
    plugin.Form()->SavePattern1Click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].title, "Save Pattern");
    EXPECT_EQ(requests[0].defaultExtension, "pat");
    ASSERT_EQ(requests[0].filters.size(), 1u);
    EXPECT_EQ(requests[0].filters[0].first, "Mirvel Synth Patterns");
    EXPECT_EQ(requests[0].filters[0].second, "*.pat");
    EXPECT_NE(requests[0].flags & OFN_OVERWRITEPROMPT, 0u);
    EXPECT_EQ(requests[0].owner, record->hwndEditor);
    // The save must really write the chosen path, which the load below then reads back.
    EXPECT_TRUE(std::filesystem::exists(answer));
    EXPECT_TRUE(RecordedCallbacks().empty()) << "saving does not notify";

    // The step is cleared before loading, so the restored g#3 can only have come from the file.
    State().notes[0] = {'-', '-', '-'};
    plugin.Form()->LoadPattern1Click();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].save);
    EXPECT_EQ(requests[1].title, "Load Pattern");
    EXPECT_NE(requests[1].flags & OFN_FILEMUSTEXIST, 0u);
    EXPECT_EQ(State().notes[0], (StepNote{'g', '#', '3'}));
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(RecordedCallbacks().size(), 1u);
    EXPECT_EQ(RecordedCallbacks()[0].code, SYNCB_CHANGED);
    EXPECT_EQ(RecordedCallbacks()[0].record, record.get());
}

TEST_F(PatternCommands, ASaveThatCannotBeWrittenSaysSo) {
    // One path sits in a folder that does not exist; the other names a directory. Neither can be
    // written as a file.
    std::filesystem::create_directories(folder / "taken.pat");
    const std::string unwritable[] = {(folder / "missing" / "mine.pat").string(),
                                      (folder / "taken.pat").string()};
    for (const std::string& path : unwritable) {
        answer = path;
        boxes.clear();
        plugin.Form()->SavePattern1Click();
        ASSERT_EQ(boxes.size(), 1u) << path;
        EXPECT_EQ(boxes[0].text, "Could not save Pattern-File");
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONINFORMATION);
        EXPECT_EQ(boxes[0].owner, record->hwndEditor);
    }
    EXPECT_TRUE(RecordedCallbacks().empty());
}

TEST_F(PatternCommands, CancelledLoadStillRedrawsAndNotifies) {
    // answer is still empty here, so both the load and the save below are cancelled.
    const auto notes = State().notes;
    plugin.Form()->LoadPattern1Click();
    EXPECT_EQ(State().notes, notes);
    EXPECT_TRUE(boxes.empty());
    // Even a cancelled load sends exactly one notification to the host.
    EXPECT_EQ(RecordedCallbacks().size(), 1u);
    plugin.Form()->SavePattern1Click();
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a cancelled save writes nothing";
}

} // namespace
