// Loading and unloading plug-in libraries with the dynamic loader. Host thread.
#include "host/PluginLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace {

std::string DynamicLoaderError() {
    // dlerror gives null when no error is pending, so a fixed text stands in.
    const char* text = dlerror();
    return text != nullptr ? text : "unknown error";
}

} // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& path, std::string& error) {
    std::error_code status;
    const auto kind = std::filesystem::status(path, status).type();
    // Using the error_code form means status does not throw; a missing path and any other status
    // error both count as not found.
    if (kind == std::filesystem::file_type::not_found || status) {
        error = "cannot find plug-in '" + path + "'";
        return nullptr;
    }
    // A folder is turned down before dlopen, so its message says what is wrong.
    if (kind == std::filesystem::file_type::directory) {
        error = "'" + path + "' is a folder, not a plug-in library";
        return nullptr;
    }
    // A name without a folder would send the loader searching the library path: load the file named.
    const std::string loadPath = path.find('/') == std::string::npos ? "./" + path : path;
    // Any pending loader error is cleared first, so the text read after a failed dlopen belongs to
    // this call.
    dlerror();
    // RTLD_NOW resolves every symbol at load, so unresolved ones fail here rather than at a later
    // call. RTLD_LOCAL keeps the library's symbols from being used to resolve libraries loaded
    // later.
    void* handle = dlopen(loadPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        error = "'" + path + "' is not a plug-in library: " + DynamicLoaderError();
        return nullptr;
    }
    auto entry = reinterpret_cast<TonalithSynthesizerProc>(dlsym(handle, "TonalithSynthesizer"));
    if (entry == nullptr) {
        // A library without the export is unloaded again before returning, so a failed Load leaves
        // nothing loaded.
        dlclose(handle);
        error = "'" + path + "' has no TonalithSynthesizer export";
        return nullptr;
    }
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(handle, entry, path));
}

PluginLibrary::~PluginLibrary() {
    dlclose(handle_);
}

std::string PluginLibrary::FileName() const {
    return std::filesystem::path(path_).filename().string();
}
