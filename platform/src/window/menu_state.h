// The menu objects behind HMENU. Guarded by MenuMutex(); never held while a window procedure runs.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/menu.h"

namespace platform::menu {

struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;
    HMENU submenu = nullptr;
    ULONG_PTR data = 0; // owner-drawn items
};

std::recursive_mutex& MenuMutex();
// nullptr for a menu that does not exist.
MenuObject* FindMenu(HMENU menu);
// By position or by command (searching submenus).
MenuItem* FindItem(HMENU menu, UINT item, UINT flags);

} // namespace platform::menu

struct MenuObject {
    bool popup = false;
    std::vector<platform::menu::MenuItem> items;
};
