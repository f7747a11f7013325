// Files the import cannot read answer 0 promptly and leave the pattern and the loop length as they were, with
// both locks free; a file is read before any lock is taken, so a refusal never waits for the render path.
#include <chrono>
#include <cstdlib>
#include <future>

#include "CaseNames.h"
#include "engine_midipattern/midipattern_fixture.h"

namespace {

using pattern_test::MakeEvent;

const std::vector<PatternEvent> kOldPattern = {MakeEvent(0, 0, 0x90, 36, 100),
                                               MakeEvent(1, 768, 0x80, 36, 0)};

class MidiPatternRefused : public MidiPatternTest {
  protected:
    void SetUp() override {
        rig_.SetPattern(kOldPattern);
        rig_.state->info.loopLength = 3072;
    }

    // Imports on another thread; a call that does not come back within the limit fails the test at once
    // instead of hanging the run.
    int ImportWithin(const std::string& path, std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::future<int> answer = std::async(std::launch::async, [&] { return Import(path); });
        if (answer.wait_for(limit) != std::future_status::ready) {
            ADD_FAILURE() << "the import of " << path << " did not return";
            std::abort();
        }
        return answer.get();
    }

    void ExpectUnchanged() {
        EXPECT_EQ(rig_.Pattern(), kOldPattern);
        EXPECT_EQ(rig_.state->info.loopLength, 3072u);
        EXPECT_TRUE(LocksFree());
    }
};

class MidiPatternMalformed : public MidiPatternRefused,
                             public ::testing::WithParamInterface<pattern_test::MalformedCase> {};

TEST_P(MidiPatternMalformed, LeavesThePatternAsItWas) {
    EXPECT_EQ(ImportWithin(WriteFile("bad.mid", GetParam().file)), 0);
    ExpectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(Files, MidiPatternMalformed, ::testing::ValuesIn(pattern_test::kMalformedCases),
                         casenames::RowName());

TEST_F(MidiPatternRefused, AFileThatCannotBeOpenedLeavesThePatternAsItWas) {
    EXPECT_EQ(ImportWithin(folder_ / "missing.mid"), 0);
    ExpectUnchanged();
}

TEST_F(MidiPatternRefused, ARefusalDoesNotWaitForTheLocks) {
    const std::string bad = WriteFile("bad.mid", pattern_test::Header(0, 1, 0));
    std::promise<void> held;
    std::promise<void> release;
    std::thread renderer([&] {
        DivoDavuza::LockScope engine(*rig_.engine);
        SequencerLockScope sequencer(rig_.sequencer());
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    std::future<int> answer = std::async(std::launch::async, [&] { return Import(bad); });
    const bool returned = answer.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    release.set_value();
    renderer.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(answer.get(), 0);
    ExpectUnchanged();
}

TEST_F(MidiPatternRefused, NoEventBufferAnswers0) {
    const std::string good = WriteFile(
        "good.mid", pattern_test::Join({pattern_test::Header(0, 1, 384),
                                        pattern_test::Track(pattern_test::Message(0, 0x99, 36, 1))}));
    rig_.engine->FreeEventBuffer(&rig_.sequencer());
    EXPECT_EQ(ImportWithin(good), 0);
    EXPECT_EQ(rig_.state->info.loopLength, 3072u);
    EXPECT_TRUE(LocksFree());
}

// A new instance whose default pattern file is missing keeps its empty pattern and one bar of loop.
TEST(MidiPatternNewInstance, AMissingDefaultPatternLeavesAnEmptyPatternOfOneBar) {
    pattern_test::PatternEngine fresh;
    TempFolder folder;
    const std::string missing = folder / "Tamboro/default.mid";
    EXPECT_EQ(fresh.engine->ImportMidiPattern(missing.c_str(), 6144, 0, 36, 51), 0);
    EXPECT_TRUE(fresh.Pattern().empty());
    EXPECT_EQ(fresh.state->info.loopLength, 1536u);
}

} // namespace
