// A plug-in library loaded with dlopen (RTLD_LOCAL) and its one export, unloaded again when the object goes.
// Host thread; Call may also be made from the host's audio thread.
#pragma once

#include <memory>
#include <string>

#include "protocol/HostProtocol.h"

class PluginLibrary {
  public:
    // Loads the library at `path`. On failure answers nullptr and sets `error` to a one-line reason (no such
    // file, not a loadable library, no TonalithSynthesizer export).
    static std::unique_ptr<PluginLibrary> Load(const std::string& path, std::string& error);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Calls the export. Only the low 16 bits of a plug-in's answer carry meaning.
    WORD Call(LONG operation, HostRecord* record) const { return WORD(entry_(operation, record) & 0xFFFF); }

    const std::string& Path() const { return path_; }
    // The file name without its folder, e.g. "Tamboro.Syn": how state files name the plug-in.
    std::string FileName() const;

  private:
    PluginLibrary(void* handle, TonalithSynthesizerProc entry, std::string path)
        : handle_(handle), entry_(entry), path_(std::move(path)) {}

    void* handle_;
    TonalithSynthesizerProc entry_;
    std::string path_;
};
