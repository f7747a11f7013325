// The editor's split parameters: volume, pan and tune of a split, and cutoff, resonance and distortion of the
// mixer track it plays on. Volume, tune and swing take the engine lock; the others write one word unlocked.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/VoiceMixer.h"

namespace {

constexpr float kTuneRange = 24.0f; // semitones either way, as the editor's pitch control

} // namespace

Split* DivoDavuza::ValidSplit(int split) const {
    if (setup == nullptr || split < 0 || split >= GetSplitCount())
        return nullptr;
    return &setup->splits[split];
}

void DivoDavuza::SetSplitVolume(int split, int volume) {
    Split* s = ValidSplit(split);
    if (s == nullptr)
        return;
    LockScope lock(*this);
    s->volume = std::clamp(volume, 0, kSplitVolumeUnity);
    if (mixer)
        mixer->UpdateSplitVoiceVolume(s->number);
}

void DivoDavuza::SetSplitPan(int split, int pan) {
    // The mixer reads the pan while it mixes: one relaxed 32-bit store, old or new value.
    if (Split* s = ValidSplit(split))
        std::atomic_ref<LONG>(s->pan).store(std::clamp(pan, 0, kSplitPanMax), std::memory_order_relaxed);
}

// The track accessors limit both the split's mixer-track field and the value to the mixer's ranges.
void DivoDavuza::SetSplitCutoff(int split, int cutoff) {
    if (Split* s = ValidSplit(split); s != nullptr && mixer)
        mixer->SetTrackCutoff(s->mixerTrack, cutoff);
}

void DivoDavuza::SetSplitResonance(int split, float q) {
    if (Split* s = ValidSplit(split); s != nullptr && mixer)
        mixer->SetTrackResonance(s->mixerTrack, q);
}

void DivoDavuza::SetSplitDistortion(int split, int amount) {
    if (Split* s = ValidSplit(split); s != nullptr && mixer)
        mixer->SetTrackDistortion(s->mixerTrack, amount);
}

void DivoDavuza::SetSplitTune(int split, float semitones) {
    Split* s = ValidSplit(split);
    if (s == nullptr || !std::isfinite(semitones))
        return;
    LockScope lock(*this);
    s->tune = std::clamp(semitones, -kTuneRange, kTuneRange);
    if (mixer)
        mixer->RetuneSplitVoices(s->number);
}

void DivoDavuza::SetSwing(int percent) {
    LockScope lock(*this);
    if (setup != nullptr)
        setup->info.swing = static_cast<DWORD>(percent);
}

int DivoDavuza::GetSplitCutoff(int split) const {
    const Split* s = ValidSplit(split);
    return s != nullptr && mixer ? mixer->GetTrackCutoff(s->mixerTrack) : kCutoffOff;
}

float DivoDavuza::GetSplitResonance(int split) const {
    const Split* s = ValidSplit(split);
    return s != nullptr && mixer ? mixer->GetTrackResonance(s->mixerTrack) : 1.0f;
}

int DivoDavuza::GetSplitDistortion(int split) const {
    const Split* s = ValidSplit(split);
    return s != nullptr && mixer ? mixer->GetTrackDistortion(s->mixerTrack) : 0;
}
