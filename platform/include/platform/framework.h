// The small application framework the drum machine's classes derive from: objects with run-time classes and
// dynamic creation, files (CFile on disk, CMemFile in memory), message boxes captioned with the application's
// name, and the module whose resources the framework loads from.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/types.h"

using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;

class CObject;
class CArchive;

// A class known by name: CreateObject makes a new, default-constructed one when the class allows it.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const { return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // A class registered under that name, or nullptr.
    static CRuntimeClass* FromName(LPCSTR name);
};

// Registers a run-time class when the library that defines it is loaded (and forgets it at unload).
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* runtimeClass);
    ~AFX_CLASSINIT();
    CRuntimeClass* registered;
};

class CObject {
  public:
    virtual ~CObject() = default;
    virtual CRuntimeClass* GetRuntimeClass() const;
    // Stores nothing unless a class says otherwise.
    virtual void Serialize(CArchive&) {}
    bool IsKindOf(const CRuntimeClass* runtimeClass) const;
    static CRuntimeClass classCObject;

  protected:
    CObject() = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)
#define DECLARE_DYNCREATE(class_name)                                                                        \
  public:                                                                                                    \
    static CRuntimeClass class##class_name;                                                                  \
    CRuntimeClass* GetRuntimeClass() const override;                                                         \
    static CObject* CreateObject();
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    CObject* class_name::CreateObject() {                                                                    \
        return new class_name;                                                                               \
    }                                                                                                        \
    CRuntimeClass class_name::class##class_name = {                                                          \
        #class_name, int(sizeof(class_name)), 0, class_name::CreateObject, RUNTIME_CLASS(base_class_name)};  \
    CRuntimeClass* class_name::GetRuntimeClass() const {                                                     \
        return RUNTIME_CLASS(class_name);                                                                    \
    }                                                                                                        \
    static const AFX_CLASSINIT init_##class_name(RUNTIME_CLASS(class_name));

// A file read and written in binary. Read answers the bytes read (fewer at the end of the file); seeking past
// the end is allowed, reading there gives 0 bytes. No call throws.
class CFile : public CObject {
  public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(LPCSTR path, UINT flags) { Open(path, flags); }
    ~CFile() override { Close(); }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(LPCSTR path, UINT flags);
    virtual UINT Read(void* buffer, UINT count);
    virtual BOOL Write(const void* buffer, UINT count);
    // Answers the new position; a position before the start leaves the position and answers it unchanged.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void Close();
    bool IsOpen() const { return file_ != nullptr; }

  private:
    std::FILE* file_ = nullptr;
};

// A file in memory: a copy of the given bytes (or empty and growing when written).
class CMemFile : public CFile {
  public:
    CMemFile() = default;
    CMemFile(const BYTE* data, UINT size) : bytes_(data, data + size) {}

    BOOL Open(LPCSTR, UINT) override { return TRUE; }
    UINT Read(void* buffer, UINT count) override;
    BOOL Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return position_; }
    ULONGLONG GetLength() const override { return bytes_.size(); }
    void Close() override {}
    const std::vector<BYTE>& Bytes() const { return bytes_; }

  private:
    std::vector<BYTE> bytes_;
    ULONGLONG position_ = 0;
};

// A message box with the application's name as its caption (MessageBoxA through the process-wide handler).
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// The application's name (the caption of framework message boxes); set by the application object.
LPCSTR AfxGetAppName();
void AfxSetAppName(LPCSTR name);
// The module whose resources the framework loads (bitmaps, menus, dialogs): set by the application object.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AfxGetInstanceHandle();
