// Run-time classes, files, framework message boxes and the framework's resource module.
#include "platform/framework.h"

#include <cstring>
#include <mutex>
#include <string>

#include "../never_destroyed.h"

namespace {

// Holds the framework's process-wide state: registered run-time classes, the application name and
// the resource module, all guarded by one mutex that is never destroyed. Each AFX_CLASSINIT adds
// its CRuntimeClass to the registry for as long as it lives, which lets FromName look classes up
// by name. IsKindOf works by walking the chain of base-class pointers. CFile maps its open flags
// onto C stdio modes, while CMemFile keeps its bytes in memory with a position that may go past
// the end. Message boxes take their caption from the stored application name.
std::mutex& FrameworkMutex() {
    static platform::detail::NeverDestroyed<std::mutex> mutex;
    return *mutex;
}

std::vector<CRuntimeClass*>& Classes() {
    static platform::detail::NeverDestroyed<std::vector<CRuntimeClass*>> classes;
    return *classes;
}

std::string& AppName() {
    static platform::detail::NeverDestroyed<std::string> name;
    return *name;
}

HINSTANCE resourceHandle = nullptr;

} // namespace

CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

bool CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

// The walk starts at this class itself, so a class counts as derived from itself. It stops at the
// first class whose base pointer is null.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

// When a name is registered more than once, the earliest registration still alive is returned.
CRuntimeClass* CRuntimeClass::FromName(LPCSTR name) {
    if (name == nullptr)
        return nullptr;
    std::lock_guard lock(FrameworkMutex());
    for (CRuntimeClass* c : Classes())
        if (std::strcmp(c->m_lpszClassName, name) == 0)
            return c;
    return nullptr;
}

// Registration lasts for the lifetime of this object, and the destructor takes the entry out
// again.
AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* runtimeClass) : registered(runtimeClass) {
    std::lock_guard lock(FrameworkMutex());
    Classes().push_back(runtimeClass);
}

AFX_CLASSINIT::~AFX_CLASSINIT() {
    std::lock_guard lock(FrameworkMutex());
    auto& classes = Classes();
    // Only the first matching entry is erased, so a class registered twice stays findable until
    // both registrations are gone.
    for (auto it = classes.begin(); it != classes.end(); ++it)
        if (*it == registered) {
            classes.erase(it);
            break;
        }
}

BOOL CFile::Open(LPCSTR path, UINT flags) {
    // Open closes any file already held first, so a failed open leaves the object closed.
    Close();
    if (path == nullptr)
        return FALSE;
    // Without modeCreate, read access gives "rb" and any other access gives "r+b", which requires
    // the file to exist. With modeCreate, modeNoTruncate gives "a+b", read-write gives "w+b", and
    // every other access gives "wb", which truncates.
    const UINT access = flags & 3;
    const char* mode = "rb";
    if (flags & modeCreate)
        mode = (flags & modeNoTruncate) ? "a+b" : (access == modeReadWrite ? "w+b" : "wb");
    else if (access != modeRead)
        mode = "r+b";
    file_ = std::fopen(path, mode);
    // In "a+b" mode stdio starts reads at position 0, while writes still go to the end of the
    // file.
    if (file_ != nullptr && (flags & modeCreate) && (flags & modeNoTruncate))
        std::fseek(file_, 0, SEEK_SET);
    return file_ != nullptr ? TRUE : FALSE;
}

UINT CFile::Read(void* buffer, UINT count) {
    if (file_ == nullptr || buffer == nullptr || count == 0)
        return 0;
    // A short read, caused by end of file or an error, returns the number of bytes actually read.
    return UINT(std::fread(buffer, 1, count, file_));
}

BOOL CFile::Write(const void* buffer, UINT count) {
    if (file_ == nullptr || (buffer == nullptr && count > 0))
        return FALSE;
    return std::fwrite(buffer, 1, count, file_) == count ? TRUE : FALSE;
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    if (file_ == nullptr)
        return 0;
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    if (fseeko(file_, off_t(offset), whence) != 0)
        return GetPosition();
    return GetPosition();
}

ULONGLONG CFile::GetPosition() const {
    if (file_ == nullptr)
        return 0;
    const off_t position = ftello(file_);
    return position < 0 ? 0 : ULONGLONG(position);
}

// Finds the length by seeking to the end, then restores the caller's position before returning.
ULONGLONG CFile::GetLength() const {
    if (file_ == nullptr)
        return 0;
    const off_t here = ftello(file_);
    fseeko(file_, 0, SEEK_END);
    const off_t length = ftello(file_);
    fseeko(file_, here, SEEK_SET);
    return length < 0 ? 0 : ULONGLONG(length);
}

void CFile::Close() {
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
}

UINT CMemFile::Read(void* buffer, UINT count) {
    // At or past the end this reads nothing. For example, with 10 bytes at position 7, a request
    // for 8 bytes copies 3 and leaves the position at 10.
    if (buffer == nullptr || position_ >= bytes_.size())
        return 0;
    const std::size_t available = bytes_.size() - std::size_t(position_);
    const std::size_t n = std::min<std::size_t>(count, available);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return UINT(n);
}

BOOL CMemFile::Write(const void* buffer, UINT count) {
    if (buffer == nullptr && count > 0)
        return FALSE;
    // Writing past the end first fills the gap with zeros. For example, with 4 bytes at position
    // 10, writing 3 bytes resizes to 13, leaving bytes 4 to 9 zero.
    const std::size_t end = std::size_t(position_) + count;
    if (end > bytes_.size())
        bytes_.resize(end, 0);
    if (count > 0)
        std::memcpy(bytes_.data() + position_, buffer, count);
    position_ = end;
    return TRUE;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
    const LONGLONG base = from == current ? LONGLONG(position_) : from == end ? LONGLONG(bytes_.size()) : 0;
    const LONGLONG target = base + offset;
    // A target before the start leaves the position unchanged. For example, Seek(-20, current) at
    // position 10 still returns 10.
    if (target >= 0)
        position_ = ULONGLONG(target);
    return position_;
}

// The third argument is ignored, and the caption is the current application name.
int AfxMessageBox(LPCSTR text, UINT type, UINT) {
    return MessageBoxA(nullptr, text, AfxGetAppName(), type);
}

LPCSTR AfxGetAppName() {
    std::lock_guard lock(FrameworkMutex());
    // The returned pointer belongs to the stored string and stays valid only until the next
    // AfxSetAppName replaces it.
    return AppName().c_str();
}

void AfxSetAppName(LPCSTR name) {
    std::lock_guard lock(FrameworkMutex());
    AppName() = name != nullptr ? name : "";
}

HINSTANCE AfxGetResourceHandle() {
    std::lock_guard lock(FrameworkMutex());
    return resourceHandle;
}

void AfxSetResourceHandle(HINSTANCE module) {
    std::lock_guard lock(FrameworkMutex());
    resourceHandle = module;
}

HINSTANCE AfxGetInstanceHandle() {
    // Answers the same module as AfxGetResourceHandle.
    return AfxGetResourceHandle();
}
