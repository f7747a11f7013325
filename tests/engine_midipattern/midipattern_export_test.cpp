// The export writes exactly the file the Standard MIDI File rules give for a pattern: header, track 0 with
// the tempo and the sequencer's name, track 1 with the notes on the drum channel under running status; an
// empty pattern gives one track; the file reads back as the same pattern.
#include "CaseNames.h"
#include "engine_midipattern/midipattern_fixture.h"

namespace {

using pattern_test::Bytes;
using pattern_test::Join;
using pattern_test::MakeEvent;
using pattern_test::Text;

// Kick and hats on the beats, a snare on beat 3, every note released a sixteenth later; the same in four
// bars.
std::vector<PatternEvent> FourBarPattern() {
    std::vector<PatternEvent> events;
    for (WORD bar = 0; bar < 4; ++bar) {
        const std::vector<PatternEvent> one = {
            MakeEvent(bar, 0, 0x90, 36, 100),   MakeEvent(bar, 0, 0x90, 42, 80),
            MakeEvent(bar, 96, 0x80, 36, 0),    MakeEvent(bar, 96, 0x80, 42, 0),
            MakeEvent(bar, 384, 0x90, 42, 80),  MakeEvent(bar, 480, 0x80, 42, 0),
            MakeEvent(bar, 768, 0x90, 38, 110), MakeEvent(bar, 768, 0x90, 42, 80),
            MakeEvent(bar, 864, 0x80, 38, 0),   MakeEvent(bar, 864, 0x80, 42, 0),
            MakeEvent(bar, 1152, 0x90, 42, 80), MakeEvent(bar, 1248, 0x80, 42, 0)};
        events.insert(events.end(), one.begin(), one.end());
    }
    return events;
}

const Bytes kTrack0At120 = Join({Text("MTrk"),
                                 {0x00, 0x00, 0x00, 0x1D},                   // 29 bytes
                                 {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, // tempo 500000
                                 {0x00, 0xFF, 0x7F, 0x0E},
                                 Text("Ostrel Tamboro"),     // sequencer specific
                                 {0x00, 0xFF, 0x2F, 0x00}}); // end of track

class MidiPatternExport : public MidiPatternTest {
  protected:
    Bytes Export(const std::vector<PatternEvent>& events, double tempo = 120.0) {
        rig_.SetPattern(events);
        rig_.state->info.tempo = tempo;
        const std::string path = folder_ / "out.mid";
        EXPECT_EQ(rig_.engine->ExportMidiPattern(path.c_str(), &rig_.sequencer()), 1);
        return ReadFixture(folder_, "out.mid");
    }
};

TEST_F(MidiPatternExport, FourBarsGiveTheBytesOfTheRules) {
    // Every bar after the first starts 288 ticks (82 20) after the last note-off of the bar before.
    const Bytes barRest = {0x00, 0x2A, 0x50,             // hat on, running status
                           0x60, 0x89, 0x24, 0x00,       // kick off at 96
                           0x00, 0x2A, 0x00,             // hat off
                           0x82, 0x20, 0x99, 0x2A, 0x50, // hat on at 384
                           0x60, 0x89, 0x2A, 0x00,       // hat off at 480
                           0x82, 0x20, 0x99, 0x26, 0x6E, // snare on at 768
                           0x00, 0x2A, 0x50,             // hat on
                           0x60, 0x89, 0x26, 0x00,       // snare off at 864
                           0x00, 0x2A, 0x00,             // hat off
                           0x82, 0x20, 0x99, 0x2A, 0x50, // hat on at 1152
                           0x60, 0x89, 0x2A, 0x00};      // hat off at 1248
    const Bytes nextBar = {0x82, 0x20, 0x99, 0x24, 0x64};
    const Bytes expected = Join({Text("MThd"),
                                 {0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x02, 0x01, 0x80},
                                 kTrack0At120,
                                 Text("MTrk"),
                                 {0x00, 0x00, 0x00, 0xC3}, // 4 + 43 + 3 x (5 + 43) + 4 = 195
                                 {0x00, 0x99, 0x24, 0x64},
                                 barRest,
                                 nextBar,
                                 barRest,
                                 nextBar,
                                 barRest,
                                 nextBar,
                                 barRest,
                                 {0x00, 0xFF, 0x2F, 0x00}});
    EXPECT_EQ(Export(FourBarPattern()), expected);
}

TEST_F(MidiPatternExport, ImportingTheExportGivesThePatternBack) {
    Export(FourBarPattern());
    rig_.SetPattern({});
    ASSERT_EQ(Import(folder_ / "out.mid"), 1);
    EXPECT_EQ(rig_.Pattern(), FourBarPattern());
    EXPECT_EQ(rig_.state->info.loopLength, 6144u);
}

using casenames::PrintTo;

struct TempoCase {
    const char* name;
    double tempo;
    Bytes value; // microseconds per quarter note, most significant byte first
};

class MidiPatternExportTempo : public MidiPatternExport, public ::testing::WithParamInterface<TempoCase> {};

TEST_P(MidiPatternExportTempo, AnEmptyPatternIsOneTrackOfFormat0) {
    const Bytes expected = Join({Text("MThd"),
                                 {0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x01, 0x80},
                                 Text("MTrk"),
                                 {0x00, 0x00, 0x00, 0x1D},
                                 {0x00, 0xFF, 0x51, 0x03},
                                 GetParam().value,
                                 {0x00, 0xFF, 0x7F, 0x0E},
                                 Text("Ostrel Tamboro"),
                                 {0x00, 0xFF, 0x2F, 0x00}});
    EXPECT_EQ(Export({}, GetParam().tempo), expected);
}

INSTANTIATE_TEST_SUITE_P(Tempos, MidiPatternExportTempo,
                         ::testing::Values(TempoCase{"At120", 120.0, {0x07, 0xA1, 0x20}},
                                           TempoCase{"ZeroCountsAs120", 0.0, {0x07, 0xA1, 0x20}},
                                           TempoCase{"At100", 100.0, {0x09, 0x27, 0xC0}},
                                           TempoCase{"FractionTruncated", 125.9, {0x07, 0x53, 0x00}},
                                           TempoCase{"SlowestLimitedToThreeBytes", 2.0, {0xFF, 0xFF, 0xFF}}),
                         casenames::RowName());

TEST_F(MidiPatternExport, EntriesThatAreNoChannelMessageAreLeftOut) {
    const Bytes exported = Export({MakeEvent(0, 0, 0x90, 36, 100), MakeEvent(0, 48, 0x00, 36, 0),
                                   MakeEvent(0, 96, 0xF0, 37, 0), MakeEvent(0, 192, 0x80, 36, 0)});
    const Bytes track1 = Join({Text("MTrk"),
                               {0x00, 0x00, 0x00, 0x0D},
                               {0x00, 0x99, 0x24, 0x64},
                               {0x81, 0x40, 0x89, 0x24, 0x00},
                               {0x00, 0xFF, 0x2F, 0x00}});
    ASSERT_GE(exported.size(), track1.size());
    EXPECT_EQ(Bytes(exported.end() - std::ptrdiff_t(track1.size()), exported.end()), track1);
}

TEST_F(MidiPatternExport, AFileThatCannotBeCreatedIsReported) {
    rig_.SetPattern(FourBarPattern());
    const std::string path = folder_ / "no/such/folder/out.mid";
    EXPECT_EQ(rig_.engine->ExportMidiPattern(path.c_str(), &rig_.sequencer()), 0);
    EXPECT_TRUE(LocksFree());
}

TEST_F(MidiPatternExport, NoEventBufferAnswers0AndWritesNothing) {
    rig_.engine->FreeEventBuffer(&rig_.sequencer());
    const std::string path = folder_ / "out.mid";
    EXPECT_EQ(rig_.engine->ExportMidiPattern(path.c_str(), &rig_.sequencer()), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(LocksFree());
}

} // namespace
