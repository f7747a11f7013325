// File search in one folder (a sorted snapshot taken at FindFirstFileA) and the process's current folder;
// any thread.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "kernel_object.h"
#include "platform/fileio.h"
#include "win32_strings.h"

namespace {

using platform::detail::KernelObject;

// The state behind a search handle: every match, already sorted, and the index of the next one to
// hand out; the folder is never read again after FindFirstFileA.
class FileSearch final : public KernelObject {
  public:
    static constexpr Kind kKind = Kind::FileSearch;
    FileSearch() : KernelObject(kKind) {}
    std::vector<WIN32_FIND_DATAA> matches;
    // FindFirstFileA hands out entry 0 and leaves this at 1.
    std::size_t next = 0;
};

char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// '*' any run, '?' any one character, letters in either case; "*.*" matches every name.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
    // Checked before matching, so names without any dot also match "*.*".
    if (pattern == "*.*")
        return true;
    // Greedy matching with one backtrack point: starAt is the last '*' seen, and resumeAt is how
    // far into the name that star currently reaches.
    std::size_t p = 0, n = 0, starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc*" matches "abc".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

FILETIME ToFileTime(const timespec& time) {
    // The seconds from the FILETIME epoch (1601) to the Unix epoch (1970); FILETIME counts
    // 100-nanosecond ticks.
    constexpr long long kSecondsFrom1601To1970 = 11644473600LL;
    // E.g. the Unix epoch itself (0 s, 0 ns) gives 11644473600 × 10^7 = 116444736000000000 ticks.
    const unsigned long long ticks =
        static_cast<unsigned long long>(time.tv_sec + kSecondsFrom1601To1970) * 10000000ULL +
        static_cast<unsigned long long>(time.tv_nsec / 100);
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

bool Describe(const std::string& folder, const char* name, WIN32_FIND_DATAA& data) {
    const std::size_t length = std::strlen(name);
    // A name that does not fit cFileName with its terminator is left out of the results rather
    // than cut short.
    if (length >= sizeof(data.cFileName))
        return false;
    std::memset(&data, 0, sizeof(data));
    std::memcpy(data.cFileName, name, length);

    const std::string path = folder + "/" + name;
    struct stat link {};
    struct stat target {};
    // A name that vanished between readdir and lstat is skipped.
    if (lstat(path.c_str(), &link) != 0)
        return false;
    const bool isLink = S_ISLNK(link.st_mode);
    // A dangling link is described by the link itself.
    const struct stat& status = isLink && stat(path.c_str(), &target) == 0 ? target : link;

    DWORD attributes = 0;
    if (S_ISDIR(status.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ||
        S_ISSOCK(status.st_mode))
        attributes |= FILE_ATTRIBUTE_DEVICE;
    // Read-only reflects only the owner's write bit, not whether this process may write.
    if ((status.st_mode & S_IWUSR) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    // Dot-files count as hidden, except the folder entries "." and "..".
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    }
    if (isLink)
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    // FILE_ATTRIBUTE_NORMAL is used only when no other attribute applies.
    data.dwFileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    // ctime is the last status change, stored here as the creation time.
    data.ftCreationTime = ToFileTime(status.st_ctim);
    data.ftLastAccessTime = ToFileTime(status.st_atim);
    data.ftLastWriteTime = ToFileTime(status.st_mtim);
    // Folders keep size 0 from the memset above.
    if (!S_ISDIR(status.st_mode)) {
        const auto size = static_cast<unsigned long long>(status.st_size);
        data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    }
    return true;
}

// Puts "." first and ".." second, ahead of every other name.
int SortRank(std::string_view name) {
    return name == "." ? 0 : name == ".." ? 1 : 2;
}

// Orders by rank, then without regard to case, then by exact bytes, so names that differ only in
// case still sort in a fixed order; e.g. "a.txt" comes before "B.txt", and "README" before
// "readme".
bool ListedBefore(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
    const std::string_view x = a.cFileName, y = b.cFileName;
    if (SortRank(x) != SortRank(y))
        return SortRank(x) < SortRank(y);
    const auto upperLess = [](char l, char r) { return Upper(l) < Upper(r); };
    if (std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), upperLess))
        return true;
    if (std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end(), upperLess))
        return false;
    return x < y;
}

} // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
    if (pattern == nullptr || data == nullptr)
        return INVALID_HANDLE_VALUE;
    const std::string_view full = pattern;
    // Only '/' separates the folder from the pattern: a pattern with no slash searches the current
    // folder, and "/x" searches the root.
    const std::size_t slash = full.rfind('/');
    const std::string folder = slash == std::string_view::npos ? "."
                               : slash == 0                    ? "/"
                                                               : std::string(full.substr(0, slash));
    const std::string_view namePattern = slash == std::string_view::npos ? full : full.substr(slash + 1);
    // A pattern ending in '/' names no files and fails.
    if (namePattern.empty())
        return INVALID_HANDLE_VALUE;

    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return INVALID_HANDLE_VALUE;
    // With nothrow, a failed allocation becomes INVALID_HANDLE_VALUE instead of an exception.
    auto* search = new (std::nothrow) FileSearch();
    if (search == nullptr) {
        closedir(listing);
        return INVALID_HANDLE_VALUE;
    }
    // The whole folder is read now, so later changes to it never show up in FindNextFileA.
    while (const dirent* entry = readdir(listing)) {
        WIN32_FIND_DATAA found;
        if (MatchesPattern(namePattern, entry->d_name) && Describe(folder, entry->d_name, found)) {
            search->matches.push_back(found);
        }
    }
    closedir(listing);
    // No match counts as failure, and no handle is left to close.
    if (search->matches.empty()) {
        delete search;
        return INVALID_HANDLE_VALUE;
    }
    std::sort(search->matches.begin(), search->matches.end(), ListedBefore);
    *data = search->matches[search->next++];
    // The caller owns the handle and releases it with FindClose.
    return search->ToHandle();
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
    // Handles of any other kind of kernel object give nullptr here, and so FALSE.
    auto* search = KernelObject::FromHandleAs<FileSearch>(handle);
    // Once every match has been returned this keeps answering FALSE; the handle stays open until
    // FindClose.
    if (search == nullptr || data == nullptr || search->next >= search->matches.size())
        return FALSE;
    *data = search->matches[search->next++];
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    auto* search = KernelObject::FromHandleAs<FileSearch>(handle);
    if (search == nullptr)
        return FALSE;
    delete search;
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    // Starts at 256 bytes and doubles while getcwd reports ERANGE, giving up after an attempt
    // above 1 MiB (2 MiB) fails.
    std::vector<char> folder(256);
    while (getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE || folder.size() > (1u << 20))
            return 0;
        folder.resize(folder.size() * 2);
    }
    return platform::detail::CopyOutOrTellSize(folder.data(), buffer, size);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
    // A null path fails without calling chdir.
    return path != nullptr && chdir(path) == 0 ? TRUE : FALSE;
}
