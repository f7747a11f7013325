// The pattern generators: the random number generator, the rhythm's grid and thresholds, random velocities
// and random rhythms, each checked against values worked out here from the generator's rules.
#include <gtest/gtest.h>

#include <cmath>

#include "CaseNames.h"
#include "drummachine/pattern/PatternGeneration.h"
#include "pattern_rig.h"

namespace pattern_test {
namespace {

// The generator's rule, written out again: state * 214013 + 2531011, bits 16..30.
struct ReferenceRandom {
    // The full 32-bit state advances modulo 2^32 through unsigned wrap-around, so seeds near
    // 0xFFFFFFFF need no special case.
    std::uint32_t state;
    // Keeps bits 16 to 30 of the new state, a value from 0 to 32767; for seed 1 the state becomes
    // 214013 + 2531011 = 2745024, and 2745024 >> 16 gives 41, the first value the next test
    // expects.
    int Next() {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF);
    }
};

// A seed whose first value satisfies the condition.
template <typename Condition> std::uint32_t SeedWhoseFirstValue(Condition condition) {
    // Tries seeds 0, 1, 2 and upward and returns the smallest that passes; the loop has no other
    // exit, so the condition must be one that some seed meets.
    for (std::uint32_t seed = 0;; ++seed)
        if (condition(ReferenceRandom{seed}.Next()))
            return seed;
}

TEST(PatternRandom, FollowsItsRecurrence) {
    PatternRandom one(1);
    for (int expected : {41, 18467, 6334, 26500, 19169})
        EXPECT_EQ(one.Next(), expected);
    // 0xFFFFFFFF exercises the wrap-around of the multiplication; kSomeSecond is the seed the
    // rig's fixed clock gives the model, which the tests below rely on.
    for (std::uint32_t seed : {0u, 12345u, 0xFFFFFFFFu, std::uint32_t(kSomeSecond)}) {
        PatternRandom random(seed);
        ReferenceRandom reference{seed};
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(random.Next(), reference.Next()) << "seed " << seed << ", value " << i;
    }
}

using casenames::PrintTo;

// One quantize setting, with the grid step in ticks and the row weight RhythmGridFor should give
// for it.
struct GridCase {
    const char* name;
    bool quantizeOn;
    int division;
    int step;
    double rowWeight;
};

class RhythmGrids : public testing::TestWithParam<GridCase> {};

// The rows fit step = 384 / division when quantize is on (8 gives 48, 4 gives 96, 2 gives 192),
// and 48 whatever the division when it is off; the weight is 1.05 for 48-tick steps, 1.1 for 96
// and 1.2 for 192.
TEST_P(RhythmGrids, FollowTheQuantizeSetting) {
    const RhythmGrid grid = RhythmGridFor(GetParam().quantizeOn, GetParam().division, kDefaultTiming);
    EXPECT_EQ(grid.step, GetParam().step);
    EXPECT_DOUBLE_EQ(grid.rowWeight, GetParam().rowWeight);
}

// The weights are float constants widened to double, hence digits such as 1.0500000119209290;
// EXPECT_DOUBLE_EQ allows only a few units in the last place, so the widened values are needed.
INSTANTIATE_TEST_SUITE_P(Table, RhythmGrids,
                         testing::Values(GridCase{"QuantizeOff", false, 4, 48, 1.0500000119209290},
                                         GridCase{"ThirtySeconds", true, 8, 48, 1.0500000119209290},
                                         GridCase{"Sixteenths", true, 4, 96, 1.1000000238418579},
                                         GridCase{"Eighths", true, 2, 192, 1.2000000476837158}),
                         casenames::RowName());

struct ThresholdCase {
    const char* name;
    double weight;
    double rowWeight;
    RhythmThresholds expected;
};

class RhythmThresholdTable : public testing::TestWithParam<ThresholdCase> {};

// Compared as exact integers, so any change in how the conversion truncates shows up as an
// off-by-one failure.
TEST_P(RhythmThresholdTable, AreTruncatedFromTheWeights) {
    const RhythmThresholds t = RhythmThresholdsFor(GetParam().weight, GetParam().rowWeight);
    EXPECT_EQ(t.other, GetParam().expected.other);
    EXPECT_EQ(t.halfBeat, GetParam().expected.halfBeat);
    EXPECT_EQ(t.beat, GetParam().expected.beat);
}

// Every row fits beat = 32767 / (1 + weight / rowWeight), halfBeat = beat / 1.2 and other = beat /
// 1.44, each truncated: for 0.5 and 1.1, 32767 / 1.4545 = 22527.3 gives 22527, then 18772.5 gives
// 18772 and 15643.7 gives 15643. With weight zero the beat threshold is 32767, which no draw
// exceeds. The case names call the bracket the divisor: at zero the table expects the weight-zero
// values, and below zero all three thresholds are 0.
INSTANTIATE_TEST_SUITE_P(
    Table, RhythmThresholdTable,
    testing::Values(ThresholdCase{"ThirtySeconds", 0.5, 1.0500000119209290, {15414, 18497, 22197}},
                    ThresholdCase{"Sixteenths", 0.5, 1.1000000238418579, {15643, 18772, 22527}},
                    ThresholdCase{"Eighths", 0.5, 1.2000000476837158, {16061, 19274, 23129}},
                    ThresholdCase{"WeightZero", 0.0, 1.1000000238418579, {22754, 27305, 32767}},
                    ThresholdCase{
                        "DivisorZero", -1.1000000238418579, 1.1000000238418579, {22754, 27305, 32767}},
                    ThresholdCase{"NegativeDivisor", -2.2000000476837158, 1.1000000238418579, {0, 0, 0}}),
    casenames::RowName());

// Thirty notes 96 ticks apart alternate between rows 8 and 3, so row 3 gets the 15 odd-numbered
// ones; only row 3 is randomized, between 20 and 128.
TEST(RandomVelocity, GivesTheRowsNotesTheDrawnVelocities) {
    PatternRig rig;
    std::vector<PatternEvent> events;
    for (int i = 0; i < 30; ++i)
        AddPair(events, i * 96, i % 2 ? 3 : 8, 100);
    rig.Load(events);
    rig.model->RandomVelocity(20, 128, 3);

    // Draws follow row 3's notes in order from the clock's seed, each mapped to 20 + r * 108 /
    // 32767 in integer arithmetic and capped at 127: r = 16384 gives 20 + 54 = 74.
    ReferenceRandom reference{std::uint32_t(kSomeSecond)};
    for (const auto& note : rig.model->GetRow(3)) {
        const int expected = std::min(20 + reference.Next() * 108 / 32767, 127);
        EXPECT_EQ(note->velocity, expected) << "note at " << note->start;
        // The note's own note-on event carries the value too, not only the note's field.
        EXPECT_EQ(note->noteOn->data2, expected);
    }
    // Row 8 was not asked for and keeps its loaded velocity.
    for (const auto& note : rig.model->GetRow(8))
        EXPECT_EQ(note->velocity, 100);
    // Counting row 3's note-ons in the engine checks that writing the velocities back neither adds
    // nor drops events.
    int onsInRow3 = 0;
    for (const PatternEvent& event : rig.EnginePattern())
        if (event.status == 0x90 && event.data1 == KeyOfRow(3))
            ++onsInRow3;
    EXPECT_EQ(onsInRow3, 15);
}

TEST(RandomVelocity, NeverGives128) {
    PatternRig rig;
    // The seed's first draw is 32767, the top value, so the single note reaches 20 + 32767 * 108 /
    // 32767 = 128 before the cap.
    rig.model->SetClock([] { return std::int64_t(SeedWhoseFirstValue([](int r) { return r == 32767; })); });
    rig.Load({On(0, 0), Off(24, 0)});
    rig.model->RandomVelocity(20, 128, 0);
    EXPECT_EQ(rig.EnginePattern()[0].data2, 127);
}

TEST(RandomVelocity, WithEqualBoundsGivesThatVelocity) {
    PatternRig rig;
    std::vector<PatternEvent> events;
    for (int i = 0; i < 10; ++i)
        AddPair(events, i * 96, 0, 100);
    rig.Load(events);
    rig.model->RandomVelocity(77, 77, 0);
    for (const auto& note : rig.model->GetRow(0))
        EXPECT_EQ(note->velocity, 77);
}

// The draws are seeded from the clock, so two calls in the same second repeat the values and
// moving the clock by one changes them.
TEST(RandomVelocity, WithinOneSecondDrawsTheSameValues) {
    PatternRig rig;
    std::vector<PatternEvent> events;
    for (int i = 0; i < 10; ++i)
        AddPair(events, i * 96, 0, 100);
    rig.Load(events);
    rig.model->RandomVelocity(1, 127, 0);
    const std::vector<NoteView> first = NotesOf(*rig.model);
    rig.model->RandomVelocity(1, 127, 0);
    EXPECT_EQ(NotesOf(*rig.model), first);
    rig.model->SetClock([] { return kSomeSecond + 1; });
    rig.model->RandomVelocity(1, 127, 0);
    EXPECT_NE(NotesOf(*rig.model), first);
}

// Row 0's note has no note-off in the engine; the rebuild adds one at tick 24 to the model only,
// and committing row 1's velocities must put it in time order, between the note-on at 0 and row
// 1's at 48.
TEST(RandomVelocity, WritesEventsTheRebuildAddedInTimeOrder) {
    PatternRig rig;
    std::vector<PatternEvent> events = {On(0, 0)};
    AddPair(events, 48, 1);
    rig.Load(events);
    rig.model->RandomVelocity(20, 128, 1);
    const std::vector<PatternEvent> engine = rig.EnginePattern();
    ASSERT_EQ(engine.size(), 4u);
    for (std::size_t i = 1; i < engine.size(); ++i)
        EXPECT_LE(TimeOf(engine[i - 1]), TimeOf(engine[i]));
    EXPECT_EQ(TimeOf(engine[1]), 24);
    EXPECT_EQ(engine[1].status, 0x80);
}

// A quantize setting with the step and thresholds it should lead to, copied from the grid and
// threshold tables above.
struct RhythmCase {
    const char* name;
    int quantizeOn;
    int division;
    int step;
    RhythmThresholds thresholds;
};

class RandomRhythms : public testing::TestWithParam<RhythmCase> {};

TEST_P(RandomRhythms, ReplaceTheRowWithTheDrawnNotes) {
    const RhythmCase& c = GetParam();
    PatternRig rig;
    std::vector<PatternEvent> events;
    AddPair(events, 10, 5, 99); // an old note of the row, off the grid
    AddPair(events, 20, 6, 99); // another row's note
    // Inside the 6144-tick range and on no grid, so it too must be gone once the rhythm replaces
    // the row.
    AddPair(events, 5000, 5, 99);
    SortByTime(events);
    rig.Load(events);
    rig.model->SetQuantizeOn(c.quantizeOn);
    rig.model->SetQuantizeDivision(c.division);
    // Weight 0.5 over 6144 ticks, four bars of 1536, for row 5 only.
    rig.model->RandomRhythm(0.5f, 6144, 5);

    std::vector<int> expected;
    ReferenceRandom reference{std::uint32_t(kSomeSecond)};
    // One draw per grid position from tick 0, in order; with step 48 that is 128 draws. Multiples
    // of 384 use the beat threshold, other multiples of 192 the half-beat one.
    for (int tick = 0; tick < 6144; tick += c.step) {
        const int r = reference.Next();
        const int threshold = tick % 384 == 0   ? c.thresholds.beat
                              : tick % 192 == 0 ? c.thresholds.halfBeat
                                                : c.thresholds.other;
        // A note is placed only when the draw is strictly above the threshold.
        if (r > threshold)
            expected.push_back(tick);
    }
    // Keeps the comparison from passing with no notes on either side.
    ASSERT_FALSE(expected.empty());

    std::vector<int> starts;
    for (const auto& note : rig.model->GetRow(5)) {
        starts.push_back(note->start);
        EXPECT_EQ(note->velocity, 64);
        // Generated notes last 24 ticks and have velocity 64.
        EXPECT_EQ(TimeOf(*note->noteOff), note->start + 24);
        EXPECT_EQ(note->noteOn->status, 0x90);
    }
    EXPECT_EQ(starts, expected);
    // Rows 0 to 4 hold nothing, so the first note NotesOf lists is row 5's.
    EXPECT_EQ(NotesOf(*rig.model)[0].row, 5);
    ASSERT_EQ(rig.model->GetRow(6).size(), 1u);
    EXPECT_EQ(rig.model->GetRow(6)[0]->velocity, 99);
    EXPECT_TRUE(rig.model->GetSelection().empty());
    // Two events per generated note plus row 6's untouched pair; both old notes of row 5 are gone.
    EXPECT_EQ(rig.EnginePattern().size(), 2 * expected.size() + 2);
}

INSTANTIATE_TEST_SUITE_P(Table, RandomRhythms,
                         testing::Values(RhythmCase{"QuantizeOff", 0, 4, 48, {15414, 18497, 22197}},
                                         RhythmCase{"ThirtySeconds", 1, 8, 48, {15414, 18497, 22197}},
                                         RhythmCase{"Sixteenths", 1, 4, 96, {15643, 18772, 22527}},
                                         RhythmCase{"Eighths", 1, 2, 192, {16061, 19274, 23129}}),
                         casenames::RowName());

// The first draw is at most 15643, the lowest Sixteenths threshold, so it fails at any position;
// the 96-tick range holds a single grid position.
TEST(RandomRhythm, WhoseDrawsAllFailLeavesTheRowEmpty) {
    PatternRig rig;
    rig.model->SetClock([] { return std::int64_t(SeedWhoseFirstValue([](int r) { return r <= 15643; })); });
    std::vector<PatternEvent> events;
    AddPair(events, 0, 2);
    AddPair(events, 96, 2);
    rig.Load(events);
    rig.model->RandomRhythm(0.5f, 96, 2); // one position: the first beat
    // The old notes go before the draws, so a failed draw leaves the row and the engine empty.
    EXPECT_TRUE(rig.model->GetRow(2).empty());
    EXPECT_TRUE(rig.EnginePattern().empty());
}

TEST(RandomRhythm, OnAFullPatternPlacesWhatFits) {
    PatternRig rig;
    std::vector<PatternEvent> events;
    // Notes of rows 1 to 15 from tick 6144 on, past the range the rhythm rewrites, fill the array.
    for (int i = 0; i < int(kMaxPatternEvents) / 2; ++i)
        AddPair(events, 6144 + i * 4, 1 + i % 15);
    SortByTime(events);
    // After sorting, indexes 0 and 1 are the note-ons at 6144 and 6148; overwriting them keeps the
    // count unchanged and leaves their note-offs unmatched.
    events[0] = On(0, 0); // row 0's only note
    events[1] = Off(24, 0);
    SortByTime(events);
    rig.Load(events);
    // Replacing row 0 frees only its two events, so just one drawn note fits and the engine stays
    // full.
    rig.model->RandomRhythm(0.5f, 6144, 0);
    EXPECT_EQ(rig.EnginePattern().size(), kMaxPatternEvents);
    EXPECT_EQ(rig.model->GetRow(0).size(), 1u);
}

} // namespace
} // namespace pattern_test
