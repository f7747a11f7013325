// Kernel objects and process services: recursive mutexes, sleeping, the millisecond clock and module paths.
// Every call here is thread-safe.
#pragma once

#include "platform/types.h"

inline constexpr DWORD WAIT_OBJECT_0 = 0x00000000u;
inline constexpr DWORD WAIT_TIMEOUT = 0x00000102u;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// Creates a recursive mutex: the owning thread may take it again and must release it as often as it took it.
// initialOwner TRUE makes the calling thread its owner (taken once). security and name are ignored: every
// call makes a new, unnamed mutex. Returns nullptr only when memory runs out.
HANDLE CreateMutexA(LPVOID security, BOOL initialOwner, LPCSTR name);

// Takes a mutex, waiting at most ms milliseconds (0: just try; INFINITE: wait as long as it takes).
// WAIT_OBJECT_0 when taken (again, if already owned by this thread), WAIT_TIMEOUT when the time ran out,
// WAIT_FAILED for a null or invalid handle. An owner that ends without releasing keeps it for ever.
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);

// Gives up one level of ownership. FALSE when the calling thread does not own the mutex (nothing changes).
BOOL ReleaseMutex(HANDLE handle);

// Destroys a kernel object made here (a mutex or a file search). FALSE for null or INVALID_HANDLE_VALUE.
// A mutex must not be held or waited for while it is closed.
BOOL CloseHandle(HANDLE handle);

// Suspends the calling thread for ms milliseconds; Sleep(0) only yields the rest of its time slice.
void Sleep(DWORD ms);

// Milliseconds since an arbitrary start (steady, never set back); wraps around after 2^32 ms (49.7 days).
DWORD timeGetTime();

// The module (executable or shared library) that contains the given code or data address; nullptr when the
// address belongs to no loaded module. The handle can be passed to GetModuleFileNameA.
HMODULE GetModuleHandleFromAddress(const void* address);

// nullptr: the running program's executable (its path comes from GetModuleFileNameA). Other module names are
// not looked up (nullptr).
HMODULE GetModuleHandleA(LPCSTR name);

// Writes the absolute path of a module's file. A null module means the module that contains the code calling
// GetModuleFileNameA (so a plug-in asking with nullptr gets its own library's path, not the host's). The
// caller is found by its return address: code inside this library, or a call the compiler turns into a tail
// jump, should pass GetModuleHandleFromAddress(some function of the module) instead.
// Returns the length written without the terminating zero; when the buffer is too small the path is cut to
// size - 1 characters, still terminated, and size is returned. 0 on failure (buffer untouched except
// for a terminating zero when size > 0).
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// The folder for temporary files ($TMPDIR, else /tmp) with a trailing '/'. Returns its length without the
// terminating zero; when it does not fit, writes nothing and returns the size needed including the zero.
DWORD GetTempPathA(DWORD size, LPSTR buffer);
