// Sequencer placement, tempo, default pattern, reset and note frequencies of the synthesis engine.
// Called on the host's thread before each render and by the editor on its own.
#include "bassline/SynthEngine.h"

#include "bassline/Rounding.h"

#include <cmath>
#include <string_view>

namespace {
constexpr std::string_view kNoteNames = "c-c#d-d#e-f-f#g-g#a-a#b-";
constexpr StepNote kRest = {'-', '-', '-'};

// Floor division and remainder: the same as truncation for the positions a song has, and a step index that
// stays inside the pattern for positions before 0.
int FloorDiv(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
int FloorMod(int a, int b) {
    const int r = a % b;
    return (r != 0 && ((r < 0) != (b < 0))) ? r + b : r;
}
} // namespace

int NoteNameIndex(char letter, char accidental) {
    for (int i = 0; i < 12; ++i)
        if (kNoteNames[2 * i] == letter && kNoteNames[2 * i + 1] == accidental)
            return i;
    return -1;
}

double NoteToFrequency(char letter, char accidental, char octave, double transposition) {
    const int index = NoteNameIndex(letter, accidental);
    // An octave that is no digit can come only from a file; such a step is played as a rest.
    if (index < 0 || octave < '0' || octave > '9')
        return 0.0;
    const double semitones = 12.0 * ((octave - '0') - 2) + index - 5 + transposition;
    // Twelfth root of two in extended precision, raised to the semitone count, as the instrument did.
    static const long double kSemitoneRatio = std::exp2(1.0L / 12.0L);
    return static_cast<double>(44.0L * std::pow(kSemitoneRatio, static_cast<long double>(semitones)));
}

void SetStepLength(TSynthState& state, int samplesPerBar) {
    const int length = RoundToInt(samplesPerBar * 0.0625);
    state.samplesPerStep = length < 1 ? 1 : length;
}

void SetTempo(TSynthState& state, double beatsPerMinute) {
    if (!(beatsPerMinute > 0.0) || !std::isfinite(beatsPerMinute))
        return;
    SetStepLength(state, RoundToInt(static_cast<double>(state.renderRate) * 240.0 / beatsPerMinute));
}

void SetSongPosition(TSynthState& state, int position) {
    const int length = state.samplesPerStep > 0 ? state.samplesPerStep : 1;
    const int count =
        (state.stepCount >= 1 && state.stepCount <= kMaxSteps) ? state.stepCount : kPatternSteps;
    state.sampleInStep = FloorMod(position, length);
    state.step = FloorMod(FloorDiv(position, length), count);
}

void DefaultPattern(TSynthState& state) {
    state.stepCount = kPatternSteps;
    for (int i = 0; i < kMaxSteps; ++i) {
        state.notes[i] = kRest;
        state.slides[i] = 0;
        state.accents[i] = 0;
        if (i < kPatternSteps)
            state.gates[i] = 1;
    }
    state.notes[0] = {'c', '-', '2'};
    state.notes[4] = {'d', '#', '3'};
    state.notes[8] = {'f', '-', '3'};
    state.notes[12] = {'a', '-', '4'};
    state.slides[1] = 1;
    state.slides[4] = 1;
}

void ResetEngine(TSynthState& state) {
    state = TSynthState{};
    DefaultPattern(state);
    state.cutoff = 0.1;
    state.envMod = 0.05;
    state.resonance = 0.0;
    state.accentLevel = 0.2;
    state.filterAttackDamping = 0.0;
    state.decayTime = 0.98;
    state.waveform = 0.0;
    state.tune = 0.0;
    state.releaseCoef = 0.994;
    state.outputGain = 0.93;
    state.driveMix = 0.0;
    state.driveGain = 4.0;
    state.renderRate = kDefaultRenderRate;
    SetTempo(state, 120.0);
}
