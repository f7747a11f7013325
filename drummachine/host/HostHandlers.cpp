// The host request handlers of the drum machine: the dispatcher behind the export, opening (fresh or as a
// copy), closing, showing and hiding the editor, state, render, transport and dropped files. Host thread.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "DivoDavuza/MixTrack.h"
#include "drummachine/app/CPulsatronApp.h"
#include "drummachine/editor/CEditorWnd.h"
#include "drummachine/host/PluginInstance.h"
#include "platform/kernel.h"
#include "platform/paths.h"

namespace {

constexpr DWORD kDefaultPatternTicks = 6144;
constexpr int kDefaultPatternKeyLo = 36;
constexpr int kDefaultPatternKeyHi = 51;

// What an open copies from its source before the new engine exists.
struct InstanceSnapshot {
    std::vector<Split> splits = std::vector<Split>(kMaxSplits);
    SetupInfo info;
    char setupPath[MAX_PATH] = {};
    char setupName[MAX_PATH] = {};
    std::vector<MixTrack> tracks = std::vector<MixTrack>(kMaxMixerTracks);
    DWORD count = 0;
    DWORD microsecondsPerTick = 0;
    WORD ticksPerBeat = kTicksPerBeat;
    WORD beatsPerBar = kBeatsPerBar;
    std::vector<PatternEvent> events;
};

void TakeSnapshot(PluginInstance& source, InstanceSnapshot& snapshot) {
    SetupState& setup = source.setup;
    DivoDavuza* engine = source.controller.Engine();
    // The source's editor may be editing it, and the host's audio thread rendering it (which writes its
    // tempo, the splits' held notes and the tracks): all of it is read under its setup lock, then its engine
    // lock (taken before the sequencer lock, as always).
    const auto setupLock = source.controller.LockSetup();
    std::optional<DivoDavuza::LockScope> engineLock;
    if (engine != nullptr)
        engineLock.emplace(*engine);
    std::copy(std::begin(setup.splits), std::end(setup.splits), snapshot.splits.begin());
    snapshot.info = setup.info;
    std::memcpy(snapshot.setupPath, setup.setupPath, MAX_PATH);
    std::memcpy(snapshot.setupName, setup.setupName, MAX_PATH);
    if (engine != nullptr)
        engine->SaveTracks(snapshot.tracks.data());
    PatternSequencer& sequencer = setup.sequencer;
    if (sequencer.lock == nullptr)
        return;
    // The head and the buffer in one locked section, so that an edit in between cannot part them.
    SequencerLockScope lock(sequencer);
    snapshot.count = std::min(sequencer.count, kMaxPatternEvents);
    snapshot.microsecondsPerTick = sequencer.microsecondsPerTick;
    snapshot.ticksPerBeat = sequencer.ticksPerBeat;
    snapshot.beatsPerBar = sequencer.beatsPerBar;
    if (sequencer.events != nullptr)
        snapshot.events.assign(sequencer.events, sequencer.events + kMaxPatternEvents);
    else
        snapshot.count = 0;
}

void ApplySnapshot(PluginInstance& block, const InstanceSnapshot& snapshot) {
    SetupState& setup = block.setup;
    for (DWORD i = 0; i < kMaxSplits; ++i) {
        Split& split = setup.splits[i];
        split = snapshot.splits[i];
        // The source's sample data and held keys stay the source's: this copy loads its own waves.
        split.setup = &setup;
        split.heldList = NoteList{};
        split.waveData = nullptr;
        split.waveFormat = nullptr;
        split.waveSize = 0;
    }
    setup.info = snapshot.info;
    std::memcpy(setup.setupPath, snapshot.setupPath, MAX_PATH);
    std::memcpy(setup.setupName, snapshot.setupName, MAX_PATH);
}

void CopyEvents(PluginInstance& block, const InstanceSnapshot& snapshot) {
    PatternSequencer& sequencer = block.setup.sequencer;
    if (sequencer.lock == nullptr)
        return;
    SequencerLockScope lock(sequencer);
    sequencer.microsecondsPerTick = snapshot.microsecondsPerTick;
    sequencer.ticksPerBeat = snapshot.ticksPerBeat;
    sequencer.beatsPerBar = snapshot.beatsPerBar;
    if (sequencer.events == nullptr || snapshot.events.empty()) {
        sequencer.count = 0;
    } else {
        std::copy(snapshot.events.begin(), snapshot.events.end(), sequencer.events);
        sequencer.count = snapshot.count;
    }
    sequencer.index = 0;
    sequencer.current = sequencer.events;
    sequencer.position = 0.0;
    sequencer.transport = TRANSPORT_STOPPED;
}

} // namespace

