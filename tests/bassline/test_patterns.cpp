// Built-in patterns and the Random command, and pattern files (*.pat) written by hand here, loaded, rejected
// and saved.
#include "PatternFileCases.h"
#include "ScratchFolder.h"
#include "bassline/BuiltinPatterns.h"
#include "bassline/FormMirvelSynth.h"
#include "bassline/PatternFile.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A note passes when it is exactly "---", or when NoteNameIndex gives a non-negative index for its
// first two characters and its third character is an octave digit from 2 to 4. For example "c-5"
// fails on the octave alone. The caller must pass at least three characters; here each is a
// three-character slice of a 48-character sequence.
bool IsNoteOrRest(std::string_view note) {
    if (note == "---")
        return true;
    return NoteNameIndex(note[0], note[1]) >= 0 && note[2] >= '2' && note[2] <= '4';
}

// Concatenates the three characters of each of the first `steps` notes, so 16 steps give 48
// characters that compare directly with a pattern's sequence text.
std::string NotesText(const TSynthState& state, int steps = kPatternSteps) {
    std::string text;
    for (int step = 0; step < steps; ++step)
        text.append(state.notes[step].begin(), state.notes[step].end());
    return text;
}

// Writes each of the first kPatternSteps flags with std::to_string, so flags of 0 and 1 give one
// digit per step and compare with strings like "1000000000000001". A value such as -1 or 1000
// would make the text longer.
std::string FlagsText(const std::array<std::int32_t, kMaxSteps>& flags) {
    std::string text;
    for (int step = 0; step < kPatternSteps; ++step)
        text += std::to_string(flags[step]);
    return text;
}

// Each pattern needs 3 sequence characters per step (16 × 3 = 48) and one slide and one accent
// character per step, each '0' or '1'. Step numbers in the failure message are 1-based.
TEST(BuiltinPatterns, AreSixteenWellFormedPatterns) {
    ASSERT_EQ(kBuiltinPatterns.size(), 16u);
    for (std::size_t i = 0; i < kBuiltinPatterns.size(); ++i) {
        const PatternText& p = kBuiltinPatterns[i];
        ASSERT_EQ(p.sequence.size(), 48u) << i;
        ASSERT_EQ(p.slide.size(), 16u) << i;
        ASSERT_EQ(p.accent.size(), 16u) << i;
        for (int step = 0; step < 16; ++step) {
            EXPECT_TRUE(IsNoteOrRest(p.sequence.substr(3 * step, 3)))
                << "pattern " << i << " step " << step + 1;
            EXPECT_TRUE(p.slide[step] == '0' || p.slide[step] == '1') << i;
            EXPECT_TRUE(p.accent[step] == '0' || p.accent[step] == '1') << i;
        }
    }
}

class RandomCommand : public ::testing::Test {
  protected:
    // A fixed seed makes the sequence of random picks the same on every run, so the thousand-pick
    // test below is repeatable.
    RandomCommand() { form.SeedRandom(12345); }
    TFormMirvelSynth form{nullptr, nullptr};
};

// `previous` starts at 0 to match LastPreset before any click. Each of 1000 picks must differ from
// the pick before it, and together they must reach all 16 patterns.
TEST_F(RandomCommand, NeverRepeatsAndReachesEveryPattern) {
    EXPECT_EQ(form.LastPreset(), 0);
    std::set<int> seen;
    int previous = 0;
    for (int i = 0; i < 1000; ++i) {
        form.Random1Click();
        ASSERT_NE(form.LastPreset(), previous) << "pick " << i;
        previous = form.LastPreset();
        seen.insert(previous);
    }
    EXPECT_EQ(seen.size(), 16u);
}

