// Shell services as far as the instruments use them: the system image list (its handle and the places of its
// small document and folder icons) and SHGetFileInfoA, which tells where a path's icon sits in it.
// Thread-safe.
#pragma once

#include "platform/window.h"

struct SystemImageList;
using HIMAGELIST = SystemImageList*;
using DWORD_PTR = std::uintptr_t;

inline constexpr UINT SHGFI_SMALLICON = 0x00000001;
inline constexpr UINT SHGFI_OPENICON = 0x00000002;
inline constexpr UINT SHGFI_SYSICONINDEX = 0x00004000;

struct SHFILEINFOA {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    CHAR szDisplayName[MAX_PATH];
    CHAR szTypeName[80];
};

// The one system image list: small (16 x 16) icons of a document, a closed folder and an open folder, at
// these indexes.
inline constexpr int kDocumentIconIndex = 0;
inline constexpr int kFolderIconIndex = 1;
inline constexpr int kOpenFolderIconIndex = 2;

// With SHGFI_SYSICONINDEX: sets iIcon to the index of the icon of an existing path in the system image list
// (a folder's closed icon, or with SHGFI_OPENICON its open one; the document icon for anything else) and
// answers the list's handle; SHGFI_SMALLICON asks for the small list, the only one there is. Answers 0 for a
// path that does not exist and for requests without SHGFI_SYSICONINDEX (nothing else is looked up). The
// file attributes are not used.
DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD fileAttributes, SHFILEINFOA* info, UINT infoSize, UINT flags);
