// Menu objects: creation, menu resources, item states and lookups.
#include "menu_state.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <unordered_set>

#include "../never_destroyed.h"

namespace platform::menu {

namespace {

// Holds the menus not yet destroyed. FindMenu checks handles against this set, so a destroyed or
// foreign pointer is rejected rather than dereferenced. It is guarded by MenuMutex().
std::unordered_set<const MenuObject*>& Live() {
    static platform::detail::NeverDestroyed<std::unordered_set<const MenuObject*>> live;
    return *live;
}

// The object is allocated with new and lives until DestroyMenu deletes it. popup only records
// which creator made the menu.
HMENU NewMenu(bool popup) {
    auto* menu = new MenuObject;
    menu->popup = popup;
    std::lock_guard lock(MenuMutex());
    Live().insert(menu);
    return menu;
}

// Strips spaces, tabs and carriage returns from both ends, and an all-blank line gives an empty
// string. For example, "  END\r" becomes "END", which lets resources with CRLF line ends parse.
std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Removes one pair of enclosing double quotes, but only when both ends carry one.
std::string Unquote(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// Takes a trailing GRAYED / CHECKED word off an item text.
UINT TakeStateWords(std::string& text) {
    // The loop removes several words in turn. For example, "&Open GRAYED CHECKED" yields MF_GRAYED
    // | MF_CHECKED and leaves "&Open". The loop stops at the first word that is neither keyword.
    UINT flags = 0;
    for (;;) {
        const std::size_t space = text.find_last_of(' ');
        const std::string word = space == std::string::npos ? text : text.substr(space + 1);
        if (word == "GRAYED")
            flags |= MF_GRAYED;
        else if (word == "CHECKED")
            flags |= MF_CHECKED;
        else
            return flags;
        text = space == std::string::npos ? std::string() : Trim(text.substr(0, space));
    }
}

} // namespace

// Recursive because public functions lock it and then call FindMenu or FindItem, which lock it
// again. DestroyMenu also recurses through its submenus.
std::recursive_mutex& MenuMutex() {
    static platform::detail::NeverDestroyed<std::recursive_mutex> mutex;
    return *mutex;
}

MenuObject* FindMenu(HMENU menu) {
    std::lock_guard lock(MenuMutex());
    return menu != nullptr && Live().count(menu) ? menu : nullptr;
}

// MF_BYPOSITION indexes this menu only. A lookup by command searches depth-first: it checks each
// item, then descends into that item's popup, so the first match in item order wins. Popup and
// separator entries never match a command id.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags) {
    MenuObject* m = FindMenu(menu);
    if (m == nullptr)
        return nullptr;
    if (flags & MF_BYPOSITION)
        return item < m->items.size() ? &m->items[item] : nullptr;
    for (MenuItem& entry : m->items) {
        if (!(entry.flags & (MF_POPUP | MF_SEPARATOR)) && entry.id == item)
            return &entry;
        if (entry.flags & MF_POPUP)
            if (MenuItem* inner = FindItem(entry.submenu, item, flags))
                return inner;
    }
    return nullptr;
}

} // namespace platform::menu

using namespace platform::menu;

HMENU CreateMenu() {
    return NewMenu(false);
}
HMENU CreatePopupMenu() {
    return NewMenu(true);
}

// While locked, this collects the submenu handles and removes the menu from Live(). The submenus
// are destroyed afterwards, and then the object is deleted. Because the menu has left Live(), a
// second DestroyMenu on the same handle returns FALSE.
BOOL DestroyMenu(HMENU menu) {
    std::vector<HMENU> submenus;
    {
        std::lock_guard lock(MenuMutex());
        if (FindMenu(menu) == nullptr)
            return FALSE;
        for (const MenuItem& item : menu->items)
            if (item.flags & MF_POPUP)
                submenus.push_back(item.submenu);
        Live().erase(menu);
    }
    for (HMENU submenu : submenus)
        DestroyMenu(submenu);
    delete menu;
    return TRUE;
}

// Parses a text resource line by line. POPUP appends a nested popup to the current menu and makes
// it current, END closes the innermost popup, and SEPARATOR and ITEM append to the current menu.
// Unknown lines are skipped. An extra END never pops the bar itself. The bar is returned even when
// the text defines nothing.
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
    HRSRC resource = FindResourceA(instance, name, RT_MENU);
    if (resource == nullptr)
        return nullptr;
    const auto* data = static_cast<const char*>(LockResource(LoadResource(instance, resource)));
    std::istringstream lines(std::string(data, SizeofResource(instance, resource)));
    HMENU bar = CreateMenu();
    std::vector<HMENU> stack{bar};
    std::string line;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty())
            continue;
        if (line.rfind("POPUP", 0) == 0) {
            HMENU popup = CreatePopupMenu();
            std::string text = Unquote(Trim(line.substr(5)));
            const UINT state = TakeStateWords(text);
            AppendMenuA(stack.back(), MF_POPUP | state, reinterpret_cast<UINT_PTR>(popup), text.c_str());
            stack.push_back(popup);
        } else if (line == "END") {
            if (stack.size() > 1)
                stack.pop_back();
        } else if (line == "SEPARATOR") {
            AppendMenuA(stack.back(), MF_SEPARATOR, 0, nullptr);
        } else if (line.rfind("ITEM", 0) == 0) {
            // An ITEM line gives a numeric id and then the text. For example, ITEM 101 "&Save"
            // GRAYED gives id 101, text &Save and MF_GRAYED. A missing id leaves 0.
            std::istringstream fields(line.substr(4));
            UINT id = 0;
            fields >> id;
            std::string text;
            std::getline(fields >> std::ws, text);
            text = Unquote(Trim(text));
            const UINT state = TakeStateWords(text);
            AppendMenuA(stack.back(), MF_STRING | state, id, Unquote(text).c_str());
        }
    }
    return bar;
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard lock(MenuMutex());
    MenuObject* m = FindMenu(menu);
    if (m == nullptr || position < 0 || std::size_t(position) >= m->items.size())
        return nullptr;
    const MenuItem& item = m->items[std::size_t(position)];
    return (item.flags & MF_POPUP) ? item.submenu : nullptr;
}

