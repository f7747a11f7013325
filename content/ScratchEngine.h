// One engine instance of make-content's own, set up as the drum machine sets up an instance (16 splits, drum
// mode, 16 mixer tracks), so that kits and patterns are written by the engine's own writers.
#pragma once

#include <memory>
#include <string>

#include "DivoDavuza/DivoDavuza.h"

namespace content {

class ScratchEngine {
  public:
    // `setupsFolder` and `samplesFolder` end in '/'.
    ScratchEngine(const std::string& setupsFolder, const std::string& samplesFolder);
    ~ScratchEngine();
    ScratchEngine(const ScratchEngine&) = delete;
    ScratchEngine& operator=(const ScratchEngine&) = delete;

    bool Ready() const { return ready_; }
    DivoDavuza& Engine() { return *engine_; }
    SetupState& State() { return *state_; }

  private:
    std::unique_ptr<SetupState> state_;
    std::unique_ptr<DivoDavuza> engine_;
    bool ready_ = false;
};

} // namespace content
