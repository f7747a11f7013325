// Starting and ending a host session. Host thread.
#include "host/HostSession.h"

#include "host/StateFile.h"

#include <cstdio>

std::unique_ptr<HostSession> HostSession::Start(const HostOptions& options, std::string& error,
                                                CallbackListener listener) {
    std::unique_ptr<HostSession> session(new HostSession());
    session->options_ = options;
    session->library_ = PluginLibrary::Load(options.plugin, error);
    if (!session->library_)
        return nullptr;
    session->window_ = HostWindow::Create(error);
    if (!session->window_)
        return nullptr;
    InstanceSettings settings;
    settings.hostWindow = session->window_->Handle();
    settings.hostId = 1;
    settings.sampleRate = DWORD(options.rate);
    settings.tempo = float(options.tempo);
    settings.verbose = options.verbose;
    session->instance_ = std::make_unique<PluginInstance>(*session->library_, settings, std::move(listener));
    auto failure = session->instance_->Open();
    HostWindow::Pump();
    if (!failure) {
        // As a host does when an instrument is put into a song: its editor opens once and is closed again.
        // The drum machine gives a new instance its kit when the editor first shows it.
        session->instance_->ShowEditor();
        HostWindow::Pump();
        session->instance_->HideEditor();
        HostWindow::Pump();
    }
    if (!failure && !options.stateIn.empty())
        failure = LoadStateFile(options.stateIn, *session->instance_);
    if (failure) {
        error = *failure;
        return nullptr;
    }
    HostWindow::Pump();
    return session;
}

HostSession::~HostSession() {
    if (instance_) {
        instance_->Close();
        HostWindow::Pump();
        instance_.reset();
    }
    // The plug-in destroys its windows when it unloads, while their parent still exists. A window it left
    // behind would carry a procedure in unloaded code, so the host window is then abandoned, not destroyed.
    library_.reset();
    if (window_ && window_->HasDependents()) {
        std::fprintf(stderr, "tonahost: the plug-in left windows behind when it was unloaded\n");
        window_->Abandon();
    }
    window_.reset();
}

std::optional<std::string> HostSession::SaveStateIfAsked() {
    if (options_.stateOut.empty())
        return std::nullopt;
    return SaveStateFile(options_.stateOut, *instance_);
}
