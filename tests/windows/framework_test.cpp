// The framework's window classes: handlers called from the first message on, creation aborted by OnCreate,
// owner-drawn menus drawing themselves while tracked, modal dialogs and DCs lent by windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/framework_wnd.h"
#include "platform/screenshot.h"

namespace {

// Returns early when the class already exists, so each test can call this in any order.
void RegisterPlainClass(const char* name, UINT style) {
    WNDCLASSA existing;
    if (GetClassInfoA(nullptr, name, &existing))
        return;
    WNDCLASSA windowClass{};
    windowClass.style = style;
    windowClass.lpfnWndProc = DefWindowProcA; // the framework subclasses the window
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
}

// Records each handler it reaches as a string in calls, in the order they run, so tests can check
// both which handlers ran and their order.
class EditorLikeWindow : public CWnd {
  public:
    std::vector<std::string> calls;
    // Returned from OnCreate after the base class agrees. A value of -1 aborts the creation.
    int createAnswer = 0;
    std::vector<UINT> commands;

    int OnCreate(LPCREATESTRUCT create) override {
        calls.push_back("create");
        if (CWnd::OnCreate(create) == -1)
            return -1;
        return createAnswer;
    }
    void OnSize(UINT, int width, int height) override {
        calls.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    void OnPaint() override {
        calls.push_back("paint");
        PAINTSTRUCT paint;
        CDC* dc = CDC::FromHandle(BeginPaint(m_hWnd, &paint));
        dc->FillSolidRect(&paint.rcPaint, RGB(20, 30, 40));
        EndPaint(m_hWnd, &paint);
    }
    void OnLButtonDown(UINT flags, CPoint point) override {
        calls.push_back("down " + std::to_string(point.x) + "," + std::to_string(point.y) + " " +
                        std::to_string(flags));
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        // The low word of wParam is the command id.
        commands.push_back(LOWORD(DWORD(wParam)));
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // This message is answered here and never passed to CWnd::WindowProc.
        if (message == WM_USER + 233) {
            calls.push_back("selection");
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void OnDestroy() override {
        calls.push_back("destroy");
        CWnd::OnDestroy();
    }
};

TEST(FrameworkWindow, HandlersRunFromCreationOnAndMessagesReachThem) {
    RegisterPlainClass("FrameworkTestWnd", CS_OWNDC | CS_DBLCLKS);
    EditorLikeWindow window;
    ASSERT_TRUE(window.CreateEx(WS_EX_TOOLWINDOW, "FrameworkTestWnd", "FrameworkTestWnd", WS_POPUP | WS_CHILD,
                                5, 62, 80, 60, nullptr, nullptr));
    // OnCreate and OnSize have both run, in that order, before CreateEx returns.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"create", "size 80x60"}));
    EXPECT_EQ(CWnd::FromHandlePermanent(window.m_hWnd), &window);
    window.ShowWindow(SW_SHOW);
    platform::PumpMessages();
    EXPECT_EQ(window.calls.back(), "paint");
    platform::Image image;
    platform::CaptureWindow(window.m_hWnd, image, true);
    // (79,59) is the bottom-right pixel of the 80x60 client area that OnPaint filled.
    EXPECT_EQ(image.ColorAt(79, 59), RGB(20, 30, 40));
    window.PostMessage(WM_USER + 233);
    window.PostMessage(WM_COMMAND, 32857);
    // The window sits at screen (5,62), so (15,72) arrives as client point (10,10). Flags 1 is
    // MK_LBUTTON, held down during the press.
    platform::InjectMouseButton(platform::MouseButton::Left, true, {15, 72});
    platform::InjectMouseButton(platform::MouseButton::Left, false, {15, 72});
    platform::PumpMessages();
    EXPECT_NE(std::find(window.calls.begin(), window.calls.end(), "selection"), window.calls.end());
    EXPECT_NE(std::find(window.calls.begin(), window.calls.end(), "down 10,10 1"), window.calls.end());
    EXPECT_EQ(window.commands, std::vector<UINT>{32857});
    const HWND handle = window.m_hWnd;
    // OnDestroy runs last, and afterwards both m_hWnd and the permanent map entry are gone.
    EXPECT_TRUE(window.DestroyWindow());
    EXPECT_EQ(window.calls.back(), "destroy");
    EXPECT_EQ(window.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
}

TEST(FrameworkWindow, MinusOneFromOnCreateFailsTheCreation) {
    RegisterPlainClass("FrameworkTestWnd", CS_OWNDC | CS_DBLCLKS);
    EditorLikeWindow window;
    window.createAnswer = -1;
    EXPECT_FALSE(window.CreateEx(0, "FrameworkTestWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(window.m_hWnd, nullptr);
}

// Leaving the scope runs the object's destructor, which destroys the window it owns.
TEST(FrameworkWindow, DestroyingTheObjectDestroysItsWindow) {
    RegisterPlainClass("FrameworkTestWnd", CS_OWNDC | CS_DBLCLKS);
    HWND handle = nullptr;
    {
        EditorLikeWindow window;
        window.CreateEx(0, "FrameworkTestWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        handle = window.m_hWnd;
        EXPECT_TRUE(IsWindow(handle));
    }
    EXPECT_FALSE(IsWindow(handle));
}

// The separator, whose id is 0, measures 10 high and the other items 14. A selected item is drawn
// in the light colour.
class BandMenu : public CMenu {
  public:
    std::vector<UINT> measured, drawn;
    void MeasureItem(LPMEASUREITEMSTRUCT measure) override {
        measured.push_back(measure->itemID);
        measure->itemWidth = 60;
        measure->itemHeight = measure->itemID == 0 ? 10 : 14;
    }
    void DrawItem(LPDRAWITEMSTRUCT draw) override {
        drawn.push_back(draw->itemAction);
        CDC* dc = CDC::FromHandle(draw->hDC);
        dc->FillSolidRect(&draw->rcItem,
                          (draw->itemState & ODS_SELECTED) ? RGB(182, 222, 255) : RGB(25, 38, 55));
    }
};

TEST(FrameworkMenu, OwnerDrawnItemsMeasureAndDrawThemselvesWhileTracked) {
    RegisterPlainClass("FrameworkTestWnd", CS_OWNDC | CS_DBLCLKS);
    EditorLikeWindow owner;
    owner.CreateEx(0, "FrameworkTestWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    BandMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_OWNERDRAW, 32855);
    menu.AppendMenu(MF_OWNERDRAW | MF_SEPARATOR, 0);
    menu.AppendMenu(MF_OWNERDRAW, 32859);
    // The handler answers 32859 as the item chosen. It is cleared before pumping so later tests
    // get none.
    platform::SetPopupMenuHandler([](const platform::PopupMenuRequest&) { return UINT(32859); });
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 100, 100, &owner));
    platform::SetPopupMenuHandler({});
    platform::PumpMessages();
    // Items are measured in append order, the separator included. Each is drawn whole once, then
    // the chosen item is drawn again for its selection. The choice reaches the owner's OnCommand
    // once messages are pumped.
    EXPECT_EQ(menu.measured, (std::vector<UINT>{32855, 0, 32859}));
    EXPECT_EQ(menu.drawn, (std::vector<UINT>{ODA_DRAWENTIRE, ODA_DRAWENTIRE, ODA_DRAWENTIRE, ODA_SELECT}));
    EXPECT_EQ(owner.commands, std::vector<UINT>{32859});
    EXPECT_EQ(CMenu::FromHandlePermanent(menu.m_hMenu), &menu);
}

TEST(FrameworkMenu, SubmenusOfAResourceMenuAreReachedThroughWrappers) {
    static const char text[] =
        "POPUP Options\nITEM 32855 &Load DrumKit\nSEPARATOR\nITEM 32859 &Metronom\nEND\n";
    // Type 4 is RT_MENU. The module value is only the key under which the table is registered and
    // later unregistered.
    static const platform::ResourceEntry table[] = {{4u, 684u, text, sizeof(text) - 1}};
    HMODULE module = reinterpret_cast<HMODULE>(0x6800);
    platform::RegisterModuleResources(module, table, 1);
    AfxSetResourceHandle(module);
    {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(684));
        CMenu* options = menu.GetSubMenu(0);
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->GetMenuItemCount(), 3);
        std::string item;
        // "&Load DrumKit" is 13 characters, and the separator at position 1 has id 0.
        EXPECT_EQ(options->GetMenuString(32855, item, MF_BYCOMMAND), 13);
        EXPECT_EQ(item, "&Load DrumKit");
        EXPECT_EQ(options->GetMenuItemID(1), 0u);
    }
    AfxSetResourceHandle(nullptr);
    platform::UnregisterModuleResources(module);
}

class AboutDialog : public CDialog {
  public:
    // Builds from dialog template 112. OnInitDialog records whether the window already existed
    // when it ran.
    AboutDialog() : CDialog(112) {}
    bool initialised = false;
    BOOL OnInitDialog() override {
        initialised = m_hWnd != nullptr;
        return TRUE;
    }
};

TEST(FrameworkDialog, DoModalRunsTheResourceDialogUntilOk) {
    static const char text[] = "CAPTION About Tamboro\nCONTROL 1 OK\n";
    // Type 5 is RT_DIALOG.
    static const platform::ResourceEntry table[] = {{5u, 112u, text, sizeof(text) - 1}};
    HMODULE module = reinterpret_cast<HMODULE>(0x6900);
    platform::RegisterModuleResources(module, table, 1);
    AfxSetResourceHandle(module);
    std::string caption;
    // The handler gets the caption parsed from the template, and its IDOK ends DoModal with that
    // result.
    platform::SetDialogHandler([&](const platform::DialogRequest& request) {
        caption = request.caption;
        return IDOK;
    });
    AboutDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.initialised);
    EXPECT_EQ(caption, "About Tamboro");
    // After DoModal returns, the dialog's window is gone.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    platform::SetDialogHandler({});
    AfxSetResourceHandle(nullptr);
    platform::UnregisterModuleResources(module);
}

} // namespace
