// Plain file access in the style of the 16-bit-era calls, file search and the current folder. Paths are
// native (POSIX) paths; a backslash is an ordinary character here (see paths.h to convert stored Windows
// paths). Every call is thread-safe; one open file or search must not be used by two threads at once.
#pragma once

#include "platform/types.h"

using HFILE = int;
inline constexpr HFILE HFILE_ERROR = -1;

inline constexpr UINT OF_READ = 0x0000;
inline constexpr UINT OF_WRITE = 0x0001;
inline constexpr UINT OF_READWRITE = 0x0002;
inline constexpr UINT OF_SHARE_COMPAT = 0x0000; // sharing modes are accepted and ignored
inline constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
inline constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
inline constexpr UINT OF_SHARE_DENY_READ = 0x0030;
inline constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
inline constexpr UINT OF_DELETE = 0x0200;
inline constexpr UINT OF_CREATE = 0x1000;
inline constexpr UINT OF_EXIST = 0x4000;

inline constexpr int OFS_MAXPATHNAME = 128;

// What OpenFile reports: nErrCode is the errno of a failure (0 on success), szPathName the path as opened
// (cut to 127 characters when longer; the open itself works with any length).
struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME];
};

// Opens a file: OF_READ, OF_WRITE or OF_READWRITE; OF_CREATE creates it or empties an existing one, open for
// reading and writing. OF_EXIST only checks that it can be opened (the file is closed again; a value other
// than HFILE_ERROR means yes); OF_DELETE deletes it. The position starts at 0. HFILE_ERROR on failure; only a
// regular file opens (a folder, a FIFO or a device fails at once, without waiting). info may be nullptr.
HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style);

// Reads up to count bytes (fewer only at the end of the file). Returns the bytes read, or HFILE_ERROR
// (as UINT: 0xFFFFFFFF) on failure.
UINT _lread(HFILE file, LPVOID buffer, UINT count);
// Same, with a signed count: a negative count fails. Returns the bytes read or HFILE_ERROR.
LONG _hread(HFILE file, LPVOID buffer, LONG count);
// Writes count bytes. Returns count, or HFILE_ERROR (as UINT) when not all could be written.
UINT _lwrite(HFILE file, LPCSTR buffer, UINT count);
LONG _hwrite(HFILE file, LPCSTR buffer, LONG count);

inline constexpr int FILE_BEGIN = 0;
inline constexpr int FILE_CURRENT = 1;
inline constexpr int FILE_END = 2;

// Moves the file position by offset from the origin and returns the new position; HFILE_ERROR for a bad
// origin, a position before the start, or one beyond what LONG holds (the position is then unchanged).
LONG _llseek(HFILE file, LONG offset, int origin);

// Closes the file: 0 on success, HFILE_ERROR otherwise.
HFILE _lclose(HFILE file);

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x0001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x0002;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x0010;
inline constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x0040; // a FIFO, a device or a socket: no file call opens it
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x0080;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x0400; // the entry is a symbolic link

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime; // the status-change time: POSIX keeps no creation time
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14]; // always empty
};

// Starts a search for the entries of one folder that match a pattern: "folder/pattern", or just "pattern" for
// the current folder. '*' matches any run of characters, '?' any one, "*.*" everything; letters match in
// either case. Entries come sorted by their names compared in upper case (ties: byte order), "." and ".."
// first where the pattern matches them. Attributes follow symbolic links (a link to a folder is a folder,
// a link to a FIFO or a device is FILE_ATTRIBUTE_DEVICE) and add FILE_ATTRIBUTE_REPARSE_POINT; names
// beginning with '.' are FILE_ATTRIBUTE_HIDDEN.
// Fills data with the first match and returns the search handle; INVALID_HANDLE_VALUE when the folder cannot
// be read or nothing matches.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
// The next match: TRUE, or FALSE when there is none left.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
// Ends a search. FALSE for a handle that is not a search.
BOOL FindClose(HANDLE search);

// The current folder, absolute. Returns its length without the zero; when it does not fit, writes nothing and
// returns the size needed including the zero; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
// Changes the current folder of the whole process (every thread). FALSE when it cannot be entered.
BOOL SetCurrentDirectoryA(LPCSTR path);
