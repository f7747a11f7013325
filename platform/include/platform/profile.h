// Profile (INI) files: sections of key=value lines, names compared without regard to case. Reads never write
// beyond the buffer given; writes create the file, section and key as needed and keep every other line.
// Thread-safe: all profile calls of the process are serialised.
#pragma once

#include <string>

#include "platform/types.h"

// File names: a bare file name (no '/') lives in the configuration folder ($XDG_CONFIG_HOME, default
// ~/.config), where the instruments' profiles kept "in the Windows folder" go; any other path is used as
// given. Only a regular file is read: a FIFO or a device reads as a missing file.

// Copies the value of key in section into buffer (size bytes, always terminated when size > 0), without the
// blanks around it and without one pair of enclosing quotes. A missing file, section or key gives the default
// (nullptr: empty) without its trailing blanks. A result that does not fit is cut to size - 1 characters.
// Returns the number of characters copied without the terminating zero.
// section nullptr: copies every section name; key nullptr: every key name of the section; each name is
// zero-terminated and the list ends with an extra zero. A list that does not fit is cut, still ends with two
// zeros, and size - 2 is returned.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName);

// The value read as a decimal integer (optional sign, leading digits; "12abc" is 12, "abc" is 0; a negative
// value comes back as its two's complement). The default when the key is missing or its value empty.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

// Sets key in section to value, creating the file, the section (at the end) and the key (after the section's
// last line) as needed; an existing key keeps its spelling and place. value nullptr deletes the key,
// key nullptr deletes the whole section. The file is replaced in one step (written aside, then renamed), and
// lines end in "\r\n" as the files always did. FALSE when section or fileName is nullptr or the file cannot
// be written.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// The application profile: the same calls on the file named by SetApplicationProfileName. Until a name is
// set, reads give the default and writes fail.
DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);
UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue);
BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);

namespace platform {
// Names the process's application profile file, e.g. "Tamboro.INI" (a bare name goes to the configuration
// folder; tests may give a full path). nullptr or "" clears it.
void SetApplicationProfileName(LPCSTR fileName);
// The full path of the application profile ("" when none is set).
std::string ApplicationProfilePath();
// Where a profile file name given to the calls above is read and written.
std::string ResolveProfilePath(LPCSTR fileName);
} // namespace platform
