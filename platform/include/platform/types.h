// The scalar types, handles and constants the instruments use in their calls to the platform.
// Sizes follow the 32-bit platform they were written for (DWORD and LONG are 32 bits here too).
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using INT = int;
using UINT = unsigned int;
using BOOL = int;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using HANDLE = void*;
using HGLOBAL = void*;
using HINSTANCE = void*;
using HMODULE = void*;
using FOURCC = DWORD;
// A time stamp in 100-nanosecond units since 1601-01-01 (UTC), as file searches report it.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
// Handles of the window system, the drawing layer and multimedia I/O: distinct incomplete types, so that one
// cannot be passed for another.
struct WindowObject;
using HWND = WindowObject*;
struct DeviceContext;
using HDC = DeviceContext*;
struct MmioStream;
using HMMIO = MmioStream*;
// Integer types wide enough for a pointer: message parameters carry pointers on a 64-bit build.
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr std::size_t MAX_PATH = 260;
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

constexpr WORD LOWORD(DWORD value) { return static_cast<WORD>(value & 0xFFFFu); }
constexpr WORD HIWORD(DWORD value) { return static_cast<WORD>((value >> 16) & 0xFFFFu); }
constexpr BYTE LOBYTE(DWORD value) { return static_cast<BYTE>(value & 0xFFu); }
constexpr BYTE HIBYTE(DWORD value) { return static_cast<BYTE>((value >> 8) & 0xFFu); }
constexpr DWORD MAKELONG(WORD low, WORD high) { return DWORD(low) | (DWORD(high) << 16); }