// Returns -1 for an unknown handle. Only top-level items are counted.
int GetMenuItemCount(HMENU menu) {
    std::lock_guard lock(MenuMutex());
    MenuObject* m = FindMenu(menu);
    return m != nullptr ? int(m->items.size()) : -1;
}

// Returns 0xFFFFFFFF for popup items and for bad positions, and 0 for separators.
UINT GetMenuItemID(HMENU menu, int position) {
    std::lock_guard lock(MenuMutex());
    MenuObject* m = FindMenu(menu);
    if (m == nullptr || position < 0 || std::size_t(position) >= m->items.size())
        return 0xFFFFFFFFu;
    const MenuItem& item = m->items[std::size_t(position)];
    if (item.flags & MF_POPUP)
        return 0xFFFFFFFFu;
    if (item.flags & MF_SEPARATOR)
        return 0;
    return UINT(item.id);
}

// With a null buffer or a size of 0 or less, returns the full text length. Otherwise it copies at
// most size-1 characters and always adds a terminator. For example, "Open" with size 3 copies "Op"
// and returns 2.
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    std::lock_guard lock(MenuMutex());
    MenuItem* entry = FindItem(menu, item, flags);
    if (entry == nullptr || (entry->flags & (MF_SEPARATOR | MF_OWNERDRAW))) {
        if (buffer != nullptr && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    if (buffer == nullptr || size <= 0)
        return int(entry->text.size());
    const std::size_t count = std::min<std::size_t>(entry->text.size(), std::size_t(size - 1));
    std::memcpy(buffer, entry->text.data(), count);
    buffer[count] = '\0';
    return int(count);
}

// MF_BYPOSITION is stripped because it only selects how an item is looked up. A popup's id must be
// a live menu handle, or the call fails. For owner-drawn items the text pointer is stored as item
// data and is not copied.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
    std::lock_guard lock(MenuMutex());
    MenuObject* m = FindMenu(menu);
    if (m == nullptr)
        return FALSE;
    MenuItem item;
    item.flags = flags & ~MF_BYPOSITION;
    if (flags & MF_POPUP) {
        item.submenu = reinterpret_cast<HMENU>(id);
        if (FindMenu(item.submenu) == nullptr)
            return FALSE;
    } else {
        item.id = id;
    }
    if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(text);
    else if (!(flags & MF_SEPARATOR) && text != nullptr)
        item.text = text;
    m->items.push_back(std::move(item));
    return TRUE;
}

// Only items in menu's own list are erased, so a command found in a submenu gives FALSE. Deleting
// a popup item also destroys its submenu.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    std::lock_guard lock(MenuMutex());
    MenuObject* m = FindMenu(menu);
    MenuItem* entry = FindItem(menu, item, flags);
    if (m == nullptr || entry == nullptr)
        return FALSE;
    for (auto it = m->items.begin(); it != m->items.end(); ++it)
        if (&*it == entry) {
            if (it->flags & MF_POPUP)
                DestroyMenu(it->submenu);
            m->items.erase(it);
            return TRUE;
        }
    return FALSE;
}

// The lookup flags come from check itself, so MF_BYPOSITION in check selects by position. Returns
// the previous MF_CHECKED bit, or 0xFFFFFFFF when no item matches.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    std::lock_guard lock(MenuMutex());
    MenuItem* entry = FindItem(menu, item, check);
    if (entry == nullptr)
        return 0xFFFFFFFFu;
    const DWORD previous = entry->flags & MF_CHECKED;
    entry->flags = (entry->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

// Replaces the MF_GRAYED and MF_DISABLED bits with those given in enable and returns the old bits.
// Returns -1 when no item matches.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    std::lock_guard lock(MenuMutex());
    MenuItem* entry = FindItem(menu, item, enable);
    if (entry == nullptr)
        return -1;
    const BOOL previous = BOOL(entry->flags & (MF_GRAYED | MF_DISABLED));
    entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

// Returns the whole stored flags word, or 0xFFFFFFFF when no item matches.
UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard lock(MenuMutex());
    MenuItem* entry = FindItem(menu, item, flags);
    return entry != nullptr ? entry->flags : 0xFFFFFFFFu;
}
