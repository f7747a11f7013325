// What every command starts with: the plug-in library, the host window and one open instance with its state
// loaded; torn down in the reverse order (instance closed, window destroyed, library unloaded). Host thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/CommandLine.h"
#include "host/HostWindow.h"
#include "host/PluginInstance.h"
#include "host/PluginLibrary.h"

class HostSession {
  public:
    // Loads the library, creates the host window, opens an instance, shows its editor once and hides it again
    // (as a host does when an instrument is put into a song), and loads --state. nullptr and a one-line error
    // when any step fails (whatever was opened is closed again).
    static std::unique_ptr<HostSession> Start(const HostOptions& options, std::string& error,
                                              CallbackListener listener = {});
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    PluginInstance& Instance() { return *instance_; }
    HostWindow& Window() { return *window_; }
    // Saves --save-state when one was asked for.
    std::optional<std::string> SaveStateIfAsked();

  private:
    HostSession() = default;

    HostOptions options_;
    std::unique_ptr<PluginLibrary> library_;
    std::unique_ptr<HostWindow> window_;
    std::unique_ptr<PluginInstance> instance_;
};