// Gates are closed and step 20 gets a note and a slide first. This shows that the command opens
// the gates of steps 0 to 15 only and leaves later steps untouched.
TEST_F(RandomCommand, CopiesTheChosenPatternIntoStepsOneToSixteen) {
    TSynthState state;
    ResetEngine(state);
    state.gates.fill(0);
    state.notes[20] = {'g', '#', '4'};
    state.slides[20] = 1;
    form.BindState(&state);
    form.Random1Click();
    const PatternText& chosen = kBuiltinPatterns[form.LastPreset()];
    EXPECT_EQ(NotesText(state), chosen.sequence);
    for (int step = 0; step < 16; ++step) {
        EXPECT_EQ(state.slides[step], chosen.slide[step] == '1' ? 1 : 0);
        EXPECT_EQ(state.accents[step], chosen.accent[step] == '1' ? 1 : 0);
        EXPECT_EQ(state.gates[step], 1);
    }
    EXPECT_EQ(state.notes[20], (StepNote{'g', '#', '4'})) << "steps 17 to 64 stay";
    EXPECT_EQ(state.slides[20], 1);
    EXPECT_EQ(state.gates[20], 0);
}

// A temporary folder for pattern files, removed afterwards.
class PatternFiles : public ::testing::Test {
  protected:
    // Every test starts from a reset engine with all gates closed, so a load that opens gates can
    // be seen.
    void SetUp() override {
        ResetEngine(state);
        state.gates.fill(0);
    }

    // The file is written in binary mode so line endings such as "\r\n" reach it exactly as given.
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // path is returned.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // `scratch` is declared before `folder`, so it is built first. `folder` then binds a reference
    // to the path that `scratch` holds.
    testsupport::ScratchFolder scratch{"lumeth-patterns"};
    const std::filesystem::path& folder = scratch.Path();
    TSynthState state;
};

// After the load, steps 0 to 15 must have open gates, while step 16 keeps the closed gate set in
// SetUp.
TEST_F(PatternFiles, ReadsStepsOneToSixteenAndOpensTheirGates) {
    const std::string path =
        Write("a.pat", PatternFileText("LumethSynth 1.0", kSequence, "1000000000000001", "0100000000000010"));
    ASSERT_EQ(ReadPatternFile(path.c_str(), state), PatternFileResult::Loaded);
    EXPECT_EQ(NotesText(state), kSequence);
    EXPECT_EQ(FlagsText(state.slides), "1000000000000001");
    EXPECT_EQ(FlagsText(state.accents), "0100000000000010");
    for (int step = 0; step < 16; ++step)
        EXPECT_EQ(state.gates[step], 1);
    EXPECT_EQ(state.gates[16], 0);
}

// The state is reset before each case because every load overwrites the first 16 steps. Write
// reuses one file name and truncates it each time.
TEST_F(PatternFiles, TakesCharactersAsTheyAre) {
    for (const AcceptedPatternFile& c : AcceptedPatternFiles()) {
        ResetEngine(state);
        const std::string path = Write("b.pat", c.text);
        ASSERT_EQ(ReadPatternFile(path.c_str(), state), PatternFileResult::Loaded) << c.name;
        EXPECT_EQ(NotesText(state), c.notes) << c.name;
        EXPECT_EQ(FlagsText(state.slides), c.slides) << c.name;
        EXPECT_EQ(FlagsText(state.accents), c.accents) << c.name;
    }
}

// Each rejected case is compared with a copy taken before the read. A file that does not exist
// must get the same NotAPatternFile result.
TEST_F(PatternFiles, RejectsWhatIsNoPatternFileAndChangesNothing) {
    for (const RejectedPatternFile& c : RejectedPatternFiles()) {
        ResetEngine(state);
        const TSynthState before = state;
        const std::string path = Write("bad.pat", c.text);
        EXPECT_EQ(ReadPatternFile(path.c_str(), state), PatternFileResult::NotAPatternFile) << c.name;
        EXPECT_EQ(state.notes, before.notes) << c.name;
        EXPECT_EQ(state.slides, before.slides) << c.name;
        EXPECT_EQ(state.accents, before.accents) << c.name;
        EXPECT_EQ(state.gates, before.gates) << c.name;
    }
    EXPECT_EQ(ReadPatternFile((folder / "missing.pat").string().c_str(), state),
              PatternFileResult::NotAPatternFile);
}

