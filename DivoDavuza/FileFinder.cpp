// The file finder: a depth-first walk of explicit folder paths (the process's current folder is shared with
// the host and stays untouched). Runs on the caller's thread while the setup loader has renders silenced.
#include "DivoDavuza/FileFinder.h"

#include <cstring>
#include <vector>

#include "platform/fileio.h"
#include "platform/paths.h"

FileFinder::FileFinder(const char* path, const int* /*nameOffset*/, const char* /*folder*/)
    : m_Path{}, m_NameOffset(0), m_Name{}, m_NameLength(0), m_Found(false) {
    // The stored path may come from a fixed-size field without its zero: such a path names no file.
    const std::string_view stored = platform::FieldText(path, MAX_PATH);
    if (stored.size() >= MAX_PATH)
        return;
    platform::CopyPath(m_Path, sizeof(m_Path), stored);
    // The name is taken from the path itself, whatever offset the caller kept for it.
    m_NameOffset = static_cast<int>(platform::FileNameOffset(stored));
    const std::string_view name = stored.substr(static_cast<std::size_t>(m_NameOffset));
    platform::CopyPath(m_Name, sizeof(m_Name), name);
    m_NameLength = static_cast<int>(name.size());
}

FileFinder::~FileFinder() = default;

int FileFinder::Find(const char* startFolder) {
    m_Found = false;
    if (m_NameLength == 0 || startFolder == nullptr || startFolder[0] == '\0')
        return 0;
    std::string folder = startFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    SearchFolder(folder);
    return m_Found ? 1 : 0;
}

void FileFinder::SearchFolder(std::string& folder) {
    const std::size_t folderLength = folder.size();
    const bool isRoot = folder == "/";
    // Nothing below this folder could be stored in a path of MAX_PATH - 1 characters: the walk ends here,
    // which also bounds it in folder cycles that links or mounts might make.
    if (folderLength + (isRoot ? 0 : 1) + static_cast<std::size_t>(m_NameLength) > MAX_PATH - 1)
        return;
    if (!isRoot)
        folder += '/';
    const std::size_t prefixLength = folder.size();

    WIN32_FIND_DATAA entry;
    folder += '*';
    HANDLE search = FindFirstFileA(folder.c_str(), &entry);
    folder.resize(prefixLength);
    if (search == INVALID_HANDLE_VALUE) {
        folder.resize(folderLength);
        return;
    }
    std::vector<std::string> subfolders;
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // Hidden folders (and "." and "..") are not entered, nor links to folders, which could loop.
            if (entry.cFileName[0] != '.' && (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
                subfolders.emplace_back(entry.cFileName);
            }
        } else if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) ==
                       0 && // a FIFO or a device holds no wave
                   platform::EqualsNoCase(entry.cFileName, std::string_view(m_Name, m_NameLength))) {
            // The name as it is on disk: letters may differ in case from the stored one. A later match
            // replaces an earlier one; the length check above guarantees that the path fits.
            folder += entry.cFileName;
            if (folder.size() < sizeof(m_Path)) {
                std::memcpy(m_Path, folder.c_str(), folder.size() + 1);
                m_NameOffset = static_cast<int>(prefixLength);
                m_Found = true;
            }
            folder.resize(prefixLength);
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);

    for (const std::string& name : subfolders) {
        folder += name;
        SearchFolder(folder);
        folder.resize(prefixLength);
    }
    folder.resize(folderLength);
}
