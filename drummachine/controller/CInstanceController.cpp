// The instance controller's engine set-up, render and state services, transport and split sounding. Host
// thread (open, render, state, host start and stop) and editor thread (everything the editor asks for).
#include "drummachine/controller/CInstanceController.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "drummachine/app/CPulsatronApp.h"
#include "drummachine/editor/CEditorWnd.h"
#include "platform/kernel.h"
#include "platform/paths.h"
#include "platform/resource.h"

namespace {

// String resource whose text is parsed with atoi into record->nInfo.
constexpr UINT kInfoStringId = 200;
// Length of a note recorded by PlaySplit, from its start tick.
constexpr int kRecordedNoteTicks = 24;
constexpr int kAuditionVelocity = 64;

// Scan code (set 1) of a key that sounds a split, or -1.
int SplitOfScanCode(UINT scanCode) {
    // Scan codes 2 to 17 map to splits 0 to 15, and the eight listed codes map to splits 8 to 15.
    // The two sets do not overlap, so the order of checks does not matter. For example, 2 gives 0,
    // 17 gives 15, 79 gives 8, and 18 gives -1.
    switch (scanCode) {
    case 79:
        return 8;
    case 80:
        return 9;
    case 81:
        return 10;
    case 75:
        return 11;
    case 76:
        return 12;
    case 77:
        return 13;
    case 71:
        return 14;
    case 72:
        return 15;
    default:
        break;
    }
    if (scanCode >= 2 && scanCode <= 17)
        return static_cast<int>(scanCode) - 2;
    return -1;
}

} // namespace

CInstanceController::CInstanceController() = default;
CInstanceController::~CInstanceController() = default;

// Keeps a copy of the record for later host callbacks, plus the pointer itself. The engine's setup
// is the block in the record's lpInstance. A failure in the mixer or output set-up returns 0 with
// engineOpen_ still false, so every guarded call afterwards does nothing.
int CInstanceController::OpenEngine(HostRecord* record) {
    hostCopy_ = *record;
    record_ = record;
    engine_ = std::make_unique<DivoDavuza>();
    engine_->setup = static_cast<SetupState*>(record->lpInstance);
    engine_->InitSetup(kMaxSplits, ENGINE_MODE_DRUMS);
    if (!engine_->InitMixer(kMaxMixerTracks, 20000))
        return 0;
    if (!engine_->InitOutput(record))
        return 0;
    if (CPulsatronApp* app = CPulsatronApp::Current()) {
        platform::CopyPath(engine_->modulePath, MAX_PATH, app->ModulePath());
        platform::CopyPath(engine_->waveFolder, MAX_PATH, app->wavePath);
        platform::CopyPath(engine_->contentFolder, MAX_PATH, app->SetupsFolder());
    }
    LoadClickSounds();
    char info[16] = {};
    HMODULE module = CPulsatronApp::Current() ? CPulsatronApp::Current()->Module() : nullptr;
    // If the string cannot be loaded, info stays all zeros and nInfo becomes 0.
    LoadStringA(module, kInfoStringId, info, sizeof info);
    record->nInfo = std::atoi(info);
    // Set last, only after every step has succeeded.
    engineOpen_ = true;
    return 1;
}

// Returns the engine's loaderMutex locked, or a lock that owns nothing when no engine exists. The
// mutex is recursive, so a thread that already holds it can take it again.
std::unique_lock<std::recursive_mutex> CInstanceController::LockSetup() const {
    return engine_ ? std::unique_lock(engine_->loaderMutex) : std::unique_lock<std::recursive_mutex>();
}

void CInstanceController::SendMidiMessage(DWORD message) {
    if (!engineOpen_)
        return;
    DivoDavuza::LockScope lock(*engine_);
    engine_->HandleMidiMessage(message);
}

