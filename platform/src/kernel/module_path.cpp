// The file paths of loaded modules (found with the dynamic linker) and the temporary folder; any thread.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "win32_strings.h"

namespace {

std::string ExecutablePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return {};
    return std::string(path, static_cast<std::size_t>(length));
}

// The absolute path of the module that holds the address; "" when none does.
std::string ModulePathAt(const void* address) {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
        return {};
    // The main program's entry in the linker's list has an empty name.
    if (map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0')
        return ExecutablePath();
    char resolved[PATH_MAX];
    if (realpath(map->l_name, resolved) != nullptr)
        return resolved;
    return map->l_name;
}

} // namespace

HMODULE GetModuleHandleFromAddress(const void* address) {
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0)
        return nullptr;
    return info.dli_fbase;
}

HMODULE GetModuleHandleA(LPCSTR name) {
    if (name != nullptr)
        return nullptr;
    // The start of the program's first loaded segment: an address inside the executable whatever its load
    // bias.
    const void* start = nullptr;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD) {
                    *static_cast<const void**>(found) =
                        reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                    break;
                }
            return 1; // the first object listed is the program itself
        },
        &start);
    return GetModuleHandleFromAddress(start);
}

// Not inlined: the return address must be that of the real caller.
__attribute__((noinline)) DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    // The return address lies just past the call; one byte back is inside the calling function for sure.
    const void* address =
        module != nullptr ? module : static_cast<const char*>(__builtin_return_address(0)) - 1;
    if (buffer == nullptr || size == 0)
        return 0;
    const std::string path = ModulePathAt(address);
    if (path.empty()) {
        buffer[0] = '\0';
        return 0;
    }
    if (path.size() < size) {
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return static_cast<DWORD>(path.size());
    }
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    return size;
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
    const char* fromEnvironment = std::getenv("TMPDIR");
    std::string folder = fromEnvironment != nullptr && fromEnvironment[0] != '\0' ? fromEnvironment : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    return platform::detail::CopyOutOrTellSize(folder, buffer, size);
}