// Lines are found by substring search, so neither their order nor their line endings is fixed. The
// saved pattern must then load back to the same notes and flags.
TEST_F(PatternFiles, SavedFileHasTheDocumentedLinesAndLoadsBack) {
    TSynthState saved;
    ResetEngine(saved);
    ApplyPatternText(saved, kBuiltinPatterns[13]);
    const std::string path = (folder / "saved.pat").string();
    ASSERT_TRUE(WritePatternFile(path.c_str(), saved));
    const std::string text = Read(path);
    EXPECT_NE(text.find("[Pattern]"), std::string::npos);
    EXPECT_NE(text.find("Generator=LumethSynth 1.0"), std::string::npos);
    EXPECT_NE(text.find("Sequence=" + std::string(kBuiltinPatterns[13].sequence)), std::string::npos);
    EXPECT_NE(text.find("Slide=" + std::string(kBuiltinPatterns[13].slide)), std::string::npos);
    EXPECT_NE(text.find("Accent=" + std::string(kBuiltinPatterns[13].accent)), std::string::npos);

    ASSERT_EQ(ReadPatternFile(path.c_str(), state), PatternFileResult::Loaded);
    EXPECT_EQ(NotesText(state), NotesText(saved));
    EXPECT_EQ(FlagsText(state.slides), FlagsText(saved.slides));
    EXPECT_EQ(FlagsText(state.accents), FlagsText(saved.accents));
}

// The existing file has an unrelated section and an unknown key. Saving must replace only the
// Generator value, keep the other lines, and leave a file that still loads.
TEST_F(PatternFiles, SavingKeepsOtherLinesOfTheFile) {
    const std::string path =
        Write("keep.pat", "[Notes]\r\nAuthor=me\r\n[Pattern]\r\nGenerator=old\r\nExtra=1\r\n");
    ASSERT_TRUE(WritePatternFile(path.c_str(), state));
    const std::string text = Read(path);
    EXPECT_NE(text.find("Author=me"), std::string::npos);
    EXPECT_NE(text.find("Extra=1"), std::string::npos);
    EXPECT_EQ(text.find("Generator=old"), std::string::npos);
    EXPECT_EQ(ReadPatternFile(path.c_str(), state), PatternFileResult::Loaded);
}

// Any nonzero flag reads back as 1: slide 2 and slide -1 at steps 0 and 3, and accent 1000 at step
// 5. Notes holding a newline, a space, a quote or a NUL come back as rests, while ordinary notes
// are kept.
TEST_F(PatternFiles, SavesWhatLoadsEvenFromAStrangeState) {
    TSynthState strange;
    ResetEngine(strange);
    strange.slides[0] = 2;
    strange.slides[3] = -1;
    strange.accents[5] = 1000;
    strange.notes[2] = {'c', '\n', '3'};
    strange.notes[7] = {' ', '-', '2'};
    strange.notes[15] = {'"', '\0', '"'};
    const std::string path = (folder / "strange.pat").string();
    ASSERT_TRUE(WritePatternFile(path.c_str(), strange));
    ASSERT_EQ(ReadPatternFile(path.c_str(), state), PatternFileResult::Loaded);
    EXPECT_EQ(FlagsText(state.slides), "1101100000000000") << "steps 2 and 5 slide in the default pattern";
    EXPECT_EQ(FlagsText(state.accents), "0000010000000000");
    EXPECT_EQ(state.notes[2], (StepNote{'-', '-', '-'})) << "silent steps a line cannot carry become rests";
    EXPECT_EQ(state.notes[7], (StepNote{'-', '-', '-'}));
    EXPECT_EQ(state.notes[15], (StepNote{'-', '-', '-'}));
    EXPECT_EQ(state.notes[0], strange.notes[0]);
}

