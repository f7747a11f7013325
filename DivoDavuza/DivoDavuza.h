// The engine object of one drum-machine instance: it lays out the instance's SetupState, owns the engine
// lock, the voice mixer, the editor's MIDI message queue and the render buffers, and starts and releases
// voices. Called by the controller (host and editor threads) and by the render path; see each group for its
// lock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "DivoDavuza/SetupState.h"
#include "platform/types.h"
#include "platform/waveformat.h"

class VoiceMixer;
struct MixTrack;

inline constexpr DWORD ENGINE_MODE_DRUMS = 0x1; // mode flags bit 0
inline constexpr int kMessageQueueSize = 255;   // MIDI messages the editor can queue for the next render
inline constexpr DWORD kMaxMixerTracks = 16;

class DivoDavuza {
  public:
    DivoDavuza();
    virtual ~DivoDavuza();
    DivoDavuza(const DivoDavuza&) = delete;
    DivoDavuza& operator=(const DivoDavuza&) = delete;

    // Holds the engine lock for a scope (the lock is recursive).
    class LockScope {
      public:
        explicit LockScope(const DivoDavuza& engine);
        ~LockScope();
        LockScope(const LockScope&) = delete;
        LockScope& operator=(const LockScope&) = delete;

      private:
        HANDLE lock_;
    };

    // ---- Set-up (no lock: at open, close, or under the loading flag) ----
    void InitSetup(DWORD splits, DWORD modeFlags);
    void InitSplits();
    void InitSplit(Split* split);
    void ResetSplits();
    void FreeSplitWave(Split* split);
    void ResetSplitWave(Split* split);
    void ResetSplitKeys(Split* split);
    void UnloadSplitWave(Split* split);
    int InitNoteLists();
    int AllocNotePool(); // every list emptied, an earlier pool taken again: nothing recorded survives
    void FreeNotePool(); // the pool and every list emptied
    int GetSplitCount() const;
    int InitMixer(DWORD tracks, DWORD chunkBytes);
    int InitOutputFormat(DWORD formatId, PCMWAVEFORMAT format);
    void ReleaseAllVoices(int stop); // the caller holds the engine lock

    // ---- Split parameters and track table ----
    // Indexes outside 0..GetSplitCount()-1 change and answer nothing (getters answer the neutral value).
    // Values are clamped to the ranges the editor uses; a split's mixer track is clamped to the mixer's
    // tracks.
    void SetSplitVolume(int split, int volume);     // engine lock
    void SetSplitPan(int split, int pan);           // no lock
    void SetSplitCutoff(int split, int cutoff);     // no lock
    void SetSplitResonance(int split, float q);     // no lock
    void SetSplitDistortion(int split, int amount); // no lock
    void SetSplitTune(int split, float semitones);  // engine lock
    void SetSwing(int percent);                     // engine lock
    int GetSplitCutoff(int split) const;
    float GetSplitResonance(int split) const;
    int GetSplitDistortion(int split) const;
    void AllNotesOff();                    // the caller holds the engine lock
    void ReloadSplitWaves();               // at open
    int GetActiveVoiceCount();             // the caller holds the engine lock
    void PreviewSplit(int split);          // the caller holds the engine lock; nothing while a file loads
    void QueueMidiMessage(DWORD message);  // the caller holds the engine lock
    int SaveTracks(MixTrack* out) const;   // at open; answers the track count
    int RestoreTracks(const MixTrack* in); // at open; answers the track count

    // ---- MIDI messages (the caller holds the engine lock) ----
    // While a file loads only note-offs are handled: no note starts against a split being rewritten.
    void HandleMidiMessage(DWORD message);

    // ---- Setup files (defined with the setup-file readers) ----
    void LoadSplitWave(int split);

    // ==== Pattern sequencer, transport and host render service (PatternSequencer.cpp, RenderService.cpp,
    // Metronome.cpp) ====
    // Sequencer operations take the sequencer lock; StartTransport, StopTransport and ClearPattern take the
    // engine lock first. The render operations run under the engine lock, held by the caller, except the
    // click loading (at open). `struct HostRecord` names the host's record of protocol/HostProtocol.h.
    void CreateSequencer(PatternSequencer* sequencer, double tempo);
    void ResetSequencer(PatternSequencer* sequencer, int clear);
    void AllocEventBuffer(PatternSequencer* sequencer);
    void FreeEventBuffer(PatternSequencer* sequencer);
    void SeekPattern(double position);
    // Dispatches the events whose swung time is not after the position and answers the swung time of the
    // next one (infinity when none is left). NextEventDistance is the same as a number of ticks: the smallest
    // of the distances to that event, to the loop end and the span.
    double NextEventTime(double position);
    double NextEventDistance(double position, double span);
    void DispatchEventsUpTo(double position, int skipNoteOns);
    int StartTransport();
    int StopTransport();
    void ClearPattern(PatternSequencer* sequencer);
    int RenderForHost(struct HostRecord* record);
    int RenderStereoBlock(BYTE* buffer, DWORD bytes, struct HostRecord* record);
    int PrepareRenderBuffers(struct HostRecord* record);
    int InitOutput(struct HostRecord* record);
    void ResetRenderCache();
    void MixBlock(BYTE* buffer, DWORD bytes);
    static void CopyChannel(SHORT* destination, const BYTE* block, int count, int channel);
    void MixMetronome(struct HostRecord* record);
    int LoadAccentClick(const BYTE* bytes, DWORD size);
    int LoadBeatClick(const BYTE* bytes, DWORD size);
    void FreeClickSounds();
    // ==== end of the sequencer and render block ====

