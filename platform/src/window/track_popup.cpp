// TrackPopupMenu without a display: measure and draw the items into a popup window, let the handler choose,
// draw the choice selected and post it to the owner.
#include <algorithm>
#include <mutex>
#include <utility>

#include "../never_destroyed.h"
#include "menu_state.h"

namespace {

// Guards Handler(). The handler itself is copied out and called unlocked.
std::mutex& HandlerMutex() {
    static platform::detail::NeverDestroyed<std::mutex> mutex;
    return *mutex;
}

platform::PopupMenuHandler& Handler() {
    static platform::detail::NeverDestroyed<platform::PopupMenuHandler> handler;
    return *handler;
}

// Leaves room at the left for the check mark drawn at x 6 to 11. Text width is padded by this
// margin on both sides.
constexpr int kTextMargin = 20;
constexpr int kSeparatorHeight = 8;

// Registers the menu popup class on first call. The name is returned whether or not registration
// succeeded. The background value COLOR_MENU + 1 follows the system-colour convention that
// DefWindowProcA's WM_ERASEBKGND decodes.
const char* PopupClass() {
    static const char* name = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "#32768";
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_MENU + 1));
        RegisterClassA(&windowClass);
        return "#32768";
    }();
    return name;
}

// Maps menu flags to owner-draw state bits. The caller adds ODS_SELECTED itself.
UINT ItemState(const platform::menu::MenuItem& item) {
    UINT state = 0;
    if (item.flags & MF_CHECKED)
        state |= ODS_CHECKED;
    if (item.flags & MF_GRAYED)
        state |= ODS_GRAYED;
    if (item.flags & MF_DISABLED)
        state |= ODS_DISABLED;
    return state;
}

// Uses a memory DC with the same stock font that DrawPlainItem draws with. DT_CALCRECT only
// computes the single-line extent.
SIZE MeasureText(const std::string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT rect{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &rect, DT_SINGLELINE | DT_CALCRECT);
    DeleteDC(dc);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// A separator is a grey line across the middle, inset 2 pixels. For text, the grayed colour takes
// precedence over the selected colour.
void DrawPlainItem(HDC dc, const platform::menu::MenuItem& item, const RECT& rect, bool selected) {
    FillRect(dc, &rect, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (item.flags & MF_SEPARATOR) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        const int y = (rect.top + rect.bottom) / 2;
        MoveToEx(dc, rect.left + 2, y, nullptr);
        LineTo(dc, rect.right - 2, y);
        SelectObject(dc, old);
        DeleteObject(pen);
        return;
    }
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor((item.flags & MF_GRAYED) ? COLOR_GRAYTEXT
                                 : selected               ? COLOR_HIGHLIGHTTEXT
                                                          : COLOR_MENUTEXT));
    RECT text = rect;
    text.left += kTextMargin;
    DrawTextA(dc, item.text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER);
    if (item.flags & MF_CHECKED) {
        const RECT mark{rect.left + 6, (rect.top + rect.bottom) / 2 - 2, rect.left + 11,
                        (rect.top + rect.bottom) / 2 + 3};
        FillRect(dc, &mark, GetSysColorBrush(COLOR_MENUTEXT));
    }
}

// Owner-draw items go to the owner as WM_DRAWITEM, with the menu handle carried in the hwndItem
// slot. Other items are drawn here, with ODS_SELECTED in extraState choosing the highlight.
void DrawItem(HWND owner, HMENU menu, HDC dc, const platform::menu::MenuItem& item, const RECT& rect,
              UINT action, UINT extraState) {
    if (item.flags & MF_OWNERDRAW) {
        DRAWITEMSTRUCT draw{
            ODT_MENU, 0,    UINT(item.id), action, ItemState(item) | extraState, reinterpret_cast<HWND>(menu),
            dc,       rect, item.data};
        SendMessageA(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    } else {
        DrawPlainItem(dc, item, rect, (extraState & ODS_SELECTED) != 0);
    }
}

} // namespace

