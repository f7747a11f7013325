// Setting up and taking down make-content's engine instance.
#include "content/ScratchEngine.h"

#include "platform/kernel.h"
#include "platform/paths.h"

namespace content {

ScratchEngine::ScratchEngine(const std::string& setupsFolder, const std::string& samplesFolder)
    : state_(std::make_unique<SetupState>()), engine_(std::make_unique<DivoDavuza>()) {
    // The setup pointer is set before InitSetup runs, and the folders are copied into the engine's
    // MAX_PATH buffers.
    engine_->setup = state_.get();
    platform::CopyPath(engine_->contentFolder, MAX_PATH, setupsFolder);
    platform::CopyPath(engine_->waveFolder, MAX_PATH, samplesFolder);
    engine_->InitSetup(kMaxSplits, ENGINE_MODE_DRUMS);
    ready_ = engine_->InitMixer(kMaxMixerTracks, 20000) != 0;
}

// Splits and the event buffer are released while the engine still exists; the sequencer lock is
// closed only after the engine is gone.
ScratchEngine::~ScratchEngine() {
    engine_->ResetSplits();
    engine_->FreeEventBuffer(&state_->sequencer);
    engine_.reset();
    CloseHandle(state_->sequencer.lock);
}

} // namespace content
