// tonahost edit: loads the SDL presenter, the module tonahost-edit.so beside the executable, and hands the
// command over to it. Only this command needs SDL, so the others start without it. Main thread.
#include <dlfcn.h>

#include <filesystem>

#include "host/Commands.h"

namespace {
using RunEditEntry = int (*)(const HostOptions*);
}

int RunEdit(const HostOptions& options) {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return ReportFailure("cannot find where tonahost lives, so not its tonahost-edit.so either");
    const std::string module = (executable.parent_path() / "tonahost-edit.so").string();
    // Kept loaded to the end of the process: SDL and the display libraries it brings stay known by name for
    // whatever reports on them at exit.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr)
        return ReportFailure(std::string("the edit command needs tonahost-edit.so: ") + dlerror());
    auto entry = reinterpret_cast<RunEditEntry>(dlsym(handle, "TonahostRunEdit"));
    const int result = entry != nullptr ? entry(&options)
                                        : ReportFailure("'" + module + "' is not tonahost's editor module");
    dlclose(handle);
    return result;
}