// A value that begins and ends with the same quote loses both when read, and the sequence its length: a note
// with a quote in it is saved as a rest.
TEST_F(PatternFiles, SavesNoQuotesTheReaderWouldTakeAway) {
    // A quote as the first character of step 0 and the last character of step 15 would make the
    // sequence value start and end with the same quote. Both notes must therefore be saved as
    // rests.
    TSynthState quoted;
    ResetEngine(quoted);
    quoted.notes[0] = {'\'', '-', '2'};
    quoted.notes[15] = {'a', '-', '\''};
    const std::string path = (folder / "quoted.pat").string();
    ASSERT_TRUE(WritePatternFile(path.c_str(), quoted));
    ASSERT_EQ(ReadPatternFile(path.c_str(), state), PatternFileResult::Loaded);
    EXPECT_EQ(state.notes[0], (StepNote{'-', '-', '-'}));
    EXPECT_EQ(state.notes[15], (StepNote{'-', '-', '-'}));
    EXPECT_EQ(state.notes[4], quoted.notes[4]);
}

// The form's Load Pattern: a message for a rejected file, and a notification while the form is shown.
class FormPatternCommands : public PatternFiles {
  protected:
    // The message box handler is replaced by one that records each request and answers IDOK. The
    // old handler is kept so TearDown can restore it. Host id 42 lets the tests recognise the
    // notification record.
    void SetUp() override {
        PatternFiles::SetUp();
        previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& box) {
            boxes.push_back(box);
            return IDOK;
        });
        record.dwHostId = 42;
        form.SetNotificationRecord(&record);
        form.BindState(&state);
    }
    // The handler captures `this`, so it must be restored before the fixture goes away. Otherwise
    // later message boxes would write into a destroyed vector.
    void TearDown() override {
        platform::SetMessageBoxHandler(previous);
        PatternFiles::TearDown();
    }
    // The form takes a plain function pointer, so the callback is static and records into the
    // static `calls`. That list outlives each test, so every test clears it first.
    static void Callback(int code, HostCallbackParams* params) {
        calls.push_back({code, params->dwHostId, params->record});
    }
    struct Call {
        int code;
        DWORD hostId;
        HostRecord* record;
    };
    static inline std::vector<Call> calls;
    platform::MessageBoxHandler previous;
    std::vector<platform::MessageBoxRequest> boxes;
    HostRecord record{};
    TFormMirvelSynth form{nullptr, &Callback};
};

// A Generator value the reader does not accept gives exactly one message with this text, caption
// and style. It still sends one SYNCB_CHANGED notification carrying host id 42 and the record that
// was set.
TEST_F(FormPatternCommands, RejectedFileShowsOneMessageAndStillNotifies) {
    calls.clear();
    form.Show();
    form.LoadPatternFile(Write("bad.pat", "[Pattern]\nGenerator=nope\n").c_str());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No valid Pattern-File");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONINFORMATION);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, SYNCB_CHANGED);
    EXPECT_EQ(calls[0].hostId, 42u);
    EXPECT_EQ(calls[0].record, &record);
}

// While the form is hidden, the load fills the bound state and shows no message and no
// notification. After Show, the same load notifies exactly once.
TEST_F(FormPatternCommands, LoadedFileGoesToTheBoundStateWithoutMessage) {
    calls.clear();
    const std::string path = Write(
        "ok.pat", PatternFileText("LumethSynth 1.0", kSequence, "0000000000000000", "0000000000000000"));
    form.LoadPatternFile(path.c_str());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(NotesText(state), kSequence);
    EXPECT_TRUE(calls.empty()) << "a hidden form does not notify";
    form.Show();
    form.LoadPatternFile(path.c_str());
    EXPECT_EQ(calls.size(), 1u);
}

} // namespace
