// The voice mixer of one engine: 64 voices that play their splits' waves, up to 16 mixer tracks with filter,
// distortion, volume and pan, the output format and the two metronome click records.
// Threads: set-up (InitTracksAndVoices, SetOutputFormat, InitVoice, the track table) runs at open; the track
// effect accessors are called from any thread without a lock; everything else runs under the engine lock.
#pragma once

#include "DivoDavuza/MixDistortion.h"
#include "DivoDavuza/MixTrack.h"
#include "DivoDavuza/VoiceInfo.h"
#include "platform/types.h"
#include "platform/waveformat.h"

struct Split;

inline constexpr DWORD kMixerVoiceCount = 64;
inline constexpr DWORD kMixSampleRate = 44100; // the mix: 44100 Hz, stereo, 16 bits, 4 bytes per frame
inline constexpr DWORD kMixFrameBytes = 4;
inline constexpr int kSplitPanScale = 400;         // split pan 0..800, 400 = centre
inline constexpr double kSemitoneRatio = 1.059463; // the pitch step of one semitone the instrument uses
inline constexpr int kReleaseTimeMax = 1000000;    // release times beyond this (from a file) are cut to it

class VoiceMixer {
  public:
    VoiceMixer();
    virtual ~VoiceMixer();
    VoiceMixer(const VoiceMixer&) = delete;
    VoiceMixer& operator=(const VoiceMixer&) = delete;

    // ---- Set-up (at open) ----
    // tracks (at most 16) work buffers and 64 voice buffers of bytes each; 1, or 0 when tracks > 16 or memory
    // runs out (then no track is in use and no voice can start).
    int InitTracksAndVoices(DWORD tracks, DWORD bytes);
    // Fixes the output format: 44100 Hz, stereo, 16 bits whatever format holds (it is not read); 1 or 0.
    int SetOutputFormat(DWORD formatId, PCMWAVEFORMAT format);
    // A voice record with its own work buffer of bytes (the engine's click records use it); 1 or 0.
    int InitVoice(VoiceInfo* voice, DWORD bytes, DWORD index);
    void FreeVoiceBuffer(VoiceInfo* voice);

    // ---- Render (engine lock) ----
    // Mixes one chunk of bytes (whole frames) into out, which it overwrites; always 1. Clears the sounding
    // flag when the chunk ends with no voice active.
    int MixChunk(BYTE* out, int bytes);

    // ---- Voices (engine lock) ----
    // Starts a voice on the lowest free number and writes that number to *voiceOut and to the split's last
    // voice; with all 64 sounding nothing happens and *voiceOut is not written. The last argument is unused.
    void KeyboardPlayWave(Split* split, SHORT* voiceOut, DWORD key, DWORD velocity, DWORD unused);
    // Releases a voice: at once for a release time of 0, else with its release fade. Nothing for a voice that
    // is not active or out of range.
    void ReleaseVoice(DWORD voice);
    // The same, but only while the voice still plays the start with that serial: a note-off never releases a
    // voice that was given to another note meanwhile.
    void ReleaseVoice(DWORD voice, DWORD serial);
    // The serial of the voice's latest start (read it right after KeyboardPlayWave); 0 out of range.
    DWORD GetVoiceSerial(DWORD voice) const;
    // The split an active voice plays, else null.
    const Split* GetVoiceSplit(DWORD voice) const;
    // Releases every active voice (of one split); with stop != 0 each also ends at once.
    void SilenceAllVoices(int stop);
    void ReleaseSplitVoices(Split* split, int stop);
    // Follow a change of the split's tune or volume in its sounding voices (split by its number field).
    void RetuneSplitVoices(DWORD splitNumber);
    void UpdateSplitVoiceVolume(DWORD splitNumber);
    int CountActiveVoices() const;

    // ---- Track effects (any thread, no lock: each is one aligned 32-bit field, read once per chunk) ----
    // track is a split's mixer-track field: values past the last track mean the last, negative ones track 0,
    // as for the voices. Values are limited to cutoff 0..16384, Q 1..32 (NaN: 1), distortion 0..16384.
    // Getters answer the off values when no track is in use.
    void SetTrackCutoff(int track, int value);
    int GetTrackCutoff(int track) const;
    void SetTrackResonance(int track, float value);
    float GetTrackResonance(int track) const;
    void SetTrackDistortion(int track, int value);
    int GetTrackDistortion(int track) const;

    // ---- Track table (at open, and by the setup readers and writers) ----
    DWORD GetTrackCount() const;
    // The track (0 .. GetTrackCount() - 1); track 0 of an empty mixer is a default record.
    const MixTrack& GetTrack(DWORD track) const;
    // Takes the persistent fields of a stored record over into a track (RestoreTrackSettings); nothing for a
    // track out of range.
    void RestoreTrack(DWORD track, const MixTrack& stored);

    // ---- Render service (engine lock) ----
    int sounding = 1;      // set to 1 before each render request; MixChunk clears it when nothing sounds
    VoiceInfo accentClick; // the metronome's click records: never mixed here; the engine frees their buffers
    VoiceInfo beatClick;

    const VoiceInfo& GetVoice(DWORD voice) const { return voices_[voice < kMixerVoiceCount ? voice : 0]; }

  private:
    DWORD TrackForSplitField(int track) const;
    void EndVoice(VoiceInfo& voice);
    void StopVoiceNow(VoiceInfo& voice);
    void MixPiece(BYTE* out, DWORD bytes);
    void RenderTrackVoices(DWORD track, DWORD bytes, const BYTE* voiceNumbers, DWORD voiceCount);
    void RenderVoice(VoiceInfo& voice, SHORT* trackData, DWORD bytes);
    void ReleaseTrackBuffers();
    void ReleaseFormatBlock();
    void ReleaseVoiceBuffers();

    // Output format slot.
    DWORD formatId_ = 0;
    DWORD samplesPerSec_ = kMixSampleRate;
    WAVEFORMATEX* format_ = nullptr;
    HGLOBAL formatBlock_ = nullptr;

    MixTrack tracks_[kMixTrackCount];
    DistortionCurve
        curves_[kMixTrackCount]; // each track's distortion curve, made again when its amount changes
    VoiceInfo voices_[kMixerVoiceCount];
    DWORD trackCount_ = 0;
    DWORD currentFormat_ = 0;
    DWORD nextSerial_ = 0;
};