// Returns the previous handler so a caller can put it back later.
platform::PopupMenuHandler platform::SetPopupMenuHandler(PopupMenuHandler handler) {
    std::lock_guard lock(HandlerMutex());
    return std::exchange(Handler(), std::move(handler));
}

// Sends WM_INITMENUPOPUP before copying the items, so the owner can change the menu first. The
// copy is then measured and drawn into a popup at (x, y). The handler receives the item rectangles
// and returns a command id, or 0. Only an enabled, non-separator, non-submenu item with that id
// counts; it is drawn selected, the popup is destroyed, and then the id is returned or posted. The
// call returns FALSE when nothing was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT) {
    using platform::menu::MenuItem;
    if (platform::menu::FindMenu(menu) == nullptr || !IsWindow(owner))
        return FALSE;
    if (!(flags & TPM_NONOTIFY))
        SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    std::vector<MenuItem> items;
    {
        std::lock_guard lock(platform::menu::MenuMutex());
        if (MenuObject* m = platform::menu::FindMenu(menu))
            items = m->items;
    }
    // Measure every item; the popup is as wide as the widest.
    std::vector<SIZE> sizes;
    for (const MenuItem& item : items) {
        SIZE size{0, 0};
        if (item.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT measure{ODT_MENU, 0, UINT(item.id), 0, 0, item.data};
            SendMessageA(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            size = {LONG(measure.itemWidth), LONG(measure.itemHeight)};
        } else if (item.flags & MF_SEPARATOR) {
            size = {0, kSeparatorHeight};
        } else {
            const SIZE text = MeasureText(item.text);
            // Example: text of 40x13 gives an item of 80x19. Short text still gets a height of 18.
            size = {text.cx + 2 * kTextMargin, std::max<LONG>(text.cy + 6, 18)};
        }
        sizes.push_back(size);
    }
    // Width starts at 1 so the popup is never zero-wide. An empty menu keeps height 0, and the
    // window is created at least 1 pixel high.
    LONG width = 1, height = 0;
    for (const SIZE& size : sizes) {
        width = std::max(width, size.cx);
        height += size.cy;
    }
    platform::PopupMenuRequest request;
    request.menu = menu;
    request.owner = owner;
    request.position = {x, y};
    HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, PopupClass(), "", WS_POPUP | WS_VISIBLE, x,
                                 y, width, std::max<LONG>(height, 1), owner, nullptr, nullptr, nullptr);
    request.popup = popup;
    HDC dc = GetDC(popup);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
    LONG top = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const RECT rect{0, top, width, top + sizes[i].cy};
        DrawItem(owner, menu, dc, items[i], rect, ODA_DRAWENTIRE, 0);
        request.items.push_back({UINT(items[i].id), items[i].flags, items[i].text, rect});
        top = rect.bottom;
    }
    // Clears the whole-client update that creation set. Otherwise a WM_PAINT through
    // DefWindowProcA would erase the popup with COLOR_MENU over the drawn items.
    ValidateRect(popup, nullptr);
    platform::PopupMenuHandler handler;
    {
        std::lock_guard lock(HandlerMutex());
        handler = Handler();
    }
    // Without a handler nothing is chosen, so the call returns FALSE.
    const UINT chosen = handler ? handler(request) : 0;
    UINT command = 0;
    // Takes the first usable item whose id matches. A disabled item with the same id is skipped in
    // favour of a later one.
    for (std::size_t i = 0; i < items.size() && chosen != 0; ++i) {
        const MenuItem& item = items[i];
        if (item.id != chosen || (item.flags & (MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED)))
            continue;
        DrawItem(owner, menu, dc, item, request.items[i].rect, ODA_SELECT, ODS_SELECTED);
        command = chosen;
        break;
    }
    // Releases the DC before the popup it draws into is destroyed.
    ReleaseDC(popup, dc);
    DestroyWindow(popup);
    if (command == 0)
        return FALSE;
    if (flags & TPM_RETURNCMD)
        return BOOL(command);
    // The command id goes in the low word of wParam, with 0 in the high word.
    PostMessageA(owner, WM_COMMAND, MAKEWPARAM(int(command), 0), 0);
    return TRUE;
}
