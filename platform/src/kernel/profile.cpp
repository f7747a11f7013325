// The profile calls on INI files and the application profile; any thread, all serialised by one lock
// (reads and writes of one file must not interleave).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "../never_destroyed.h"
#include "ini_document.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

using platform::detail::IniDocument;

// A function-local static, built on first call, so the lock exists whichever file's code runs
// first.
std::mutex& ProfileLock() {
    static platform::detail::NeverDestroyed<std::mutex> lock;
    return *lock;
}

// Guarded by ProfileLock; it is read by the profile calls and set by SetApplicationProfileName.
std::string& ApplicationProfileName() {
    static platform::detail::NeverDestroyed<std::string> name;
    return *name;
}

// XDG_CONFIG_HOME is taken only when it is absolute. Otherwise the trailing '/' from HomeFolder
// makes "/home/u/" into "/home/u/.config", and "/tmp" is used when there is no home at all.
std::string ConfigurationFolder() {
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    if (configured != nullptr && configured[0] == '/')
        return configured;
    const std::string home = platform::HomeFolder();
    return home.empty() ? "/tmp" : home + ".config";
}

// A name without '/' is placed in the configuration folder. A name holding only backslashes still
// counts as bare.
bool IsBareName(const char* fileName) {
    return std::strchr(fileName, '/') == nullptr;
}

// Copies text into buffer, cut to size - 1; answers the characters copied.
DWORD CopyCut(std::string_view text, LPSTR buffer, DWORD size) {
    // The caller must ensure size is at least 1. With size 4, "hello" leaves "hel" plus a zero and
    // answers 3.
    const std::size_t count = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<DWORD>(count);
}

// Copies names as zero-terminated strings followed by one more zero; a list that does not fit is cut and
// still ends in two zeros, and size - 2 is answered.
DWORD CopyNameList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
    // For names {"a","bc"} the list is "a\0bc\0" (5 bytes). Size 6 or more copies it whole with
    // the final zero and answers 5. Size 4 copies "a\0", writes two zeros and answers 2.
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return static_cast<DWORD>(list.empty() ? 0 : list.size());
    }
    // Fewer than two bytes cannot hold the double zero, so only an empty string is written.
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

// A null default reads as empty. Only trailing spaces and tabs are dropped; leading blanks stay.
std::string_view WithoutTrailingBlanks(const char* text) {
    std::string_view view = text != nullptr ? text : "";
    while (!view.empty() && (view.back() == ' ' || view.back() == '\t'))
        view.remove_suffix(1);
    return view;
}

// Reads an integer as the profile calls do: optional sign, then decimal digits up to the first other
// character.
UINT ParseProfileInt(std::string_view text) {
    // "-12x" gives 0u - 12, "abc" gives 0, and digits beyond UINT's range wrap as unsigned
    // arithmetic does.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    UINT value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + UINT(text[i] - '0');
    return negative ? 0u - value : value;
}

// An empty path loads nothing, so lists come back empty and key lookups fall to the default. A
// null section lists every section; a null key lists the keys of the section.
DWORD ReadString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                 const std::string& path) {
    if (buffer == nullptr || size == 0)
        return 0;
    // The file is parsed afresh on each call, so each read sees what is on disk at that moment.
    IniDocument document;
    if (!path.empty())
        document.Load(path);
    if (section == nullptr)
        return CopyNameList(document.SectionNames(), buffer, size);
    if (key == nullptr)
        return CopyNameList(document.KeyNames(section), buffer, size);
    const auto value = document.GetValue(section, key);
    return value ? CopyCut(*value, buffer, size) : CopyCut(WithoutTrailingBlanks(defaultValue), buffer, size);
}

UINT ReadInt(LPCSTR section, LPCSTR key, INT defaultValue, const std::string& path) {
    if (section == nullptr || key == nullptr || path.empty())
        return static_cast<UINT>(defaultValue);
    IniDocument document;
    document.Load(path);
    const auto value = document.GetValue(section, key);
    // Only a missing or empty value gives the default; a value with no digits, such as "abc",
    // gives 0.
    if (!value || value->empty())
        return static_cast<UINT>(defaultValue);
    return ParseProfileInt(*value);
}

// A null key deletes the whole section; a null value deletes just the key.
BOOL WriteString(LPCSTR section, LPCSTR key, LPCSTR value, const std::string& path, bool makeFolder) {
    if (section == nullptr || path.empty())
        return FALSE;
    IniDocument document;
    const bool existed = document.Load(path);
    bool changed = true;
    if (key == nullptr) {
        changed = document.DeleteSection(section);
    } else if (value == nullptr) {
        changed = document.DeleteKey(section, key);
    } else {
        changed = document.SetValue(section, key, value);
    }
    // An unchanged document is not written again: nothing to gain, and a rewrite costs a rename.
    if (!changed)
        return TRUE;
    // The folder is made only for a file that did not load before. Any error in making it is
    // ignored here and shows up as a failed Save.
    if (!existed && makeFolder) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    }
    return document.Save(path) ? TRUE : FALSE;
}

} // namespace

namespace platform {

// Null or empty gives an empty path, which the readers treat as no file. A name holding '/' is
// used as given, even if relative.
std::string ResolveProfilePath(LPCSTR fileName) {
    if (fileName == nullptr || fileName[0] == '\0')
        return {};
    if (!IsBareName(fileName))
        return fileName;
    return ConfigurationFolder() + "/" + fileName;
}

void SetApplicationProfileName(LPCSTR fileName) {
    std::lock_guard guard(ProfileLock());
    ApplicationProfileName() = fileName != nullptr ? fileName : "";
}

// The lock makes the name and its resolution one consistent read with respect to
// SetApplicationProfileName.
std::string ApplicationProfilePath() {
    std::lock_guard guard(ProfileLock());
    return ResolveProfilePath(ApplicationProfileName().c_str());
}

} // namespace platform

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
    // The lock is held across path resolution, load and copy, so no write to the same file can
    // slip in between.
    std::lock_guard guard(ProfileLock());
    return ReadString(section, key, defaultValue, buffer, size, platform::ResolveProfilePath(fileName));
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    std::lock_guard guard(ProfileLock());
    return ReadInt(section, key, defaultValue, platform::ResolveProfilePath(fileName));
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    std::lock_guard guard(ProfileLock());
    // Only a bare name gets its folder created, inside the configuration folder; an explicit path
    // must already have its folder.
    const bool bare = fileName != nullptr && IsBareName(fileName);
    return WriteString(section, key, value, platform::ResolveProfilePath(fileName), bare);
}

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
    std::lock_guard guard(ProfileLock());
    // ApplicationProfileName is read directly rather than through ApplicationProfilePath. That
    // call would take ProfileLock again, and std::mutex deadlocks on a second lock by the same
    // thread.
    return ReadString(section, key, defaultValue, buffer, size,
                      platform::ResolveProfilePath(ApplicationProfileName().c_str()));
}

UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue) {
    std::lock_guard guard(ProfileLock());
    return ReadInt(section, key, defaultValue,
                   platform::ResolveProfilePath(ApplicationProfileName().c_str()));
}

BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
    std::lock_guard guard(ProfileLock());
    return WriteString(section, key, value, platform::ResolveProfilePath(ApplicationProfileName().c_str()),
                       true);
}
