// Path splitting, joining and comparing with both separators and bounded results, and the user's home folder;
// any thread.
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char above 0x7F can hold.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// A drive prefix is a letter followed by a colon: "C:" and "c:x" qualify, "1:" and "C" do not.
bool HasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) != 0;
}

} // namespace

// Reads a fixed-size character field that may fill its whole size without a terminating zero;
// strnlen stops at fieldSize, so a full field yields fieldSize characters.
std::string_view FieldText(const char* field, std::size_t fieldSize) {
    if (field == nullptr)
        return {};
    return std::string_view(field, strnlen(field, fieldSize));
}

// Scans backwards for the last separator and answers the index just past it; with none, the name
// starts after a drive prefix or at 0. With '/' as separator, "C:/music/song.mid" gives 9, and
// "C:song" gives 2.
std::size_t FileNameOffset(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsPathSeparator(path[i - 1]))
            return i;
    }
    return HasDrive(path) ? 2 : 0;
}

// Keeps the trailing separator: "C:/music/song.mid" gives "C:/music/". With no separator, only the
// drive ("C:") or an empty view comes back.
std::string_view FolderOf(std::string_view path) {
    const std::size_t start = HasDrive(path) ? 2 : 0;
    const std::size_t offset = FileNameOffset(path);
    return offset > start ? path.substr(0, offset) : path.substr(0, start);
}

std::string_view FileNameOf(std::string_view path) {
    return path.substr(FileNameOffset(path));
}

// The last dot of the file name alone counts, so "a.b/c" has no extension, and "x.tar.gz" has
// ".gz".
std::string_view ExtensionOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string_view TitleOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    return name.substr(0, name.size() - ExtensionOf(name).size());
}

// For "C:/music/song.mid" this gives drive "C:", folder "/music/", title "song" and extension
// ".mid". The folder is the span between the drive and the file name.
PathParts SplitPath(std::string_view path) {
    PathParts parts;
    const std::size_t driveLength = HasDrive(path) ? 2 : 0;
    const std::size_t nameOffset = FileNameOffset(path);
    parts.drive = path.substr(0, driveLength);
    parts.folder = path.substr(driveLength, nameOffset - driveLength);
    parts.title = TitleOf(path);
    parts.extension = ExtensionOf(path);
    return parts;
}

// The drive letter is dropped and every backslash becomes '/', so "C:\a\b" becomes "/a/b".
std::string ToNativePath(std::string_view storedPath) {
    std::string native(storedPath.substr(HasDrive(storedPath) ? 2 : 0));
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

// All or nothing: a text that does not fit with its zero leaves out empty and answers false, so a
// caller never gets a cut path. With outSize 4, "abc" fits and "abcd" does not.
bool CopyPath(char* out, std::size_t outSize, std::string_view text) {
    if (out == nullptr || outSize == 0)
        return false;
    if (text.size() >= outSize) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return true;
}

// A '/' is added only between a non-empty folder and the name; an empty folder yields the name
// alone.
std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    if (!joined.empty() && !IsPathSeparator(joined.back()))
        joined += '/';
    joined += name;
    return joined;
}

bool JoinPath(char* out, std::size_t outSize, std::string_view folder, std::string_view name) {
    return CopyPath(out, outSize, JoinPath(folder, name));
}

// HOME wins when set and non-empty; otherwise the password entry of the current user is used. The
// result ends in '/' unless neither source gives a folder, in which case it is empty.
std::string HomeFolder() {
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] != '\0')
        home = variable;
    else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        home = user->pw_dir;
    if (!home.empty() && home.back() != '/')
        home += '/';
    return home;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

} // namespace platform
