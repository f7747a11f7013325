// SHGetFileInfoA: a path's place in the system image list, told from what the path is on disk.
#include <sys/stat.h>

#include "platform/shell.h"

// Icons are never drawn from it: the list is its handle and its fixed indexes.
struct SystemImageList {};

namespace {

HIMAGELIST SmallIcons() {
    static SystemImageList list;
    return &list;
}

} // namespace

DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD, SHFILEINFOA* info, UINT infoSize, UINT flags) {
    struct stat entry {};
    if ((flags & SHGFI_SYSICONINDEX) == 0 || path == nullptr || ::stat(path, &entry) != 0)
        return 0;
    if (info != nullptr && infoSize >= sizeof(SHFILEINFOA)) {
        if (!S_ISDIR(entry.st_mode))
            info->iIcon = kDocumentIconIndex;
        else
            info->iIcon = (flags & SHGFI_OPENICON) != 0 ? kOpenFolderIconIndex : kFolderIconIndex;
    }
    return reinterpret_cast<DWORD_PTR>(SmallIcons());
}
