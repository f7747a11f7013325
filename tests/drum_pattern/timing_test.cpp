// Time arithmetic of the pattern editor: event times, quantizing, sorting and the two binary searches.
#include <gtest/gtest.h>

#include <random>

#include "CaseNames.h"
#include "drummachine/pattern/PatternTiming.h"
#include "pattern_rig.h"

namespace pattern_test {
namespace {

// With this timing a beat is 384 ticks and a bar is 4 beats, 1536 ticks; every expected number in
// the tables below is built from these two values.
const TimingBlock kTiming{1302, 384, 4};

// Builds an event from its three position fields only; everything else in the event stays
// value-initialized.
PatternEvent Raw(WORD bar, WORD beat, WORD tick) {
    PatternEvent event{};
    event.bar = bar;
    event.beat = beat;
    event.tick = tick;
    return event;
}

using casenames::PrintTo;

struct EventTimeCase {
    const char* name;
    PatternEvent event;
    int ticks;
};

class EventTimes : public testing::TestWithParam<EventTimeCase> {};

TEST_P(EventTimes, AreBarsBeatsAndTicksInTicks) {
    EXPECT_EQ(EventTime(&GetParam().event, kTiming), GetParam().ticks);
}

// An event's time is (bar × 4 + beat) × 384 + tick, so bar 1, beat 2, tick 5 gives 1536 + 768 + 5
// = 2309. A tick larger than a bar is added as it is, not carried into the bar. The all-0xFFFF row
// comes to 125,892,735, which still fits in an int.
INSTANTIATE_TEST_SUITE_P(Table, EventTimes,
                         testing::Values(EventTimeCase{"Start", Raw(0, 0, 0), 0},
                                         EventTimeCase{"BarOneBeatTwoTickFive", Raw(1, 2, 5), 2309},
                                         EventTimeCase{"LastTickOfFourBars", Raw(3, 0, 1535), 6143},
                                         EventTimeCase{"TickBeyondTheBar", Raw(0, 0, 2000), 2000},
                                         EventTimeCase{"LargestFields", Raw(0xFFFF, 0xFFFF, 0xFFFF),
                                                       (4 * 0xFFFF + 0xFFFF) * 384 + 0xFFFF}),
                         casenames::RowName());

struct SetTimeCase {
    const char* name;
    int ticks;
    int bar;
    int tick;
};

class SetEventTimes : public testing::TestWithParam<SetTimeCase> {};

TEST_P(SetEventTimes, WriteBarBeatZeroAndTickWithinTheBar) {
    // Starts from a non-zero beat and a note-on status, so the test can see that the beat is
    // cleared and the status is left alone.
    PatternEvent event = Raw(9, 3, 7);
    event.status = 0x90;
    // The return value is the bar that was written.
    EXPECT_EQ(SetEventTime(GetParam().ticks, &event, kTiming), GetParam().bar);
    EXPECT_EQ(event.bar, GetParam().bar);
    EXPECT_EQ(event.beat, 0);
    EXPECT_EQ(event.tick, GetParam().tick);
    EXPECT_EQ(event.status, 0x90);
}

// 6143 = 3 × 1536 + 1535 gives bar 3, tick 1535. Any negative time, however far below zero, is
// written as bar 0, tick 0.
INSTANTIATE_TEST_SUITE_P(Table, SetEventTimes,
                         testing::Values(SetTimeCase{"Zero", 0, 0, 0},
                                         SetTimeCase{"LastTickOfFourBars", 6143, 3, 1535},
                                         SetTimeCase{"StartOfBarTwo", 1536, 1, 0},
                                         SetTimeCase{"NegativeStaysAtTheStart", -5, 0, 0},
                                         SetTimeCase{"FarNegativeStaysAtTheStart", -1536 * 3 - 1, 0, 0}),
                         casenames::RowName());

struct QuantizeCase {
    const char* name;
    int tick;
    int division;
    int result;
};

class QuantizeTicks : public testing::TestWithParam<QuantizeCase> {};

TEST_P(QuantizeTicks, GoToTheNearestGridPointHalfwayUp) {
    EXPECT_EQ(QuantizeTick(GetParam().tick, GetParam().division, kTiming), GetParam().result);
}

// Division is per beat, so the grid step is 384 / division: 96 for 4, 48 for 8 and 192 for 2. A
// tick exactly halfway rounds up toward the later time, also below zero: -48 goes to 0, but -60
// lies 12 ticks past that halfway point and goes to -96.
INSTANTIATE_TEST_SUITE_P(
    Table, QuantizeTicks,
    testing::Values(QuantizeCase{"BelowHalfOfSixteenthGoesDown", 143, 4, 96},
                    QuantizeCase{"HalfOfSixteenthGoesUp", 144, 4, 192},
                    QuantizeCase{"JustBelowHalf", 47, 4, 0}, QuantizeCase{"ExactlyHalf", 48, 4, 96},
                    QuantizeCase{"OnTheGrid", 192, 4, 192}, QuantizeCase{"ThirtySecondsStep48", 71, 8, 48},
                    QuantizeCase{"ThirtySecondsHalf", 72, 8, 96}, QuantizeCase{"EighthsStep192", 95, 2, 0},
                    QuantizeCase{"EighthsHalf", 96, 2, 192},
                    QuantizeCase{"SmallNegativeGoesToZero", -10, 4, 0},
                    QuantizeCase{"NegativeNearerTheGridPointBelow", -60, 4, -96},
                    QuantizeCase{"NegativeHalfGoesUp", -48, 4, 0}),
    casenames::RowName());

// The bidirectional bubble sort the stored patterns were sorted with, step for step.
void CocktailSort(std::vector<PatternEvent>& events) {
    // Without this guard, size() - 1 would wrap around to the largest size_t on an empty vector.
    if (events.empty())
        return;
    // Events below lo and above hi are already in their final places, and each round moves both
    // ends inward by one.
    std::size_t lo = 0;
    std::size_t hi = events.size() - 1;
    bool sorted = false;
    // The test is strictly greater, so events with equal times are never swapped and keep their
    // order.
    auto later = [](const PatternEvent& a, const PatternEvent& b) { return TimeOf(a) > TimeOf(b); };
    // The loop ends as soon as a whole round makes no swap, or when the window has closed.
    while (lo < hi && !sorted) {
        sorted = true;
        // The forward pass carries the latest event in the window up to hi.
        for (std::size_t i = lo; i < hi; ++i)
            if (later(events[i], events[i + 1])) {
                std::swap(events[i], events[i + 1]);
                sorted = false;
            }
        --hi;
        // The backward pass lets i run from hi - 1 down to lo, carrying the earliest event in the
        // window down to lo.
        for (std::size_t i = hi; i-- > lo;)
            if (later(events[i], events[i + 1])) {
                std::swap(events[i], events[i + 1]);
                sorted = false;
            }
        ++lo;
    }
}

// Only time, key and flags are compared. In the randomized test the flags hold each event's
// creation index, so equal times that come out in a different order are told apart.
bool SameEvents(const std::vector<PatternEvent>& a, const std::vector<PatternEvent>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (TimeOf(a[i]) != TimeOf(b[i]) || a[i].data1 != b[i].data1 || a[i].flags != b[i].flags)
            return false;
    return true;
}

TEST(SortEvents, EqualTimesKeepTheirOrder) {
    // Two events at 96 sit around one at 0. After sorting, row 1's event must still come before
    // row 3's.
    std::vector<PatternEvent> events = {On(96, 1), On(0, 2), On(96, 3)};
    SortEvents(events.data(), DWORD(events.size()), kTiming);
    EXPECT_EQ(TimeOf(events[0]), 0);
    EXPECT_EQ(events[1].data1, KeyOfRow(1));
    EXPECT_EQ(events[2].data1, KeyOfRow(3));
}

TEST(SortEvents, GiveWhatTheBidirectionalBubbleSortGives) {
    // The seed is fixed, so every run checks the same 50 arrays.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<PatternEvent> events;
        // Arrays hold 0 to 199 events, so empty arrays are checked too.
        const int count = int(random() % 200);
        for (int i = 0; i < count; ++i) {
            // There are only 12 distinct times, multiples of 48 below 576, so most arrays are full
            // of ties, which is where an unstable sort would give a different order.
            PatternEvent event = On(int(random() % 12) * 48, i % 16);
            event.flags = WORD(i);           // tells equal times apart
            event.beat = WORD(random() % 2); // beat fields written by other programs count too
            events.push_back(event);
        }
        if (round % 5 == 0) // nearly sorted, as at every commit, with a few moved or appended
            SortByTime(events);
        std::vector<PatternEvent> expected = events;
        CocktailSort(expected);
        SortEvents(events.data(), DWORD(events.size()), kTiming);
        // The reference keeps ties in input order and the flags make every event distinct, so
        // matching it means SortEvents keeps equal times in input order as well.
        ASSERT_TRUE(SameEvents(events, expected)) << "round " << round;
    }
}

struct SearchCase {
    const char* name;
    std::vector<int> times;
    int ticks;
    int firstAt;
    int after;
};

class EventSearches : public testing::TestWithParam<SearchCase> {};

TEST_P(EventSearches, AnswerTheIndexesOfTheirBinarySearch) {
    std::vector<PatternEvent> events;
    for (int time : GetParam().times)
        events.push_back(On(time, 0));
    const int count = int(events.size());
    // Across the rows, FirstEventAt answers the first index of the latest time not after ticks. It
    // answers 0 when no event is that early or the array is empty.
    EXPECT_EQ(FirstEventAt(GetParam().ticks, events.data(), count, kTiming), GetParam().firstAt);
    EXPECT_EQ(EventAfter(GetParam().ticks, events.data(), count, kTiming), GetParam().after);
}

// In the middle rows EventAfter answers the first event later than ticks. The edge rows pin what
// its search gives at the ends: -1 for an empty array, 1 before every one of four events, count -
// 1 past the last event, and count when the last time equals ticks.
INSTANTIATE_TEST_SUITE_P(
    Table, EventSearches,
    testing::Values(SearchCase{"EmptyArray", {}, 96, 0, -1}, SearchCase{"OneEventBefore", {0}, 96, 0, 0},
                    SearchCase{"OneEventAfter", {384}, 96, 0, 0},
                    SearchCase{"RunOfEqualTimes", {0, 96, 96, 96, 384}, 96, 1, 4},
                    SearchCase{"BeforeEveryEventAnswersOne", {100, 200, 300, 400}, 50, 0, 1},
                    SearchCase{"BeyondTheLastAnswersCountMinusOne", {0, 96, 192, 384}, 500, 3, 3},
                    SearchCase{"EqualToTheLastAnswersCount", {0, 96, 192, 384}, 384, 3, 4},
                    SearchCase{"BetweenEvents", {0, 96, 192, 288, 384}, 100, 1, 2},
                    SearchCase{"EqualRunAtTheEnd", {0, 96, 384, 384, 384}, 384, 2, 5}),
    casenames::RowName());

} // namespace
} // namespace pattern_test
