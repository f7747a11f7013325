// The pattern generators: random velocities for one row and a random rhythm for one row, each seeded from the
// model's clock at every call. Editor thread.
#include "drummachine/pattern/PatternGeneration.h"

#include <algorithm>
#include <ctime>

#include "drummachine/pattern/CPatternModel.h"

namespace {

// The single-precision 1.2 that the rhythm weights and thresholds are made from.
constexpr double kRhythmFactor = double(1.2f);

int ToThreshold(double value) {
    if (!(value > 0.0)) // also a weight that makes the divisor 0 or negative
        return 0;
    return value >= kRandomMax ? kRandomMax : int(value);
}

} // namespace

std::int64_t SystemSecondsClock() {
    return std::int64_t(std::time(nullptr));
}

RhythmGrid RhythmGridFor(bool quantizeOn, int division, const TimingBlock& timing) {
    const int beat = timing.ticksPerBeat;
    const double a = kRhythmFactor;
    switch (quantizeOn ? division : 8) {
    case 2:
        return {beat / 2, (a + a) * 4 * 0.125};
    case 4:
        return {beat / 4, ((a + a) * 4 + 8) * 0.0625};
    default:
        return {beat / 8, ((a + a) * 4 + 24) * 0.03125};
    }
}

RhythmThresholds RhythmThresholdsFor(double weight, double rowWeight) {
    const int other = ToThreshold(kRandomMax / (weight / rowWeight + 1.0));
    const int halfBeat = ToThreshold(other / kRhythmFactor);
    const int beat = ToThreshold(halfBeat / kRhythmFactor);
    return {beat, halfBeat, other};
}

void CPatternModel::RandomVelocity(int lo, int hi, int row) {
    if (!CanWrite() || !IsRow(row))
        return;
    PatternRandom random{DWORD(clock_())};
    for (const auto& note : rows_[row]) {
        const int velocity = lo + (random.Next() * (hi - lo)) / kRandomMax;
        note->noteOn->data2 = BYTE(std::clamp(velocity, 1, 127)); // 0 would turn the note-on into a note-off
    }
    // The whole array with its count: events the rebuild appended to complete notes are part of it.
    SortArray();
    const PlayState play = ReadPlayState();
    WriteAllEvents(play, play.playing);
    Rebuild();
}

void CPatternModel::RandomRhythm(float weight, int endTick, int row) {
    if (!CanWrite() || !IsRow(row))
        return;
    PatternRandom random{DWORD(clock_())};
    ClearSelection();
    for (const auto& note : rows_[row])
        Select(note.get(), row, 1);
    DeleteSelection();

    const TimingBlock timing = GetTiming();
    const RhythmGrid grid = RhythmGridFor(quantizeOn_ != 0, division_, timing);
    const RhythmThresholds thresholds = RhythmThresholdsFor(weight, grid.rowWeight);
    const int beat = timing.ticksPerBeat;
    const int halfBeat = beat / 2;
    for (int tick = 0; tick < endTick; tick += grid.step) {
        const int draw = random.Next();
        const int threshold = tick % beat == 0       ? thresholds.beat
                              : tick % halfBeat == 0 ? thresholds.halfBeat
                                                     : thresholds.other;
        if (draw > threshold)
            Select(AddNote(tick, tick + kNoteLength, row, 0, kDefaultNoteVelocity), row, 1);
    }
    CommitAll(0);
}
