// The bassline's synthesis engine: one TSynthState per instance and the plain routines over it (step
// sequencer, oscillator, envelopes, filter, drive). Called on the host's thread (render) and by the editor
// (pattern edits).
#pragma once

#include <array>
#include <cstdint>

struct SynthLiveParameters;

inline constexpr int kMaxSteps = 64;
inline constexpr int kPatternSteps = 16;
inline constexpr int kDefaultRenderRate = 44100;

// One step's note: letter (c d e f g a b), accidental ('-' or '#'), octave digit; a rest is "---".
using StepNote = std::array<char, 3>;

// Envelope stages shared by the amplitude, filter and accent envelopes.
enum EnvelopeStage : std::int32_t { kAttack = 0, kDecay = 1, kRelease = 2, kHold = 3 };

// Pattern, sound parameters and voice state of one instance. Trivially copyable: a clone is a plain copy.
struct TSynthState {
    std::int32_t stepCount;
    std::array<StepNote, kMaxSteps> notes;
    std::array<std::int32_t, kMaxSteps> gates;
    std::array<std::int32_t, kMaxSteps> slides;
    std::array<std::int32_t, kMaxSteps> accents;

    double cutoff;
    double envMod;
    double resonance;
    double accentLevel;
    double filterAttackDamping;
    double decayTime;
    double waveform;
    double tune; // octaves

    double blockCutoff, blockEnvMod, blockDamping, blockAccent;
    double filterAttackBase;
    double filterDecayCoef;
    double releaseCoef;
    double outputGain;
    double driveMix;
    double driveGain;
    double targetFreq;
    double prevCutoff, prevEnvMod, prevDamping, prevAccent;
    double time;

    std::int32_t oscMode;
    std::int32_t sampleCounter; // wraps around after 2^31 samples, as a 32-bit counter does
    double phase2, aux;

    std::int32_t step;
    std::int32_t samplesPerStep;
    std::int32_t sampleInStep;
    std::int32_t curSlide, prevSlide, curAccent, curGate;
    double curFreq;
    std::int32_t ampState, filterState, accentState;
    double ampEnv, filterEnv, accentEnv;
    double filterAttackCoef, filterDecayRate, ampAttackCoef, ampDecayCoef;
    double phase;
    double svfLow, svfBand, svfHigh;
    double postLow;
    double oscSmooth;
    std::int32_t renderRate;
};

// samplesPerStep := Round(samplesPerBar / 16), at least 1.
void SetStepLength(TSynthState& state, int samplesPerBar);
// Step length from the tempo in beats per minute; 0, negative and non-finite tempos change nothing.
void SetTempo(TSynthState& state, double beatsPerMinute);
// Places the sequencer at a song position in samples; positions before 0 continue the pattern backwards.
void SetSongPosition(TSynthState& state, int position);
void DefaultPattern(TSynthState& state);
void ResetEngine(TSynthState& state);
// Frequency in Hz of a step's note transposed by a number of semitones; 0 for a rest or an unknown note.
double NoteToFrequency(char letter, char accidental, char octave, double transposition);
// Renders count mono 16-bit samples into buffer. Realtime path: no allocation, no locks. The tune and the
// drive amount come from live when given (read at every step start and every sample, so that a change made
// while the block renders is heard at once), else from the state.
void RenderBlock(TSynthState& state, std::int16_t* buffer, int count,
                 const SynthLiveParameters* live = nullptr);

// The twelve note names, index 0 (c) to 11 (b); -1 when the pair is none of them.
int NoteNameIndex(char letter, char accidental);
