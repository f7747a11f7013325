// The engine's path functions over the platform's path splitting; a path is read up to MAX_PATH characters.
#include "DivoDavuza/EnginePaths.h"

#include <cctype>

#include "platform/paths.h"
#include "platform/types.h"

namespace {

std::string_view PathText(const char* path) {
    return platform::FieldText(path, MAX_PATH);
}

} // namespace

std::string GetPathFolder(const char* path) {
    return std::string(platform::FolderOf(PathText(path)));
}

std::string GetPathFileName(const char* path) {
    return std::string(platform::FileNameOf(PathText(path)));
}

std::string GetPathTitle(const char* path) {
    std::string title(platform::TitleOf(PathText(path)));
    if (!title.empty())
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

int GetFileNameOffset(const char* path) {
    return static_cast<int>(platform::FileNameOffset(PathText(path)));
}
