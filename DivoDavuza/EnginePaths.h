// The engine's path functions: folder, file name, title and file-name offset of a path, for the setup files,
// the wave loading and the controller's folders. Paths may hold '\\' or '/' and a drive letter; any thread.
#pragma once

#include <string>

// The drive and folder of the path with its trailing separator ("" when it has none).
std::string GetPathFolder(const char* path);
// The file name with its extension.
std::string GetPathFileName(const char* path);
// The file name without its extension, its first letter made upper case.
std::string GetPathTitle(const char* path);
// The index of the first character after the last separator (0 when there is none).
int GetFileNameOffset(const char* path);
