// Small path helpers shared across the project. They accept both '/' and '\\' as separators, since paths
// stored by the instruments hold backslashes and sometimes a drive letter, and they never write beyond the
// buffers they are given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

// The text of a fixed-size character field, which may lack its terminating zero.
std::string_view FieldText(const char* field, std::size_t fieldSize);

// Where the file name begins: the index after the last separator (0 when there is none; after a drive
// letter's ':' too, as in "C:name").
std::size_t FileNameOffset(std::string_view path);
// The folder part including its trailing separator ("" when there is none).
std::string_view FolderOf(std::string_view path);
// The file name part.
std::string_view FileNameOf(std::string_view path);
// The extension of the file name including its '.', "" when the name has none.
std::string_view ExtensionOf(std::string_view path);
// The file name without its extension.
std::string_view TitleOf(std::string_view path);

// The four parts of a stored Windows path: "C:\\Music\\kit.tsq" -> drive "C:", folder "\\Music\\", title
// "kit", extension ".tsq". Any part may be empty; joined in order they give the path back.
struct PathParts {
    std::string_view drive;
    std::string_view folder;
    std::string_view title;
    std::string_view extension;
};
PathParts SplitPath(std::string_view path);

// A stored path made native: backslashes become '/', and a leading drive letter ("C:") is dropped.
std::string ToNativePath(std::string_view storedPath);

// Copies text into out (outSize bytes with its zero). When it does not fit, out becomes "" and the answer is
// false: a cut path would name another file.
bool CopyPath(char* out, std::size_t outSize, std::string_view text);
// folder + separator + name into out: '/' is put between them unless folder is empty or already ends in a
// separator. Same truncation rule as CopyPath.
bool JoinPath(char* out, std::size_t outSize, std::string_view folder, std::string_view name);
std::string JoinPath(std::string_view folder, std::string_view name);

// The user's home folder with its trailing '/' ($HOME, else the user's entry in the password database), or ""
// when neither names one.
std::string HomeFolder();

// Compare as the Windows file system does: ASCII letters without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

} // namespace platform
