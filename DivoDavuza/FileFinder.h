// Searches a folder tree for a file of a given name, for the setup loader when a wave file is no longer where
// the setup says. Runs on the caller's thread; never changes the process's current folder.
#pragma once

#include <string>

#include "platform/types.h"

class FileFinder {
  public:
    // path: the stored path of the missing file (may use '\\' or '/'; read up to MAX_PATH characters); the
    // file name sought is its part after the last separator. nameOffset: where the caller believes the name
    // begins; the finder takes it from the path itself. folder plays no part in the search.
    FileFinder(const char* path, const int* nameOffset, const char* folder);
    virtual ~FileFinder();

    // 1 when a file of that name (letters in either case) exists in startFolder or any folder below it, else
    // 0. Every folder's own files come before its subfolders, sorted as FindFirstFileA lists them, and the
    // last match wins. Folders whose names begin with '.', symbolic links to folders and unreadable folders
    // are not entered; a match whose full path would not fit MAX_PATH - 1 characters is passed over. After 1,
    // the path and name offset name the file found; after 0 they are those given at construction.
    int Find(const char* startFolder);

    // The found (or given) path, zero-terminated, at most MAX_PATH - 1 characters.
    const char* GetPath() const { return m_Path; }
    // Where the file name begins within GetPath().
    int GetNameOffset() const { return m_NameOffset; }

  private:
    // Searches folder (no trailing separator, except for the root) and the folders below it.
    void SearchFolder(std::string& folder);

    char m_Path[MAX_PATH];
    int m_NameOffset;
    char m_Name[MAX_PATH];
    int m_NameLength;
    bool m_Found;
};