// Returns false only when this controller was destroyed during the callback, which shows as the
// weak pointer from open_ expiring. Callers must then touch no member. Having no callback, or a
// transport code without a host id, counts as true.
bool CInstanceController::Notify(int code) {
    const bool transport = code == SYNCB_START || code == SYNCB_STOP;
    if (hostCopy_.lpfnCallback == nullptr || (transport && hostCopy_.dwHostId == 0))
        return true;
    const std::weak_ptr<const bool> open = open_; // this object may be gone when the callback returns
    HostCallbackParams params{0, hostCopy_.dwHostId, record_};
    hostCopy_.lpfnCallback(code, &params);
    return !open.expired();
}

// Only a stopped transport starts the engine and tells the host. Playing or recording just sets
// the state to playing, so recording turns into playing.
void CInstanceController::StartPlayback() {
    if (!engineOpen_)
        return;
    PatternSequencer& sequencer = engine_->setup->sequencer;
    if (sequencer.transport == TRANSPORT_STOPPED) {
        engine_->StartTransport();
        if (!Notify(SYNCB_START))
            return;
    }
    sequencer.transport = TRANSPORT_PLAYING;
}

// Works on the setup passed in. The state becomes recording before the host is told of the start.
void CInstanceController::StartRecording(SetupState* setup) {
    if (!engineOpen_ || setup == nullptr)
        return;
    if (setup->sequencer.transport == TRANSPORT_STOPPED) {
        engine_->StartTransport();
        setup->sequencer.transport = TRANSPORT_RECORDING;
        Notify(SYNCB_START);
    } else {
        setup->sequencer.transport = TRANSPORT_RECORDING;
    }
}

// Returns early when already stopped, so the host gets one stop notice per run.
void CInstanceController::StopPlayback() {
    if (!engineOpen_ || engine_->setup->sequencer.transport == TRANSPORT_STOPPED)
        return;
    engine_->StopTransport();
    Notify(SYNCB_STOP);
}

// Host-initiated start and stop change only the engine, with no Notify back to the host.
int CInstanceController::StartFromHost(HostRecord*) {
    if (!engineOpen_)
        return 0;
    engine_->StartTransport();
    return 1;
}

int CInstanceController::StopFromHost(HostRecord*) {
    if (!engineOpen_)
        return 0;
    engine_->StopTransport();
    return 1;
}

// The preview and the wake decision share one engine lock. The lock is released before Notify, so
// the host callback never runs while it is held.
void CInstanceController::PlaySplit(int split) {
    if (!engineOpen_)
        return;
    bool wakeHost;
    {
        DivoDavuza::LockScope lock(*engine_);
        engine_->PreviewSplit(split);
        wakeHost =
            engine_->setup->sequencer.transport == TRANSPORT_STOPPED && engine_->GetActiveVoiceCount() == 0;
    }
    if (wakeHost && !Notify(SYNCB_START))
        return;
    CPulsatronApp* app = CPulsatronApp::Current();
    CEditorWnd* editor = app != nullptr ? app->GetEditorWnd() : nullptr;
    if (editor == nullptr)
        return;
    editor->SelectSplit(split);
    // The note goes into the pattern as a load left it; a state load also stops the transport.
    const auto setupLock = editor->LockSetupForEdit();
    if (engine_->setup->sequencer.transport != TRANSPORT_RECORDING)
        return;
    CPatternModel& model = editor->Model();
    // Rounds the position to the nearest tick: 95.6 + 0.5 = 96.1, which truncates to 96.
    int tick = static_cast<int>(engine_->setup->sequencer.position.load() + 0.5);
    if (model.IsQuantizeOn())
        tick = model.Quantize(tick);
    // A note already at that tick on that split is left as it is, so a second press at the same
    // spot adds nothing.
    if (model.FindNoteAt(tick, split) != nullptr)
        return;
    GridNote* note =
        model.AddNote(tick, tick + kRecordedNoteTicks, split, 0, static_cast<BYTE>(editor->GridVelocity()));
    if (note == nullptr)
        return; // a full pattern takes no more notes
    // Only the new note ends up selected before the edit is committed.
    model.ClearSelectionNotify();
    model.Select(note, split, 1);
    model.CommitAll(0);
}

