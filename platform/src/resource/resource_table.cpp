// The registered resource tables of the loaded modules and the lookups on them.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../never_destroyed.h"
#include "platform/kernel.h"
#include "platform/resource.h"

// An HRSRC points at one of these; holding each through a unique_ptr keeps its address fixed while
// the vector grows.
struct ResourceInfo {
    HMODULE module;
    platform::ResourceEntry entry;
};

namespace {

struct ModuleTable {
    std::vector<std::unique_ptr<ResourceInfo>> entries;
};

// Both registries sit in NeverDestroyed, so unregistering from ~ModuleResourceTable still finds
// them during static destruction.
std::mutex& TableMutex() {
    static platform::detail::NeverDestroyed<std::mutex> mutex;
    return *mutex;
}

std::map<HMODULE, ModuleTable>& Tables() {
    static platform::detail::NeverDestroyed<std::map<HMODULE, ModuleTable>> tables;
    return *tables;
}

// Case is ignored only byte by byte; the strings are equal only when both end together, so "Icon"
// does not match "Icons".
bool SameText(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// A requested name or type against a table key: numbers ("#123" counts as 123) or strings.
bool KeyMatches(const platform::ResourceKey& key, LPCSTR requested) {
    if (requested == nullptr)
        return false;
    std::uint32_t number = 0;
    bool isNumber = IS_INTRESOURCE(requested);
    if (isNumber) {
        // An integer resource id is carried in the pointer value itself.
        number = std::uint32_t(reinterpret_cast<std::uintptr_t>(requested));
    } else if (requested[0] == '#') {
        char* end = nullptr;
        number = std::uint32_t(std::strtoul(requested + 1, &end, 10));
        // "#" must be followed by digits and nothing else: "#12" is 12, while "#12a" or a lone "#"
        // falls back to a string compare of the whole text.
        isNumber = end != requested + 1 && *end == '\0';
    }
    if (isNumber)
        return key.text == nullptr && key.id == number;
    return key.text != nullptr && SameText(key.text, requested);
}

HRSRC FindIn(ModuleTable& table, LPCSTR name, LPCSTR type) {
    // Type is tested before name, and the first entry in registration order wins.
    for (auto& info : table.entries)
        if (KeyMatches(info->entry.type, type) && KeyMatches(info->entry.name, name))
            return info.get();
    return nullptr;
}

} // namespace

void platform::RegisterModuleResources(HMODULE module, const ResourceEntry* entries, std::size_t count) {
    std::lock_guard lock(TableMutex());
    // Registering again replaces the module's whole table, so HRSRC values taken from its old
    // entries no longer point at live entries.
    ModuleTable& table = Tables()[module];
    table.entries.clear();
    for (std::size_t i = 0; i < count; ++i)
        table.entries.push_back(std::make_unique<ResourceInfo>(ResourceInfo{module, entries[i]}));
}

void platform::UnregisterModuleResources(HMODULE module) {
    std::lock_guard lock(TableMutex());
    // Erasing the table frees its entries, so this module's HRSRC values end with it.
    Tables().erase(module);
}

platform::ModuleResourceTable::ModuleResourceTable(const void* anchor, const ResourceEntry* entries,
                                                   std::size_t count)
    : module_(GetModuleHandleFromAddress(anchor)) {
    RegisterModuleResources(module_, entries, count);
}

platform::ModuleResourceTable::~ModuleResourceTable() {
    UnregisterModuleResources(module_);
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (name == nullptr || type == nullptr)
        return nullptr;
    std::lock_guard lock(TableMutex());
    // A null module searches every table in handle order and returns the first hit.
    if (module != nullptr) {
        auto found = Tables().find(module);
        return found == Tables().end() ? nullptr : FindIn(found->second, name, type);
    }
    for (auto& [handle, table] : Tables())
        if (HRSRC resource = FindIn(table, name, type))
            return resource;
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    // The handle is the registered bytes themselves, with no copy; LockResource hands back the
    // same pointer.
    return resource != nullptr ? const_cast<void*>(resource->entry.data) : nullptr;
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource != nullptr ? DWORD(resource->entry.size) : 0;
}

BOOL FreeResource(HGLOBAL) {
    // Nothing was allocated by LoadResource, so there is nothing to free.
    return FALSE;
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    // The buffer is emptied first so every failure after this leaves an empty string.
    buffer[0] = '\0';
    // The id is cut to 16 bits and looked up as an integer name.
    HRSRC resource = FindResourceA(instance, MAKEINTRESOURCEA(WORD(id)), RT_STRING);
    if (resource == nullptr)
        return 0;
    const auto* text = static_cast<const char*>(resource->entry.data);
    std::size_t length = 0;
    // The text ends at its first NUL or at the entry's size, whichever comes first.
    while (length < resource->entry.size && text[length] != '\0')
        ++length;
    // Twelve characters into a 10-byte buffer copy 9, add the terminator and return 9.
    length = std::min<std::size_t>(length, std::size_t(size - 1));
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return int(length);
}
