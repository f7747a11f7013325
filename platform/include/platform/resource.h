// Resources: each module registers the table of resources generated for it at build time (bitmaps, cursors,
// menus, dialogs, strings, WAVE data); FindResource, LoadBitmap, LoadImage, LoadString and friends look them
// up in the table of the module they are given. Bitmaps load from BMP files too (LoadImage with
// LR_LOADFROMFILE). Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi.h"
#include "platform/types.h"

// Resource names: small integers stand for numbered resources.
inline LPCSTR MAKEINTRESOURCEA(WORD id) {
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
inline LPCSTR MAKEINTRESOURCE(WORD id) {
    return MAKEINTRESOURCEA(id);
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

struct ResourceInfo;
using HRSRC = ResourceInfo*;

inline const LPCSTR RT_CURSOR = MAKEINTRESOURCEA(1);
inline const LPCSTR RT_BITMAP = MAKEINTRESOURCEA(2);
inline const LPCSTR RT_ICON = MAKEINTRESOURCEA(3);
inline const LPCSTR RT_MENU = MAKEINTRESOURCEA(4);
inline const LPCSTR RT_DIALOG = MAKEINTRESOURCEA(5);
inline const LPCSTR RT_STRING = MAKEINTRESOURCEA(6);
inline const LPCSTR RT_GROUP_CURSOR = MAKEINTRESOURCEA(12);

// Names and types are numbers (MAKEINTRESOURCE, or "#123") or strings compared without regard to case. A null
// module searches every registered table. nullptr when not found.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
inline HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) {
    return FindResourceA(module, name, type);
}
// The data stays valid while the module's table is registered; nothing needs freeing.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);

// A device bitmap in the display format from an RT_BITMAP resource (a packed DIB: header, colours, rows).
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
inline HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    return LoadBitmapA(instance, name);
}

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;
// IMAGE_BITMAP: from a resource of the module, or with LR_LOADFROMFILE from the BMP file at the path 'name'
// (Windows and OS/2 headers; 1, 4, 8, 16, 24 or 32 bits; BI_RGB or BI_BITFIELDS; sizes checked against the
// file). LR_CREATEDIBSECTION gives a DIB section in the picture's own format, otherwise a device bitmap in
// the display format. Width and height 0 keep the picture's size, others stretch it. IMAGE_CURSOR loads a
// cursor. nullptr for anything missing or malformed, and for a path that is not a regular file.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
inline HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags) {
    return LoadImageA(instance, name, type, width, height, flags);
}
// Copies string resource 'id' (cut to size - 1 characters, always terminated); answers its length, 0 if none.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
inline int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    return LoadStringA(instance, id, buffer, size);
}

namespace platform {

// A resource type or name: a number or a string, usable in constant tables.
struct ResourceKey {
    std::uint32_t id = 0;
    const char* text = nullptr;
    constexpr ResourceKey(std::uint32_t number) : id(number) {}
    constexpr ResourceKey(const char* name) : text(name) {}
};

// Data formats of the entries:
// - RT_BITMAP: a packed DIB (40-byte BITMAPINFOHEADER, colour table, rows), as in a BMP file after its
//   14-byte file header.
// - RT_CURSOR: hotspot x and y (two little-endian 16-bit words), then a packed DIB of the picture.
// - RT_MENU: text, one item per line: "POPUP <text>" ... "END", "ITEM <id> <text>", "SEPARATOR"; items may
// end
//   with " GRAYED" or " CHECKED".
// - RT_DIALOG: text, "CAPTION <text>" and "CONTROL <id> <text>" lines.
// - RT_STRING: the text of one string, its name being the string's id.
// - "WAVE" and any other type: the bytes as they are.
struct ResourceEntry {
    ResourceKey type;
    ResourceKey name;
    const void* data;
    std::size_t size;
};

// A module's table; a second registration for the same module replaces the first. Entries must stay valid
// until the table is unregistered.
void RegisterModuleResources(HMODULE module, const ResourceEntry* entries, std::size_t count);
void UnregisterModuleResources(HMODULE module);

// Registers the table of the module that holds 'anchor' for as long as this object lives (a static object in
// the module's generated resource file: registered at load, gone at unload).
class ModuleResourceTable {
  public:
    ModuleResourceTable(const void* anchor, const ResourceEntry* entries, std::size_t count);
    ~ModuleResourceTable();
    ModuleResourceTable(const ModuleResourceTable&) = delete;
    ModuleResourceTable& operator=(const ModuleResourceTable&) = delete;
    HMODULE Module() const { return module_; }

  private:
    HMODULE module_;
};

} // namespace platform