void CInstanceController::HandleKeyDown(UINT, UINT, UINT flags) {
    if (flags & (1u << 14))
        return; // auto-repeat: the split sounded when the key went down
    // The low byte of flags is the scan code; for example, a low byte of 2 sounds split 0.
    const int split = SplitOfScanCode(flags & 0xFF);
    if (split >= 0)
        PlaySplit(split);
}

void CInstanceController::HandleKeyUp(UINT, UINT, UINT) {}

int CInstanceController::Render(HostRecord* record) {
    if (!engineOpen_)
        return 0;
    // Buffer preparation and rendering share one engine lock. Returns 0 when the engine is not
    // open or preparation fails.
    DivoDavuza::LockScope lock(*engine_);
    if (!engine_->PrepareRenderBuffers(record))
        return 0;
    return engine_->RenderForHost(record);
}

int CInstanceController::ReadState(HMMIO stream) {
    // Checks engine_ rather than engineOpen_, so state can be read even when OpenEngine stopped
    // partway.
    return engine_ ? engine_->ReadProjectRiff(stream) : 0;
}

int CInstanceController::LoadState(HostRecord* record) {
    return ReadState(record->hmmioState);
}

int CInstanceController::SaveState(HostRecord* record) {
    return engine_ ? engine_->WriteProjectRiff(record->hmmioState, 1) : 0;
}

void CInstanceController::ReloadWaves() {
    if (engine_)
        engine_->ReloadSplitWaves();
}

// ---- Split parameters ----

const Split* CInstanceController::ValidSplit(int split) const {
    // An index below 0 or at or past the split count gives nullptr. The setters then do nothing,
    // and the getters return 0.
    if (!engine_ || split < 0 || split >= engine_->GetSplitCount())
        return nullptr;
    return &engine_->setup->splits[split];
}

void CInstanceController::SetVolume(int split, int value) {
    if (ValidSplit(split))
        engine_->SetSplitVolume(split, value);
}
void CInstanceController::SetPan(int split, int value) {
    if (ValidSplit(split))
        engine_->SetSplitPan(split, value);
}
void CInstanceController::SetCutoff(int split, int value) {
    if (ValidSplit(split))
        engine_->SetSplitCutoff(split, value);
}
void CInstanceController::SetResonance(int split, float value) {
    if (ValidSplit(split))
        engine_->SetSplitResonance(split, value);
}
void CInstanceController::SetDistortion(int split, int value) {
    if (ValidSplit(split))
        engine_->SetSplitDistortion(split, value);
}
void CInstanceController::SetPitch(int split, float semitones) {
    if (ValidSplit(split))
        engine_->SetSplitTune(split, semitones);
}
void CInstanceController::SetShuffle(int percent) {
    if (engine_)
        engine_->SetSwing(percent);
}
void CInstanceController::SetLoopLength(DWORD ticks) {
    if (!engine_ || engine_->setup == nullptr)
        return;
    DivoDavuza::LockScope lock(*engine_);
    // The loop length is written under the engine lock; nothing is written when there is no setup.
    engine_->setup->info.loopLength = ticks;
}
int CInstanceController::GetShuffle() const {
    // Casting to int truncates any fractional swing value.
    return engine_ ? static_cast<int>(engine_->setup->info.swing) : 0;
}
int CInstanceController::GetVolume(int split) const {
    const Split* s = ValidSplit(split);
    return s ? s->volume : 0;
}
int CInstanceController::GetPan(int split) const {
    const Split* s = ValidSplit(split);
    return s ? s->pan : 0;
}
int CInstanceController::GetCutoff(int split) const {
    return ValidSplit(split) ? engine_->GetSplitCutoff(split) : 0;
}
float CInstanceController::GetResonance(int split) const {
    return ValidSplit(split) ? engine_->GetSplitResonance(split) : 0.0f;
}
int CInstanceController::GetDistortion(int split) const {
    return ValidSplit(split) ? engine_->GetSplitDistortion(split) : 0;
}
double CInstanceController::GetPitch(int split) const {
    const Split* s = ValidSplit(split);
    return s ? s->tune : 0.0;
}