LONG CPulsatronApp::Dispatch(LONG operation, HostRecord* record) noexcept {
    try {
        switch (static_cast<int16_t>(operation & 0xFFFF)) {
        case SYNOP_OPEN_INSTANCE:
            return OnOpenInstance(record);
        case SYNOP_CLOSE_INSTANCE:
            return OnCloseInstance(record);
        case SYNOP_SHOW_EDITOR:
            return OnShowEditor(record);
        case SYNOP_HIDE_EDITOR:
            return OnHideEditor(record);
        case SYNOP_LOAD_STATE:
            return OnLoadState(record);
        case SYNOP_SAVE_STATE:
            return OnSaveState(record);
        case SYNOP_RENDER:
            return OnRender(record);
        case SYNOP_START:
            return OnStart(record);
        case SYNOP_DROP_FILE:
            return OnDropFile(record);
        case SYNOP_STOP:
            return OnStop(record);
        case SYNOP_DRAW_PREVIEW:
            return OnDrawPreview(record);
        case SYNOP_QUERY:
            return OnQuery();
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}

PluginInstance* CPulsatronApp::LiveInstance(const HostRecord* record) {
    if (record == nullptr || record->lpInstance == nullptr)
        return nullptr;
    auto* block = static_cast<PluginInstance*>(record->lpInstance);
    std::lock_guard lock(liveMutex_);
    return live_.count(block) != 0 ? block : nullptr;
}

PluginInstance* CPulsatronApp::NewInstance(HostRecord* record, LONG& answer) {
    auto* block = new (std::nothrow) PluginInstance{};
    record->lpInstance = block;
    if (block == nullptr)
        return nullptr;
    {
        std::lock_guard lock(liveMutex_);
        live_.insert(block);
    }
    answer = block->controller.OpenEngine(record);
    return block;
}

PluginInstance* CPulsatronApp::OpenCopy(HostRecord* record, PluginInstance* source, LONG& answer) {
    auto snapshot = std::make_unique<InstanceSnapshot>();
    TakeSnapshot(*source, *snapshot);
    PluginInstance* block = NewInstance(record, answer);
    if (block == nullptr || !answer)
        return block;
    ApplySnapshot(*block, *snapshot);
    block->controller.Engine()->RestoreTracks(snapshot->tracks.data());
    block->controller.ReloadWaves();
    CopyEvents(*block, *snapshot);
    return block;
}

PluginInstance* CPulsatronApp::OpenFresh(HostRecord* record, LONG& answer) {
    PluginInstance* block = NewInstance(record, answer);
    if (block == nullptr || !answer)
        return block;
    const std::string path = platform::JoinPath(setupsFolder_, "default.mid");
    block->controller.Engine()->ImportMidiPattern(path.c_str(), kDefaultPatternTicks, 0, kDefaultPatternKeyLo,
                                                  kDefaultPatternKeyHi);
    return block;
}

LONG CPulsatronApp::OnOpenInstance(HostRecord* record) {
    if (record == nullptr)
        return 0;
    LONG answer = 0;
    PluginInstance* source = LiveInstance(record);
    if (record->lpInstance != nullptr && source == nullptr)
        return 0; // names no instance of this library: nothing to copy
    PluginInstance* block = source != nullptr ? OpenCopy(record, source, answer) : OpenFresh(record, answer);
    if (block == nullptr)
        return HasEditorWindow() ? 1 : 0;
    const LONG window = CreateEditorWindow(record, &block->controller, answer);
    // An instance whose engine could not be set up is open (the host closes it) but never answers 1.
    return answer ? window : 0;
}

bool CPulsatronApp::HasEditorWindow() const {
    return editor_ && ::IsWindow(editor_->GetSafeHwnd());
}

LONG CPulsatronApp::CreateEditorWindow(HostRecord* record, CInstanceController* controller,
                                       LONG provisional) {
    if (HasEditorWindow())
        return 1;
    ReplaceEditor(nullptr); // the object of a window lost with its host window goes first
    std::unique_ptr<CEditorWnd> window(new (std::nothrow)
                                           CEditorWnd(controller, nullptr, record->hwndHost, directDraw_));
    if (!window)
        return provisional;
    if (!window->Create())
        return 0; // the next open tries again
    ReplaceEditor(std::move(window));
    return 1;
}

void CPulsatronApp::ReplaceEditor(std::unique_ptr<CEditorWnd> window) {
    hookedEditor_ = window.get();
    // A render on the host's audio thread may still be in a hook of the window before.
    while (hooksRunning_.load() != 0)
        Sleep(0);
    editor_ = std::move(window);
}

void CPulsatronApp::OnEditorThread(const std::function<void()>& work) {
    // A window on this thread takes the message at once; one on another thread, once that thread takes it.
    if (editor_ && editor_->GetSafeHwnd() != nullptr &&
        editor_->SendMessage(WM_HOST_REQUEST, 0, reinterpret_cast<LPARAM>(&work)) != 0)
        return;
    work();
}

template <typename Hook> void CPulsatronApp::RunEditorHook(Hook hook) {
    ++hooksRunning_;
    if (CEditorWnd* editor = hookedEditor_.load())
        hook(*editor);
    --hooksRunning_;
}

LONG CPulsatronApp::OnCloseInstance(HostRecord* record) {
    PluginInstance* block = LiveInstance(record);
    if (block == nullptr) {
        if (record != nullptr && record->lpInstance != nullptr)
            record->lpInstance = nullptr; // closed already, or never ours
        return 1;
    }
    // The editor's thread may be inside this instance's code, in a notification the host answers by closing
    // it: the instance goes there and then, and the code the notification returns to learns of it.
    OnEditorThread([this, block] { CloseInstance(block); });
    record->lpInstance = nullptr;
    return 1;
}

void CPulsatronApp::CloseInstance(PluginInstance* block) {
    {
        std::lock_guard lock(liveMutex_);
        if (live_.erase(block) == 0)
            return; // closed meanwhile
    }
    if (editor_ && (editor_->Setup() == &block->setup || editor_->Controller() == &block->controller)) {
        editor_->AttachController(nullptr);
        editor_->AttachSetup(nullptr);
    }
    if (DivoDavuza* engine = block->controller.Engine()) {
        engine->ResetSplits();
        engine->FreeEventBuffer(&block->setup.sequencer);
    }
    HANDLE sequencerLock = block->setup.sequencer.lock;
    delete block; // the controller goes first, and with it the engine
    if (sequencerLock != nullptr)
        CloseHandle(sequencerLock);
}

LONG CPulsatronApp::OnShowEditor(HostRecord* record) {
    PluginInstance* block = LiveInstance(record);
    if (block == nullptr)
        return 0;
    if (!HasEditorWindow() && CreateEditorWindow(record, &block->controller, 0) == 0)
        return 0;
    while (!editor_->IsCreated())
        Sleep(0);
    LONG answer = 0;
    OnEditorThread([this, record, block, &answer] {
        if (!editor_->IsWindowVisible())
            editor_->ShowWindow(SW_SHOWNORMAL);
        editor_->AttachController(&block->controller);
        // Binding to an editor that has the focus tells the host, which may close the instance there and
        // then.
        if (LiveInstance(record) != block)
            return;
        editor_->AttachSetup(&block->setup);
        editor_->BringWindowToTop();
        record->hwndEditor = editor_->GetSafeHwnd();
        answer = 1;
    });
    return answer;
}

LONG CPulsatronApp::OnHideEditor(HostRecord* record) {
    if (editor_) {
        OnEditorThread([this] {
            editor_->AttachController(nullptr);
            editor_->AttachSetup(nullptr);
            editor_->ShowWindow(SW_HIDE);
        });
    }
    if (record != nullptr)
        record->hwndEditor = nullptr;
    return 1;
}

LONG CPulsatronApp::OnLoadState(HostRecord* record) {
    PluginInstance* block = LiveInstance(record);
    if (block == nullptr)
        return 0;
    const LONG answer = block->controller.LoadState(record);
    if (editor_)
        editor_->OnSetupReplaced(&block->setup);
    return answer;
}

LONG CPulsatronApp::OnSaveState(HostRecord* record) {
    PluginInstance* block = LiveInstance(record);
    return block != nullptr ? block->controller.SaveState(record) : 0;
}

LONG CPulsatronApp::OnRender(HostRecord* record) {
    PluginInstance* block = LiveInstance(record);
    if (block == nullptr)
        return 0;
    RunEditorHook([block](CEditorWnd& editor) { editor.UpdatePlayCursor(&block->setup); });
    return block->controller.Render(record) != 0 ? 1 : 0;
}

LONG CPulsatronApp::OnStart(HostRecord* record) {
    PluginInstance* block = LiveInstance(record);
    if (block == nullptr)
        return 0;
    RunEditorHook([block](CEditorWnd& editor) { editor.OnHostStart(&block->setup); });
    return block->controller.StartFromHost(record);
}

LONG CPulsatronApp::OnStop(HostRecord* record) {
    PluginInstance* block = LiveInstance(record);
    if (block == nullptr)
        return 0;
    RunEditorHook([block](CEditorWnd& editor) { editor.OnHostStop(&block->setup); });
    return block->controller.StopFromHost(record);
}

LONG CPulsatronApp::OnDropFile(HostRecord* record) {
    if (!HasEditorWindow() || record == nullptr)
        return 0;
    // A path without its terminator within the field would be read past the record.
    if (::strnlen(record->szDropFile, sizeof record->szDropFile) == sizeof record->szDropFile)
        return 1;
    editor_->DropFileAt(record->szDropFile, record->xDrop, record->yDrop);
    return 1;
}
