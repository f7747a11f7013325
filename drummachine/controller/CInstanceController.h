// One drum-machine instance's way into its engine: opens it, serves render and state requests, moves the
// transport for the host and the editor (telling the host), sounds and records splits, runs the drum-kit and
// rhythm commands and forwards the editor's split parameters. Host thread and editor thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "DivoDavuza/DivoDavuza.h"
#include "drummachine/pattern/IMidiMessageSender.h"
#include "protocol/HostProtocol.h"

class CInstanceController : public IMidiMessageSender {
  public:
    CInstanceController();
    ~CInstanceController() override;
    CInstanceController(const CInstanceController&) = delete;
    CInstanceController& operator=(const CInstanceController&) = delete;

    // 1, or 0 when the mixer or the output cannot be set up (the instance then renders, starts and stops
    // nothing).
    int OpenEngine(HostRecord* record);
    bool IsEngineOpen() const { return engineOpen_; }
    DivoDavuza* Engine() const { return engine_.get(); }
    SetupState* Setup() const { return engine_ ? engine_->setup : nullptr; }
    // Holds the setup as a load leaves it (the engine's loader lock, taken before the engine lock): loads,
    // saves and previews hold it while they write or read the setup, the editor while it shows or edits it,
    // so that each sees the setup from before a load or after it. Never held while the host is told
    // something or a dialog or menu runs. Holds nothing without an engine.
    std::unique_lock<std::recursive_mutex> LockSetup() const;

    void SendMidiMessage(DWORD message) override;

    // ---- Transport from the editor (with host notifications) and from the host (without) ----
    void StartPlayback();
    void StartRecording(SetupState* setup);
    void StopPlayback();
    int StartFromHost(HostRecord* record);
    int StopFromHost(HostRecord* record);
    void PlaySplit(int split);
    void HandleKeyDown(UINT key, UINT repeat, UINT flags);
    void HandleKeyUp(UINT key, UINT repeat, UINT flags);

    // ---- Host services ----
    int Render(HostRecord* record);
    int ReadState(HMMIO stream);
    int LoadState(HostRecord* record);
    int SaveState(HostRecord* record);
    void ReloadWaves();

    // ---- Commands ----
    void DropFileOnSplit(int split, const char* path);
    // Through the file dialog; true when a kit file was loaded or saved.
    bool LoadDrumKit();
    bool SaveDrumKit();
    int LoadSetup(const char* path);
    void ImportRhythmDialog();
    void ExportRhythmDialog();
    int ClearRhythm();
    int LoadClickSounds();
    // The drum-kit file dialog: true with the chosen path when the user confirmed. Save mode makes sure the
    // path ends in ".tsq"; a path that would not fit MAX_PATH with it is refused.
    bool PromptSetupFileName(std::string& path, UINT titleId, bool open);

    // ---- Split parameters (indexes outside the splits are ignored; getters answer 0 for them) ----
    void SetVolume(int split, int value);
    void SetPan(int split, int value);
    void SetCutoff(int split, int value);
    void SetResonance(int split, float value);
    void SetDistortion(int split, int value);
    void SetPitch(int split, float semitones);
    void SetShuffle(int percent);
    // The pattern's loop length in ticks, written under the engine lock (the render reads it).
    void SetLoopLength(DWORD ticks);
    int GetShuffle() const;
    int GetVolume(int split) const;
    int GetPan(int split) const;
    int GetCutoff(int split) const;
    float GetResonance(int split) const;
    int GetDistortion(int split) const;
    double GetPitch(int split) const;

    // Tells the host (code SYNCB_...) when the instance has a callback; the transport codes SYNCB_START and
    // SYNCB_STOP also need a non-zero host id. Never called with the engine lock held. The host may close the
    // instance inside its callback: the answer is then false, and the caller must not touch it again.
    bool Notify(int code);

  private:
    const Split* ValidSplit(int split) const;

    HostRecord hostCopy_{};
    HostRecord* record_ = nullptr;
    std::unique_ptr<DivoDavuza> engine_;
    bool engineOpen_ = false;
    // Expires with the controller, so that a notification's sender learns whether the host closed the
    // instance inside its callback.
    std::shared_ptr<const bool> open_ = std::make_shared<const bool>(true);
};
