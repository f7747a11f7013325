// The voice mixer: set-up of its buffers and output format, voice start, release and retuning, the track
// effect accessors and MixChunk, which builds each chunk from voices through tracks into the mix.
// Threads as in VoiceMixer.h: the render path and the voice operations run under the engine lock.
#include "DivoDavuza/VoiceMixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "DivoDavuza/MixDistortion.h"
#include "DivoDavuza/MixKernels.h"
#include "DivoDavuza/Realtime.h"
#include "DivoDavuza/Split.h"
#include "DivoDavuza/VoiceReader.h"
#include "platform/acm.h"
#include "platform/memory.h"
#include "platform/msgbox.h"

namespace {

constexpr DWORD kRenderBlockBytes = 4096; // a voice is read and mixed in blocks of this size at most

// The track effect parameters are written by the editor while the render path reads them.
template <class T> T LoadRelaxed(const T& field) {
    // std::atomic_ref needs a non-const reference, so the const is cast away for a load that never
    // writes. Relaxed order makes each 32-bit read whole but orders nothing against other fields.
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
template <class T> void StoreRelaxed(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// A pitch ratio held within what the reader can step through (a NaN one plays at the wave's pitch).
float RatioWithinRange(double ratio) {
    // std::clamp would pass a NaN straight through, so NaN is caught first and mapped to a ratio
    // of 1.
    if (std::isnan(ratio))
        return 1.0f;
    return static_cast<float>(
        std::clamp(ratio, static_cast<double>(kVoiceRatioMin), static_cast<double>(kVoiceRatioMax)));
}

int SplitVolume(const Split& split) {
    return std::clamp(split.volume, 0, kSplitVolumeUnity);
}

int VelocityScaledVolume(int volume, DWORD velocity) {
    // Scales linearly from full volume at velocity 127 down to 0 at velocity 0, with the cut
    // rounded down. For example, volume 1000 at velocity 64 loses 63 * 1000 / 127 = 496 and keeps
    // 504.
    return volume - static_cast<int>((127 - velocity) * static_cast<DWORD>(volume) / 127);
}

// c^(semitones) * wave rate, the pitch before the division by the mix rate.
double PitchedRate(const Split& split, double semitones) {
    return std::pow(kSemitoneRatio, semitones) * static_cast<double>(split.waveRate);
}

// Semitones of the key above the split's root key (a stored root key may be any number).
double KeyOffset(DWORD key, const Split& split) {
    return static_cast<double>(key) - static_cast<double>(split.rootKey);
}

int ReleaseTime(const Split& split) {
    return std::clamp(split.releaseTime, 0, kReleaseTimeMax);
}

// The split's pan (0..800, read as the editor may be writing it) as a mix pan -32768..32768.
int VoicePan(const Split& split) {
    const int pan = std::clamp(LoadRelaxed(split.pan), 0, kSplitPanMax);
    // Maps 400 to 0 and spreads 400 steps each side over 32768. For example, pan 600 gives 200 *
    // 32768 / 400 = 16384, and pan 0 gives -32768.
    return ((pan - kSplitPanScale) * 32768) / kSplitPanScale;
}

} // namespace

VoiceMixer::VoiceMixer() = default;

// Voices and tracks are freed first, then the click records' buffers, which InitVoice gave them,
// and last the format block.
VoiceMixer::~VoiceMixer() {
    ReleaseVoiceBuffers();
    ReleaseTrackBuffers();
    FreeVoiceBuffer(&accentClick);
    FreeVoiceBuffer(&beatClick);
    ReleaseFormatBlock();
}

void VoiceMixer::ReleaseFormatBlock() {
    // The block was locked when format_ was taken from it, so it is unlocked before it is freed.
    if (formatBlock_ != nullptr) {
        GlobalUnlock(formatBlock_);
        GlobalFree(formatBlock_);
    }
    formatBlock_ = nullptr;
    format_ = nullptr;
}

// ---- Set-up ----

void VoiceMixer::ReleaseTrackBuffers() {
    // Each record is reset to its defaults, which leaves tr_Buffer null, so a second call frees
    // nothing twice.
    for (MixTrack& track : tracks_) {
        if (track.tr_Buffer != nullptr)
            MyFreeGlobalPtr(track.tr_Buffer, static_cast<int>(track.tr_BufferSize), MEMTYPE_TRACK_BUFFER);
        track = MixTrack{};
    }
}

void VoiceMixer::ReleaseVoiceBuffers() {
    for (VoiceInfo& voice : voices_) {
        FreeVoiceBuffer(&voice);
        voice = VoiceInfo{};
    }
}

int VoiceMixer::InitTracksAndVoices(DWORD tracks, DWORD bytes) {
    // Rejected before anything is freed, so the existing tracks and voices stay in use.
    if (tracks > kMixTrackCount)
        return 0;
    ReleaseVoiceBuffers();
    ReleaseTrackBuffers();
    // The count is set before allocating, so a failed allocation must put it back to 0, as below.
    trackCount_ = tracks;
    for (DWORD i = 0; i < tracks; ++i) {
        MixTrack& track = tracks_[i];
        track = MixTrack{};
        track.tr_Buffer = static_cast<BYTE*>(MyAllocGlobalPtr(static_cast<int>(bytes), MEMTYPE_TRACK_BUFFER));
        if (track.tr_Buffer == nullptr) {
            // No track without its buffer may ever be mixed: the mixer is left without tracks.
            ReleaseTrackBuffers();
            trackCount_ = 0;
            return 0;
        }
        track.tr_BufferSize = bytes;
        track.tr_Index = i;
        ResetResonState(&track.tr_Reson);
        // Buffers start silent, since a track's share is later added into the mix.
        std::memset(track.tr_Buffer, 0, bytes);
    }
    for (DWORD i = 0; i < kMixerVoiceCount; ++i) {
        // On failure every voice buffer is released. The free-voice search in KeyboardPlayWave
        // requires a buffer, so no voice can start afterwards.
        if (InitVoice(&voices_[i], bytes, i) == 0) {
            ReleaseVoiceBuffers();
            return 0;
        }
        std::memset(voices_[i].vi_Buffer, 0, bytes);
    }
    return 1;
}

int VoiceMixer::InitVoice(VoiceInfo* voice, DWORD bytes, DWORD index) {
    *voice = VoiceInfo{};
    voice->vi_Buffer = static_cast<BYTE*>(MyAllocGlobalPtr(static_cast<int>(bytes), MEMTYPE_VOICE_BUFFER));
    if (voice->vi_Buffer == nullptr)
        return 0;
    voice->vi_BufferSize = bytes;
    voice->vi_Index = index;
    return 1;
}

void VoiceMixer::FreeVoiceBuffer(VoiceInfo* voice) {
    if (voice->vi_Buffer == nullptr)
        return;
    MyFreeGlobalPtr(voice->vi_Buffer, static_cast<int>(voice->vi_BufferSize), MEMTYPE_VOICE_BUFFER);
    voice->vi_Buffer = nullptr;
}

int VoiceMixer::SetOutputFormat(DWORD formatId, PCMWAVEFORMAT /*format*/) {
    currentFormat_ = formatId;
    DWORD size = 0;
    // ACM reports the largest format structure any installed codec uses. The block is sized to
    // that, so a longer format could be stored in it.
    if (acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &size) != 0) {
        MessageBoxA(nullptr, "Determining the size of waveformat-structure failed!", "DivoDavuza", MB_OK);
        return 0;
    }
    formatId_ = formatId;
    ReleaseFormatBlock();
    // At least a WAVEFORMATEX, so the PCM fields below always fit, even if the metric is smaller.
    // GMEM_ZEROINIT leaves cbSize and any extra bytes at 0.
    formatBlock_ = GlobalAlloc(GMEM_ZEROINIT, std::max<std::size_t>(size, sizeof(WAVEFORMATEX)));
    format_ = static_cast<WAVEFORMATEX*>(GlobalLock(formatBlock_));
    if (format_ == nullptr) {
        ReleaseFormatBlock();
        MessageBoxA(nullptr, "Cannot allocate enough memory for the list!", "DivoDavuza", MB_OK);
        return 0;
    }
    // The format argument is ignored: the output is always 16-bit stereo PCM at kMixSampleRate,
    // with 4 bytes per frame.
    format_->wFormatTag = WAVE_FORMAT_PCM;
    format_->nChannels = 2;
    format_->nSamplesPerSec = kMixSampleRate;
    format_->nAvgBytesPerSec = kMixSampleRate * kMixFrameBytes;
    format_->nBlockAlign = kMixFrameBytes;
    format_->wBitsPerSample = 16;
    samplesPerSec_ = kMixSampleRate;
    return 1;
}

// ---- Voices ----

DWORD VoiceMixer::TrackForSplitField(int track) const {
    if (track < 0)
        return 0;
    // Callers must have checked that trackCount_ != 0, because trackCount_ - 1 would otherwise
    // wrap to the largest DWORD.
    return std::min(static_cast<DWORD>(track), trackCount_ - 1);
}

void VoiceMixer::KeyboardPlayWave(Split* split, SHORT* voiceOut, DWORD key, DWORD velocity,
                                  DWORD /*unused*/) {
    if (split == nullptr || trackCount_ == 0)
        return;
    // Takes the lowest free number. A voice needs at least one frame of buffer so that
    // RenderVoice's block is never 0 and its loop always advances.
    VoiceInfo* voice = std::find_if(std::begin(voices_), std::end(voices_), [](const VoiceInfo& v) {
        return v.vi_Active == 0 && v.vi_Buffer != nullptr && v.vi_BufferSize >= kMixFrameBytes;
    });
    if (voice == std::end(voices_)) {
        DebugTrace("no free voice");
        return;
    }
    const auto number = static_cast<SHORT>(voice - voices_);
    voice->vi_Split = split;
    // The split remembers only its latest voice; an earlier voice of the same split keeps
    // sounding.
    split->lastVoice = number;
    if (voiceOut != nullptr)
        *voiceOut = number;

    voice->vi_WaveDataSize = split->waveSize;
    voice->vi_ReadPosition = 0;
    voice->vi_WaveReadPosition = 0;
    voice->vi_Releasing = 0;
    voice->vi_Key = key & 0xFFu;

    voice->vi_Track = TrackForSplitField(split->mixerTrack);
    MixTrack& track = tracks_[voice->vi_Track];
    track.tr_Active = 1;
    // Each start adds one to the track's count, and EndVoice takes it off again. The track stays
    // active while the count is above 0.
    track.tr_VoiceCount += 1;

    voice->vi_Active = 1;
    voice->vi_Ratio = 1.0f;
    voice->vi_ReleaseGain = 1.0f;
    voice->vi_Interp = VoiceInterp{};

    // A fixed-pitch split with key tracking plays at its tune, whatever key is pressed. For
    // example, tune 0 and a wave rate of 22050 give a ratio of 22050 / 44100 = 0.5.
    if (split->playMode == PLAY_MODE_FIXED && (split->waveFlags & WAVE_FLAG_NO_KEY_TRACKING) == 0) {
        voice->vi_Ratio = RatioWithinRange(PitchedRate(*split, split->tune) / samplesPerSec_);
    } else if (split->playMode == PLAY_MODE_TUNED) {
        const double semitones = KeyOffset(voice->vi_Key, *split) + split->secondTune + split->tune;
        // The pitched rate is truncated to whole hertz before the division. For example, key 72 on
        // root 60 with no tune gives 12 semitones: 1.059463^12 * 44100 is about 88199.9, truncated
        // to 88199, a ratio just under 2.
        voice->vi_Ratio = RatioWithinRange(std::trunc(PitchedRate(*split, semitones)) / samplesPerSec_);
    }
    voice->vi_LoopStart = split->loopStart;

    // Only the low byte of the velocity is kept, and it is capped at 127, so 200 plays as 127.
    voice->vi_Velocity = std::min<DWORD>(velocity & 0xFFu, 127);
    const int effective = VelocityScaledVolume(SplitVolume(*split), voice->vi_Velocity);
    split->effectiveVolume = effective;
    voice->vi_TargetVolume = effective;
    voice->vi_Volume = effective;

    if (split->startPending != 0)
        split->startPending = 0;
    voice->vi_Status = VOICE_STATUS_PLAYING;
    // The serial skips 0 when it wraps, so 0 keeps meaning "never started" for GetVoiceSerial and
    // the serial-checked ReleaseVoice.
    if (++nextSerial_ == 0)
        ++nextSerial_;
    voice->vi_Serial = nextSerial_;
    DebugTrace("voice %d started", static_cast<int>(number));
}

void VoiceMixer::EndVoice(VoiceInfo& voice) {
    voice.vi_Active = 0;
    // The index is clamped so that ending a voice never writes past the table. The count never
    // drops below 0, even for an unbalanced end.
    MixTrack& track = tracks_[std::min(voice.vi_Track, kMixTrackCount - 1)];
    track.tr_VoiceCount = std::max(track.tr_VoiceCount - 1, 0);
    if (track.tr_VoiceCount == 0)
        track.tr_Active = 0;
}

void VoiceMixer::StopVoiceNow(VoiceInfo& voice) {
    voice.vi_Status = VOICE_STATUS_ENDED;
    EndVoice(voice);
}

void VoiceMixer::ReleaseVoice(DWORD number) {
    if (number >= kMixerVoiceCount)
        return;
    VoiceInfo& voice = voices_[number];
    if (voice.vi_Active == 0 || voice.vi_Split == nullptr)
        return;
    DebugTrace("voice %u released", number);
    const int releaseTime = ReleaseTime(*voice.vi_Split);
    // A release time of 0 ends the voice at once. The voice then stops being mixed from the next
    // chunk on, with no fade.
    if (releaseTime == 0) {
        StopVoiceNow(voice);
        return;
    }
    // The gain falls from 1.0 by 1 / (releaseTime * 200) per 16-bit sample. For example, a release
    // time of 5 gives -0.001, which reaches 0 after 1000 samples, or 500 stereo frames.
    const auto step = static_cast<float>(-1.0 / (releaseTime * 200.0));
    // A repeated release with an unchanged step leaves the running ramp alone. Otherwise the fade
    // restarts from the current gain with the new step.
    if (voice.vi_Releasing != 0 && voice.vi_ReleaseStep == step)
        return; // the fade already runs with this step
    voice.vi_Releasing = 1;
    voice.vi_ReleaseStep = step;
    StartReleaseFade(&voice);
}

void VoiceMixer::ReleaseVoice(DWORD number, DWORD serial) {
    if (number < kMixerVoiceCount && voices_[number].vi_Serial == serial)
        ReleaseVoice(number);
}

DWORD VoiceMixer::GetVoiceSerial(DWORD number) const {
    return number < kMixerVoiceCount ? voices_[number].vi_Serial : 0;
}

const Split* VoiceMixer::GetVoiceSplit(DWORD number) const {
    if (number >= kMixerVoiceCount || voices_[number].vi_Active == 0)
        return nullptr;
    return voices_[number].vi_Split;
}

void VoiceMixer::SilenceAllVoices(int stop) {
    ReleaseSplitVoices(nullptr, stop);
}

void VoiceMixer::ReleaseSplitVoices(Split* split, int stop) {
    for (DWORD i = 0; i < kMixerVoiceCount; ++i) {
        VoiceInfo& voice = voices_[i];
        if (voice.vi_Active == 0 || voice.vi_Split == nullptr ||
            (split != nullptr && voice.vi_Split != split))
            continue;
        ReleaseVoice(i);
        // ReleaseVoice may already have ended the voice (release time 0), so vi_Active is checked
        // again before stopping it.
        if (stop != 0 && voice.vi_Active != 0)
            StopVoiceNow(voice);
        // The note flag is cleared even while the voice still fades.
        voice.vi_Split->voiceFlags &= ~VOICE_FLAG_NOTE;
    }
}

void VoiceMixer::RetuneSplitVoices(DWORD splitNumber) {
    for (VoiceInfo& voice : voices_) {
        if (voice.vi_Active == 0 || voice.vi_Split == nullptr || voice.vi_Split->number != splitNumber)
            continue;
        const Split& split = *voice.vi_Split;
        const double semitones = KeyOffset(voice.vi_Key, split) + split.secondTune + split.tune;
        // Every mode is recomputed from key, second tune and tune here, without truncating the
        // pitched rate.
        voice.vi_Ratio = RatioWithinRange(PitchedRate(split, semitones) / samplesPerSec_);
    }
}

void VoiceMixer::UpdateSplitVoiceVolume(DWORD splitNumber) {
    for (VoiceInfo& voice : voices_) {
        if (voice.vi_Active == 0 || voice.vi_Split == nullptr || voice.vi_Split->number != splitNumber)
            continue;
        const int effective = VelocityScaledVolume(SplitVolume(*voice.vi_Split), voice.vi_Velocity);
        voice.vi_Split->effectiveVolume = effective;
        voice.vi_TargetVolume = effective;
        // The volume changes in the very next chunk: there is no ramp, since the mixed volume
        // always equals the target.
        voice.vi_Volume = effective;
    }
}

int VoiceMixer::CountActiveVoices() const {
    // MixChunk uses this count to decide whether anything still sounds.
    return static_cast<int>(std::count_if(std::begin(voices_), std::end(voices_),
                                          [](const VoiceInfo& v) { return v.vi_Active != 0; }));
}

// ---- Track effects and table ----

void VoiceMixer::SetTrackCutoff(int track, int value) {
    if (trackCount_ != 0)
        StoreRelaxed(tracks_[TrackForSplitField(track)].tr_Cutoff, ClampCutoff(value));
}

int VoiceMixer::GetTrackCutoff(int track) const {
    return trackCount_ != 0 ? LoadRelaxed(tracks_[TrackForSplitField(track)].tr_Cutoff) : kCutoffOff;
}

void VoiceMixer::SetTrackResonance(int track, float value) {
    if (trackCount_ != 0)
        StoreRelaxed(tracks_[TrackForSplitField(track)].tr_Q, ClampResonance(value));
}

float VoiceMixer::GetTrackResonance(int track) const {
    return trackCount_ != 0 ? LoadRelaxed(tracks_[TrackForSplitField(track)].tr_Q) : kResonanceMin;
}

void VoiceMixer::SetTrackDistortion(int track, int value) {
    if (trackCount_ != 0)
        StoreRelaxed(tracks_[TrackForSplitField(track)].tr_Distortion, ClampDistortion(value));
}

int VoiceMixer::GetTrackDistortion(int track) const {
    return trackCount_ != 0 ? LoadRelaxed(tracks_[TrackForSplitField(track)].tr_Distortion) : 0;
}

DWORD VoiceMixer::GetTrackCount() const {
    return trackCount_;
}

const MixTrack& VoiceMixer::GetTrack(DWORD track) const {
    // An index out of range gets track 0, which for an empty mixer is the default record left by
    // ReleaseTrackBuffers.
    return tracks_[track < trackCount_ ? track : 0];
}

void VoiceMixer::RestoreTrack(DWORD track, const MixTrack& stored) {
    if (track < trackCount_)
        RestoreTrackSettings(tracks_[track], stored);
}

// ---- Render ----

int VoiceMixer::MixChunk(BYTE* out, int bytes) {
    if (out != nullptr && bytes > 0) {
        // The chunk is zeroed first because each track is added into it. Any bytes past the last
        // whole frame stay silent.
        std::memset(out, 0, static_cast<std::size_t>(bytes));
        // Only whole 4-byte frames are mixed. For example, 4098 bytes give 4096.
        const DWORD whole = static_cast<DWORD>(bytes) & ~(kMixFrameBytes - 1);
        // Every track's work buffer has the chunk size; a larger chunk is built in pieces of it.
        const DWORD piece = trackCount_ != 0 ? tracks_[0].tr_BufferSize & ~(kMixFrameBytes - 1) : 0;
        // For example, a 4096-byte chunk with 2048-byte track buffers is mixed in two pieces. With
        // no tracks the piece is 0 and the chunk stays silent.
        for (DWORD done = 0; piece != 0 && done < whole; done += piece)
            MixPiece(out + done, std::min(piece, whole - done));
    }
    if (CountActiveVoices() == 0)
        sounding = 0;
    return 1;
}

// The tracks' shares of one piece of a chunk: the voices into their tracks, the tracks' filters swept side
// by side, then each track's distortion and its addition into the mix in track order.
void VoiceMixer::MixPiece(BYTE* out, DWORD bytes) {
    // The active voices of each track, in number order.
    BYTE trackVoices[kMixTrackCount][kMixerVoiceCount];
    // A voice number fits in a byte (64 voices). Voices assigned to tracks at or beyond
    // trackCount_ are listed but never rendered.
    DWORD trackVoiceCount[kMixTrackCount] = {};
    for (DWORD v = 0; v < kMixerVoiceCount; ++v) {
        const VoiceInfo& voice = voices_[v];
        if (voice.vi_Active != 0 && voice.vi_Track < kMixTrackCount)
            trackVoices[voice.vi_Track][trackVoiceCount[voice.vi_Track]++] = static_cast<BYTE>(v);
    }
    DWORD mixed[kMixTrackCount];
    int mixedCount = 0;
    FilterSweep sweeps[kMixTrackCount] = {};
    int sweepCount = 0;
    for (DWORD t = 0; t < trackCount_; ++t) {
        MixTrack& track = tracks_[t];
        // A track is skipped when its format id is not the current output format, when it has no
        // active voice, or when its buffer is missing or too small for the piece.
        if (track.tr_FormatId != formatId_ || track.tr_Active == 0 || track.tr_Buffer == nullptr ||
            track.tr_BufferSize < bytes)
            continue;
        RenderTrackVoices(t, bytes, trackVoices[t], trackVoiceCount[t]);
        mixed[mixedCount++] = t;
        const int cutoff = LoadRelaxed(track.tr_Cutoff);
        // A cutoff at or above kCutoffOff means the filter is off. The sweep is given the previous
        // and the new cutoff along with the track's Q.
        if (cutoff < kCutoffOff)
            sweeps[sweepCount++] = FilterSweep{&track.tr_Reson, reinterpret_cast<SHORT*>(track.tr_Buffer),
                                               track.tr_LastCutoff, cutoff, LoadRelaxed(track.tr_Q)};
        // The cutoff is recorded even when the filter is off, so the next sweep starts from where
        // the track last stood.
        track.tr_LastCutoff = cutoff;
    }
    // Samples counts 16-bit values across both channels, which is twice the frame count.
    const DWORD samples = bytes / 2;
    SweepFilters(sweeps, sweepCount, samples, static_cast<int>(samplesPerSec_));
    for (int m = 0; m < mixedCount; ++m) {
        MixTrack& track = tracks_[mixed[m]];
        auto* trackData = reinterpret_cast<SHORT*>(track.tr_Buffer);
        const int distortion = LoadRelaxed(track.tr_Distortion);
        if (distortion > 0) {
            // The distortion value is read as a fraction of 16384; for example, 8192 gives 0.5.
            // The curve is rebuilt only when that amount changes.
            const float amount = static_cast<float>(distortion) / 16384.0f;
            DistortionCurve& curve = curves_[mixed[m]];
            if (curve.amount != amount)
                curve = MakeDistortionCurve(amount, kDistortionKneeDb);
            DistortWithCurve(trackData, samples, curve);
        }
        track.tr_LastDistortion = distortion;
        // The track pan is mapped around kTrackPanCentre to -32768..32768, in the same way as
        // VoicePan maps a split's pan.
        const int pan = ((track.tr_Pan - kTrackPanCentre) * 32768) / kTrackPanCentre;
        MixStereo(trackData, reinterpret_cast<SHORT*>(out), static_cast<int>(samples), track.tr_Volume, pan);
    }
}

// Zeroes the track's share and adds each of its voices into it; voices that have ended are ended.
void VoiceMixer::RenderTrackVoices(DWORD t, DWORD bytes, const BYTE* numbers, DWORD count) {
    auto* trackData = reinterpret_cast<SHORT*>(tracks_[t].tr_Buffer);
    // The track's share is zeroed because each of its voices adds into it.
    std::memset(trackData, 0, bytes);
    for (DWORD i = 0; i < count; ++i) {
        VoiceInfo& voice = voices_[numbers[i]];
        if (voice.vi_Status != VOICE_STATUS_ENDED)
            RenderVoice(voice, trackData, bytes);
        // A voice that ended while rendering drops out of its track count here, and its split's
        // note flag is cleared.
        if (voice.vi_Status == VOICE_STATUS_ENDED) {
            EndVoice(voice);
            voice.vi_Split->voiceFlags &= ~VOICE_FLAG_NOTE;
        }
    }
}

void VoiceMixer::RenderVoice(VoiceInfo& voice, SHORT* trackData, DWORD bytes) {
    const int pan = VoicePan(*voice.vi_Split);
    // The block fits the voice's work buffer and holds whole frames; the free-voice search
    // guarantees it is at least one frame.
    const DWORD block = std::min(voice.vi_BufferSize, kRenderBlockBytes) & ~(kMixFrameBytes - 1);
    for (DWORD done = 0; done < bytes && voice.vi_Status != VOICE_STATUS_ENDED; done += block) {
        const DWORD part = std::min(block, bytes - done);
        // The fast path mixes straight from the wave when the voice needs no interpolation, no
        // fade and no end decision in this block.
        if (MixFramesInPlace(&voice, static_cast<int>(part), trackData + done / 2, voice.vi_Volume, pan))
            continue;
        // What the reader leaves unwritten would be zeros, which add nothing.
        const int written = ReadVoiceFrames(voice.vi_Buffer, &voice, static_cast<int>(part));
        // ENDING_START marks a block that holds the voice's last frames. The block is still mixed,
        // and then the voice ends, which stops the loop.
        if (voice.vi_Status == VOICE_STATUS_PLAYING || voice.vi_Status == VOICE_STATUS_ENDING_START) {
            MixStereo(reinterpret_cast<const SHORT*>(voice.vi_Buffer), trackData + done / 2, written / 2,
                      voice.vi_Volume, pan);
            if (voice.vi_Status == VOICE_STATUS_ENDING_START)
                voice.vi_Status = VOICE_STATUS_ENDED;
        }
    }
}