    // ==== Setup and state files (ProjectRiffWriter.cpp, ProjectRiffReader.cpp, SetupFiles.cpp,
    // SplitWaveLoading.cpp, DroppedFileLoading.cpp; chunk helpers and path functions in ProjectRiff.h and
    // EnginePaths.h) ====
    // The loaders raise the loading flag (renders deliver silence and no note starts meanwhile) and take the
    // engine lock only for the moments they touch voices and note lists. The kit and state loaders first turn
    // every note off, stop every voice and empty the note lists, so no voice outlives a load with its note
    // forgotten and none plays a split or wave that is being rewritten; a drop stops the voices of its split
    // and swaps the wave under the engine lock. One loader runs at a time (loaderMutex), so a host's state
    // load and an editor's drop or kit load on the same instance never rewrite the splits together; the
    // writers hold loaderMutex too, so a save stores the setup from before a load or after it, never from its
    // middle. The writers take the engine lock, then the sequencer lock, only while they copy the records.
    // `struct MmioStream*` is HMMIO of platform/mmio.h.
    int LoadSetupFile(const char* path); // 1; 0 (with a message box) leaves the kit as it was
    int SaveSetupFile(const char* path); // 1; 0 leaves the setup path and name as they were
    int WriteSetupFile(const char* path);
    int WriteProjectRiff(struct MmioStream* stream, int withEvents);
    int WriteSetupList(struct MmioStream* stream, int withEvents);
    int ReadProjectRiff(struct MmioStream* stream);
    int ReadSetupChunks(struct MmioStream* stream, const struct MMCKINFO* list, int withEvents);
    int LoadWaveIntoSplit(Split* split, int flags, const char* path);
    void LoadDroppedFile(int split, const char* path);
    // Replaces the pattern by a Standard MIDI File's notes; defined with the MIDI pattern import.
    int ImportMidiPattern(const char* path, DWORD maxTicks, DWORD channel, int keyLo, int keyHi);
    // ==== end of the setup and state files block ====

    // ==== Pattern import and export as MIDI files (MidiPatternImport.cpp, MidiPatternExport.cpp) ====
    // ImportMidiPattern (declared with the file loaders above) reads the file without a lock and replaces the
    // pattern and the loop length under loaderMutex, the engine lock, then the sequencer lock, only when the
    // file was read: it answers 1, or 0 (nothing changed) when the file cannot be read or the sequencer has
    // no event buffer.
    // ExportMidiPattern copies the pattern under the sequencer lock and writes it after; it answers 1, or 0
    // when the file cannot be created or the sequencer has no event buffer.
    int ExportMidiPattern(const char* path, PatternSequencer* sequencer);
    // ==== end of the MIDI pattern block ====

    // ---- Fields ----
    std::atomic<int> metronomeSwitch{1}; // the editor toggles it; the render path mixes clicks when 1
    SetupState* setup = nullptr;         // not owned; set before InitSetup
    char waveFolder[MAX_PATH] = {};      // where relocated wave files are looked for first
    char contentFolder[MAX_PATH] = {};   // the library's setups folder
    char modulePath[MAX_PATH] = {};      // the library file
    HANDLE engineLock = nullptr;      // recursive; guards voices, note lists, queue, render cache, transport
    std::atomic<int> loading{0};      // 1 while a file loads: renders deliver silence
    std::recursive_mutex loaderMutex; // held by each loader and writer; taken before the engine lock
    // How many times a state load, a kit load or a pattern import rewrote the pattern or the rows' keys; read
    // and written under loaderMutex. The editor builds its pattern view again when it changed.
    DWORD setupLoads = 0;
    DWORD messageQueue[kMessageQueueSize] = {};
    SHORT messageCount = 0;
    std::unique_ptr<VoiceMixer> mixer; // none when memory ran out at construction
    DWORD splitCount = 0;              // splits in use, at most kMaxSplits
    DWORD modeFlags = 0;               // ENGINE_MODE_DRUMS
    // Render cache (reset values).
    int blockValid = 0;
    int pendingOld = 0;
    int cachedSamples = -1;
    int cachedPosition = 0;
    int pendingPosition = -1;
    int repeatCount = 0;
    int fallback = 0;
    int lastChannel = -1;
    BYTE* renderBuffer = nullptr; // global memory, memory type 0
    BYTE* secondBuffer = nullptr; // global memory, memory type 0
    DWORD bufferCapacity = 0;     // bytes of each render buffer
    DWORD mixChunkSize = 0;       // largest chunk handed to the mixer, in bytes

  private:
    // The start of a kit or state load, under the engine lock: every note off, every voice stopped, the note
    // lists emptied, the loading flag up.
    void SilenceForLoad();
    Split* ValidSplit(int split) const;
    void HandleNoteOn(BYTE channel, BYTE key, BYTE velocity);
    void HandleNoteOff(BYTE channel, BYTE key);
    void CaptureFromSplits(DWORD captureFlags, DWORD mappedFlag, int learnState, BYTE value, BYTE channel);
    NoteNode* TakeNote();
    void FreeNote(NoteNode* node);
    bool RecordMarker(Split& split, BYTE channel, BYTE key, BYTE status);
    // The held-list nodes that a note-on of a layered split took, one per layer flag; given back when the
    // note is recorded nowhere after all.
    struct HeldKeys {
        NoteNode* nodes[2] = {};
        int count = 0;
    };
    void FreeHeldKeys(HeldKeys& held);
    bool PassesSplitFlags(Split& split, int index, BYTE channel, BYTE key, HeldKeys& held);
    bool PassesNoteCaptures(Split& split, BYTE key, BYTE velocity);
    void PlayNote(Split& split, NoteNode* node, BYTE velocity);
    void StartSplitVoice(Split& split, NoteNode* node, BYTE key, BYTE velocity);
    void ReleaseNoteVoice(const NoteNode* node);
    void ReleaseSplitLastVoice(const Split& split);
};
