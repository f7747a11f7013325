// Menus: menu resources, popup menus with text and owner-drawn items, check and grey states, and
// TrackPopupMenu. Tracking is headless: the owner gets WM_INITMENUPOPUP, WM_MEASUREITEM and WM_DRAWITEM for
// its owner-drawn items (drawn into a popup window that can be captured), a process-wide handler chooses an
// item (tests script it; the default cancels), and the choice is posted to the owner as WM_COMMAND.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window.h"

using ULONG_PTR = std::uintptr_t;

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem; // for menus: the HMENU
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// From an RT_MENU resource: a menu bar whose items are the resource's POPUPs.
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
inline HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
    return LoadMenuA(instance, name);
}
// Destroys the menu and its submenus.
BOOL DestroyMenu(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// 0 for a separator, 0xFFFFFFFF for a submenu or a position past the end.
UINT GetMenuItemID(HMENU menu, int position);
// Copies the item's text (at most size - 1 characters); answers its length. MF_BYCOMMAND also searches the
// submenus.
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
inline int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    return GetMenuStringA(menu, item, buffer, size, flags);
}
// MF_OWNERDRAW: 'item' is the item's data, handed back in the owner-draw messages.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item);
inline BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item) {
    return AppendMenuA(menu, flags, id, item);
}
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
// Answers the previous state (MF_CHECKED or MF_UNCHECKED), 0xFFFFFFFF when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// The item's flags (MF_CHECKED, MF_GRAYED, MF_SEPARATOR, ...), 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;
// Modal: returns after the choice. The chosen command is posted to the owner as WM_COMMAND (or, with
// TPM_RETURNCMD, answered). Answers FALSE (0) when nothing was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, LPCRECT rect);

namespace platform {

struct MenuItemInfo {
    UINT id = 0;
    UINT flags = 0;
    std::string text;
    RECT rect{0, 0, 0, 0}; // in the popup window's client coordinates
};
struct PopupMenuRequest {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    HWND popup = nullptr; // the window the items were drawn into (CaptureWindow works on it)
    POINT position{0, 0};
    std::vector<MenuItemInfo> items;
};
// Answers the id of the chosen item, or 0 to cancel. Called on the tracking thread.
using PopupMenuHandler = std::function<UINT(const PopupMenuRequest&)>;
// An empty handler restores the default (cancel). Answers the handler replaced.
PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler);

} // namespace platform
