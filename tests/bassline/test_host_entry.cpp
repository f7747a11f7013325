// The host entry on its own: instance lifecycle and the editor form's bindings, snapshot load and save
// through the host's stream, render requests, and requests that name no instance or carry odd values.
#include "EngineFixtures.h"
#include "HostRecords.h"
#include "bassline/BasslinePlugin.h"
#include "bassline/BuiltinPatterns.h"
#include "bassline/PatternPreview.h"
#include "bassline/SynthStateBlock.h"
#include "bassline/ui/BitmapCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

class HostEntry : public ::testing::Test {
  protected:
    void SetUp() override { RecordedCallbacks().clear(); }
    void TearDown() override {
        // Any record still naming an instance is closed, so the plugin ends each test with no
        // instances and no form.
        for (auto& record : records)
            if (record->lpInstance != nullptr)
                plugin.Dispatch(SYNOP_CLOSE_INSTANCE, record.get());
    }
    // Whatever lpInstance holds before the open is the block to clone; nullptr asks for a fresh
    // instance. Every open must answer 1.
    HostRecord& Open(DWORD hostId, void* cloneSource = nullptr) {
        records.push_back(NewRecord(hostId));
        records.back()->lpInstance = cloneSource;
        EXPECT_EQ(plugin.Dispatch(SYNOP_OPEN_INSTANCE, records.back().get()), 1);
        return *records.back();
    }
    static TSynthStateBlock& Block(HostRecord& record) {
        return *static_cast<TSynthStateBlock*>(record.lpInstance);
    }
    // A byte image of a block, padding included, to show that a request left every byte alone.
    static std::vector<unsigned char> Bytes(const TSynthStateBlock& block) {
        const auto* first = reinterpret_cast<const unsigned char*>(&block);
        return {first, first + sizeof block};
    }
    // The buffer is filled with 0x7777 beforehand, so samples the plugin did not write stay
    // recognisable. lpBuffer is cleared afterwards so no later request can write into the freed
    // vector. operation defaults to 7, the render code, and 0x107 is passed to test the low-byte
    // rule.
    std::vector<std::int16_t> RenderRequest(HostRecord& record, int position, int count, LONG operation = 7) {
        std::vector<std::int16_t> out(count, 0x7777);
        record.lpBuffer = out.data();
        record.nSamples = count;
        record.nPosition = position;
        EXPECT_EQ(plugin.Dispatch(operation, &record), 1);
        record.lpBuffer = nullptr;
        return out;
    }

    BasslinePlugin plugin;
    std::vector<std::unique_ptr<HostRecord>> records;
};

TEST_F(HostEntry, OpenGivesAFreshInstanceWithABuiltinPattern) {
    HostRecord& record = Open(1);
    ASSERT_NE(record.lpInstance, nullptr);
    // The expected block size of 2752 bytes is checked, as reported to the host in cbInstance.
    EXPECT_EQ(record.cbInstance, 2752);
    EXPECT_EQ(plugin.InstanceCount(), 1);
    ASSERT_NE(plugin.Form(), nullptr);
    const TSynthState state = Block(record).Current();
    const PatternText& chosen = kBuiltinPatterns[plugin.Form()->LastPreset()];
    EXPECT_NE(plugin.Form()->LastPreset(), 0) << "a new form never starts with entry 0";
    // The first three characters of a pattern's sequence text are step 1's note, so this compares
    // the instance with the preset the form chose.
    EXPECT_EQ(std::string_view(state.notes[0].data(), 3), chosen.sequence.substr(0, 3));
    EXPECT_EQ(state.cutoff, 0.1);
    EXPECT_EQ(state.sampleCounter, 9000) << "the open pre-renders 9000 samples";
    EXPECT_EQ(state.renderRate, 44100);
    EXPECT_TRUE(plugin.Form()->IsBoundTo(Block(record).Edited()));
    EXPECT_TRUE(RecordedCallbacks().empty()) << "the hidden form does not notify";
}

TEST_F(HostEntry, EveryCodeAnswersOneAndOnlyTheLowByteCounts) {
    HostRecord& record = Open(1);
    TSynthStateBlock& block = Block(record);
    const std::vector<unsigned char> before = Bytes(block);
    const std::int32_t counter = block.Current().sampleCounter;
    // Codes 0x100 and -256 have a low byte of 0 and 0x10C has 12, so they must behave like 0 and
    // 12 and leave every byte of the block alone.
    for (const LONG code : {0, 8, 9, 10, 12, 13, 255, 0x100, 0x10C, -256}) {
        EXPECT_EQ(plugin.Dispatch(code, &record), 1) << code;
        EXPECT_EQ(Bytes(block), before) << "code " << code << " changes nothing";
    }
    const std::vector<std::int16_t> rendered = RenderRequest(record, 0, 256, 0x107);
    // 0x107 has 7 as its low byte, so it renders: the counter moves on by exactly the 256 samples
    // asked for, and the last sample is written.
    EXPECT_EQ(block.Current().sampleCounter, counter + 256) << "0x107 renders like 7";
    EXPECT_NE(rendered[255], 0x7777);
}

TEST_F(HostEntry, TheFormLivesFromTheFirstOpenToTheLastClose) {
    records.push_back(NewRecord(1));
    HostRecord& first = *records.back();
    // 0x5555 is only a marker, there to show whether an open overwrote hwndEditor.
    first.hwndEditor = reinterpret_cast<HWND>(0x5555);
    plugin.Dispatch(SYNOP_OPEN_INSTANCE, &first);
    EXPECT_EQ(first.hwndEditor, plugin.Form()->Handle())
        << "the open that creates the form writes hwndEditor";
    const TFormMirvelSynth* form = plugin.Form();
    records.push_back(NewRecord(2));
    HostRecord& second = *records.back();
    second.hwndEditor = reinterpret_cast<HWND>(0x5555);
    plugin.Dispatch(SYNOP_OPEN_INSTANCE, &second);
    EXPECT_EQ(second.hwndEditor, reinterpret_cast<HWND>(0x5555)) << "later opens leave hwndEditor alone";
    EXPECT_EQ(plugin.Form(), form);
    EXPECT_EQ(plugin.InstanceCount(), 2);

    plugin.Dispatch(SYNOP_CLOSE_INSTANCE, &first);
    EXPECT_EQ(first.lpInstance, nullptr);
    EXPECT_NE(plugin.Form(), nullptr);
    plugin.Dispatch(SYNOP_CLOSE_INSTANCE, &second);
    EXPECT_EQ(plugin.Form(), nullptr);
    EXPECT_EQ(plugin.InstanceCount(), 0);

    records.push_back(NewRecord(3));
    HostRecord& third = *records.back();
    third.hwndEditor = reinterpret_cast<HWND>(0x5555);
    plugin.Dispatch(SYNOP_OPEN_INSTANCE, &third);
    EXPECT_NE(plugin.Form(), nullptr);
    EXPECT_EQ(third.hwndEditor, plugin.Form()->Handle()) << "a new form writes hwndEditor again";
}

TEST_F(HostEntry, CloseOfTheBoundInstanceRebindsTheBuiltinState) {
    HostRecord& first = Open(1);
    HostRecord& second = Open(2);
    plugin.Dispatch(SYNOP_SHOW_EDITOR, &first);
    EXPECT_TRUE(plugin.Form()->IsBoundTo(Block(first).Edited()));
    plugin.Dispatch(SYNOP_CLOSE_INSTANCE, &first);
    // Once the bound instance is gone, the form binds to its own built-in state, not to the other
    // open instance.
    EXPECT_FALSE(plugin.Form()->IsBoundTo(Block(second).Edited()));
    plugin.Form()->BoundState().notes[0] = {'e', '-',
                                            '3'}; // edits go to the form's own state, not freed memory
    EXPECT_TRUE(plugin.Form()->Visible()) << "closing does not hide the form";
}

TEST_F(HostEntry, ClosingTheShownInstanceForgetsItsRecord) {
    HostRecord& shown = Open(1);
    HostRecord& stays = Open(2);
    HostRecord& other = Open(3);
    plugin.Dispatch(SYNOP_SHOW_EDITOR, &shown);
    // A random pattern from the shown editor notifies the record that showed it, and carries that
    // record's host id of 1.
    plugin.Form()->Random1Click();
    ASSERT_EQ(RecordedCallbacks().size(), 1u);
    EXPECT_EQ(RecordedCallbacks()[0].code, SYNCB_CHANGED);
    EXPECT_EQ(RecordedCallbacks()[0].record, &shown);
    EXPECT_EQ(RecordedCallbacks()[0].hostId, 1u);
    plugin.Dispatch(SYNOP_CLOSE_INSTANCE, &other);
    EXPECT_EQ(plugin.Form()->NotificationRecord(), &shown) << "closing another instance keeps the record";

    plugin.Dispatch(SYNOP_CLOSE_INSTANCE, &shown);
    RecordedCallbacks().clear();
    plugin.Form()->Random1Click(); // still visible
    // After the shown instance closes, the form has no record, so neither a change nor an explicit
    // NotifyHost reaches the host until another show.
    plugin.Form()->NotifyHost();
    EXPECT_TRUE(RecordedCallbacks().empty());
    plugin.Dispatch(SYNOP_SHOW_EDITOR, &stays);
    plugin.Form()->NotifyHost();
    ASSERT_EQ(RecordedCallbacks().size(), 1u);
    EXPECT_EQ(RecordedCallbacks()[0].record, &stays);
}

// A second record of the shown instance showed the editor; the instance closes through its own record and the
// host releases the second one: no later notification goes through it.
TEST_F(HostEntry, ClosingAnInstanceForgetsEveryRecordThatNamesIt) {
    HostRecord& closing = Open(1);
    Open(2);
    auto second = NewRecord(7);
    // Two records now name the same block; the show goes through the second one.
    second->lpInstance = closing.lpInstance;
    plugin.Dispatch(SYNOP_SHOW_EDITOR, second.get());
    ASSERT_EQ(plugin.Form()->NotificationRecord(), second.get());
    plugin.Dispatch(SYNOP_CLOSE_INSTANCE, &closing);
    second.reset();
    RecordedCallbacks().clear();
    Open(3); // its random pattern notifies the editor, which is shown
    EXPECT_TRUE(RecordedCallbacks().empty());
    EXPECT_EQ(plugin.Form()->NotificationRecord(), nullptr);
}

TEST_F(HostEntry, RequestsWithoutRecordOrInstanceDoNothing) {
    // Every code from 0 to 13 with a null record must still answer 1 and open nothing.
    for (LONG code = 0; code <= 13; ++code)
        EXPECT_EQ(plugin.Dispatch(code, nullptr), 1) << code;
    EXPECT_EQ(plugin.InstanceCount(), 0);

    HostRecord& record = Open(1);
    void* block = record.lpInstance;
    // With lpInstance cleared, these codes have no block to act on, and they must neither open nor
    // close anything.
    record.lpInstance = nullptr;
    for (const LONG code : {2, 3, 5, 6, 7, 11})
        EXPECT_EQ(plugin.Dispatch(code, &record), 1) << code;
    EXPECT_EQ(plugin.InstanceCount(), 1);
    // The block is put back so the close below frees the real instance.
    record.lpInstance = block;

    plugin.Dispatch(SYNOP_CLOSE_INSTANCE, &record);
    // The first close clears lpInstance, so the second close reaches the plugin with a record that
    // names nothing.
    plugin.Dispatch(SYNOP_CLOSE_INSTANCE, &record);
    EXPECT_EQ(plugin.InstanceCount(), 0) << "a second close does not drive the count below 0";
    HostRecord& again = Open(2);
    EXPECT_EQ(plugin.InstanceCount(), 1);
    plugin.Dispatch(SYNOP_CLOSE_INSTANCE, &again);
    EXPECT_EQ(plugin.Form(), nullptr) << "the form is still freed with the last instance";
}

// A record naming a block this library never opened, or one closed already (a pointer kept after its close, a
// second record of a closed instance), is refused before anything is read through it.
TEST_F(HostEntry, RecordsNamingNoOpenInstanceAreRefused) {
    HostRecord& closed = Open(1);
    HostRecord& live = Open(2);
    plugin.Dispatch(SYNOP_SHOW_EDITOR, &live);
    void* const stale = closed.lpInstance;
    plugin.Dispatch(SYNOP_CLOSE_INSTANCE, &closed);
    const TSynthState liveBefore = Block(live).Current();
    // junk is a 64 KiB buffer filled with 0x5A that no open ever returned.
    std::vector<unsigned char> junk(64 * 1024, 0x5A);
    TSynthState loaded;
    ResetEngine(loaded);
    // cutoff 0.77 marks the snapshot, so a load through a refused record would show up in the live
    // state.
    loaded.cutoff = 0.77;

    struct Case {
        const char* name;
        void* named;
    };
    for (const Case& c : {Case{"closed block", stale}, Case{"junk", junk.data()}}) {
        records.push_back(NewRecord(3));
        HostRecord& record = *records.back();
        record.lpInstance = c.named;
        // Used as a clone source, the named block is not copied, and no instance is opened.
        plugin.Dispatch(SYNOP_OPEN_INSTANCE, &record);
        EXPECT_EQ(record.lpInstance, c.named) << c.name << ": nothing to copy, nothing opened";
        EXPECT_EQ(plugin.InstanceCount(), 1) << c.name;

        const std::vector<std::int16_t> rendered = RenderRequest(record, 0, 64);
        EXPECT_EQ(rendered, std::vector<std::int16_t>(64, 0x7777)) << c.name << ": nothing rendered";
        MemoryStream saved;
        record.hmmioState = saved.handle;
        plugin.Dispatch(SYNOP_SAVE_STATE, &record);
        EXPECT_TRUE(saved.Bytes().empty()) << c.name << ": nothing saved";
        MemoryStream image(SnapshotOf(loaded));
        record.hmmioState = image.handle;
        plugin.Dispatch(SYNOP_LOAD_STATE, &record);
        // A refused load must not even read from the stream, so the stream position stays at 0.
        EXPECT_EQ(mmioSeek(image.handle, 0, SEEK_CUR), 0) << c.name << ": nothing loaded";
        record.hmmioState = nullptr;
        record.preview.width = 100;
        record.preview.height = 60;
        record.preview.endSample = 16 * 5512;
        plugin.Dispatch(SYNOP_DRAW_PREVIEW, &record);
        plugin.Dispatch(SYNOP_SHOW_EDITOR, &record);
        // A show through a refused record leaves the form bound to the live instance and notifying
        // its record.
        EXPECT_TRUE(plugin.Form()->IsBoundTo(Block(live).Edited())) << c.name;
        EXPECT_EQ(plugin.Form()->NotificationRecord(), &live) << c.name;

        plugin.Dispatch(SYNOP_CLOSE_INSTANCE, &record);
        // Even a refused close clears the record's lpInstance, while the count of open instances
        // stays at 1.
        EXPECT_EQ(record.lpInstance, nullptr) << c.name << ": the record names nothing after a close";
        EXPECT_EQ(plugin.InstanceCount(), 1) << c.name;
        ASSERT_NE(plugin.Form(), nullptr) << c.name;
    }
    // Nothing any refused request did reached the live instance's state or its counter.
    EXPECT_EQ(SnapshotOf(Block(live).Current()), SnapshotOf(liveBefore));
    EXPECT_EQ(Block(live).Current().sampleCounter, liveBefore.sampleCounter);
}

TEST_F(HostEntry, CloneStartsAsAByteCopyAndLeavesTheSourceAlone) {
    HostRecord& source = Open(1);
    TSynthStateBlock& original = Block(source);
    original.Edited().cutoff = 0.42;
    original.Edited().notes[3] = {'g', '#', '4'};
    const std::vector<unsigned char> bytesBefore = Bytes(original);
    const TSynthState before = original.Current();
    const int presetBefore = plugin.Form()->LastPreset();

    HostRecord& clone = Open(2, source.lpInstance);
    ASSERT_NE(clone.lpInstance, source.lpInstance);
    // The byte image of the source, padding included, is compared, so even a write that left the
    // values equal would be caught.
    EXPECT_EQ(Bytes(original), bytesBefore) << "the source is untouched";
    const TSynthState copy = Block(clone).Current();
    EXPECT_EQ(copy.cutoff, 0.42);
    EXPECT_EQ(copy.notes, before.notes) << "a clone gets no random pattern";
    EXPECT_EQ(plugin.Form()->LastPreset(), presetBefore);
    // The copy keeps the source's counter and then adds its own 9000-sample pre-render.
    EXPECT_EQ(copy.sampleCounter, before.sampleCounter + 9000) << "then runs its own pre-render";
    EXPECT_TRUE(plugin.Form()->IsBoundTo(Block(clone).Edited()));
}

TEST_F(HostEntry, ShowBindsAndShowsTheStateHideOnlyHides) {
    HostRecord& record = Open(1);
    plugin.Dispatch(SYNOP_SHOW_EDITOR, &record);
    EXPECT_TRUE(plugin.Form()->Visible());
    const ShownControls& shown = plugin.Form()->Controls();
    // The cutoff knob shows 17 for the fresh cutoff of 0.1, which agrees with the 90 / 170.0
    // mapping checked later.
    EXPECT_EQ(shown.cutoff, 17);
    EXPECT_EQ(shown.resonance, 0);
    EXPECT_EQ(shown.decay, 3);
    EXPECT_EQ(shown.tune, 12);
    EXPECT_FALSE(shown.squareSelected);
    EXPECT_EQ(plugin.Form()->NotificationRecord(), &record);
    // Hiding needs no record: even a null one hides the form, and the bindings stay.
    plugin.Dispatch(SYNOP_HIDE_EDITOR, nullptr);
    EXPECT_FALSE(plugin.Form()->Visible());
    EXPECT_EQ(plugin.Form()->NotificationRecord(), &record) << "hiding keeps the bindings";
}

TEST_F(HostEntry, SaveWritesTheSnapshotAtTheStreamPosition) {
    HostRecord& record = Open(1);
    TSynthState& state = Block(record).Edited();
    state.driveMix = 0.04;
    state.slides[9] = 1;
    const std::vector<BYTE> head(10, 0xEE);
    // The stream starts with 10 bytes of 0xEE and is positioned after them, so the save must
    // append at the current position.
    MemoryStream stream(head);
    mmioSeek(stream.handle, 10, SEEK_SET);
    record.hmmioState = stream.handle;
    plugin.Dispatch(SYNOP_SAVE_STATE, &record);
    // The save leaves the stream just past its 1036-byte snapshot.
    EXPECT_EQ(mmioSeek(stream.handle, 0, SEEK_CUR), 10 + 1036);
    const std::vector<BYTE> bytes = stream.Bytes();
    ASSERT_EQ(bytes.size(), 10u + 1036u);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 10, bytes.end()), SnapshotOf(state));
    // Bytes 82 to 85 of the stream are offsets 72 to 75 of the snapshot, 10 bytes further on
    // because of the head.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 82, bytes.begin() + 86), std::vector<BYTE>(4, 0))
        << "the reserved bytes are zero";
}

TEST_F(HostEntry, LoadRestoresTheSnapshotFieldsOnly) {
    TSynthState wanted = StateWithNotes("c-4c-4c-4c-4d-4d-4d-4d-4e-4e-4e-4e-4f-4f-4f-4f-4");
    wanted.cutoff = 0.3;
    wanted.waveform = 2.0;
    wanted.tune = -0.5;
    HostRecord& record = Open(1);
    TSynthStateBlock& block = Block(record);
    const std::int32_t counterBefore = block.Current().sampleCounter;
    MemoryStream stream(SnapshotOf(wanted));
    record.hmmioState = stream.handle;
    plugin.Dispatch(SYNOP_LOAD_STATE, &record);
    EXPECT_EQ(mmioSeek(stream.handle, 0, SEEK_CUR), 1036);
    EXPECT_EQ(SnapshotOf(block.Current()), SnapshotOf(wanted));
    // A load does not restore the counter: it keeps the old one and adds the 9000-sample
    // pre-render.
    EXPECT_EQ(block.Current().sampleCounter, counterBefore + 9000) << "a load pre-renders; the clocks go on";
    EXPECT_TRUE(plugin.Form()->IsBoundTo(block.Edited()));
    // A waveform of 2.0 selects the square button, and a tune of -0.5 puts the tune knob at 6.
    EXPECT_TRUE(plugin.Form()->Controls().squareSelected);
    EXPECT_EQ(plugin.Form()->Controls().tune, 6);
}

TEST_F(HostEntry, ShortStreamLeavesTheInstanceAsItWas) {
    HostRecord& record = Open(1);
    TSynthStateBlock& block = Block(record);
    const std::vector<unsigned char> before = Bytes(block);
    TSynthState other;
    ResetEngine(other);
    other.cutoff = 0.5;
    std::vector<BYTE> image = SnapshotOf(other);
    // Each length is shorter than the 1036-byte snapshot, from empty to one byte short; none of
    // them may change any byte of the block.
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{1035}}) {
        MemoryStream stream(std::span<const BYTE>(image.data(), length));
        record.hmmioState = stream.handle;
        plugin.Dispatch(SYNOP_LOAD_STATE, &record);
        EXPECT_EQ(Bytes(block), before) << length << " bytes";
    }
    record.hmmioState = nullptr;
    // With no stream, neither a load nor a save may touch the block.
    plugin.Dispatch(SYNOP_LOAD_STATE, &record);
    plugin.Dispatch(SYNOP_SAVE_STATE, &record);
    EXPECT_EQ(Bytes(block), before) << "no stream";
}

// Loudest sample of a stretch.
int Peak(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count) {
    int peak = 0;
    for (std::size_t i = from; i < from + count; ++i)
        peak = std::max(peak, std::abs(int{samples[i]}));
    return peak;
}

// The pre-render that follows every open and load plays a stretch that is no part of the song: the song's
// first step must not be tied to the step it ended in, but start as it does in every later bar. Built-in
// patterns 1, 5, 6 and 14 slide from step 1 into step 2.
TEST_F(HostEntry, TheFirstStepOfTheSongSoundsAsInEveryLaterBar) {
    // A bar is 16 steps of 5512 samples, the step length at 44100 and tempo 120.
    constexpr int kBar = 16 * 5512;
    Open(1);
    plugin.Form()->SeedRandom(1); // the built-in patterns the instances start with, before the load
    for (const int pattern : {1, 5, 6, 14}) {
        TSynthState wanted;
        ResetEngine(wanted);
        ApplyPatternText(wanted, kBuiltinPatterns[pattern]);
        ASSERT_NE(wanted.slides[0], 0) << "pattern " << pattern << " slides out of its first step";
        // Each pattern is loaded into a fresh instance and then cloned, so both the load path and
        // the open path are measured.
        HostRecord& loaded = Open(1);
        MemoryStream stream(SnapshotOf(wanted));
        loaded.hmmioState = stream.handle;
        plugin.Dispatch(SYNOP_LOAD_STATE, &loaded);
        loaded.hmmioState = nullptr;
        HostRecord& copied = Open(2, loaded.lpInstance);
        for (HostRecord* record : {&loaded, &copied}) {
            std::vector<std::int16_t> song;
            // Two bars are rendered in blocks of 441 samples, enough to compare the first step of
            // bar 1 with the first step of bar 2.
            for (int position = 0; position < 2 * kBar; position += 441) {
                const std::vector<std::int16_t> block = RenderRequest(*record, position, 441);
                song.insert(song.end(), block.begin(), block.end());
            }
            const char* how = record == &loaded ? "after a load" : "after an open";
            const int first = Peak(song, 0, 5512), later = Peak(song, kBar, 5512);
            // The peaks of the two first steps must agree to within a tenth of the later one.
            EXPECT_NEAR(first, later, later / 10) << "pattern " << pattern << " " << how;
        }
    }
}

// The render request as the engine sees it: rate, position and tempo of the record, then one block.
std::vector<std::int16_t> RenderMirror(TSynthState& state, int position, int count) {
    std::vector<std::int16_t> out(count);
    state.renderRate = 44100;
    SetSongPosition(state, position);
    SetTempo(state, 120.0);
    RenderBlock(state, out.data(), count);
    return out;
}

TEST_F(HostEntry, EditorEditsReachTheRenderAtItsNextBlock) {
    HostRecord& record = Open(1);
    plugin.Dispatch(SYNOP_SHOW_EDITOR, &record);
    TFormMirvelSynth& form = *plugin.Form();
    const TSynthState& edited = Block(record).Edited();
    // mirror runs the same engine outside the plugin. Each step compares the next 512 samples and
    // then copies the edited fields into the mirror, so the next comparison passes only if the
    // edit reached the render in its very next block.
    TSynthState mirror = Block(record).Current();
    struct Edit {
        const char* name;
        void (*make)(TFormMirvelSynth&);
    };
    const Edit edits[] = {
        {"cutoff knob", [](TFormMirvelSynth& f) { f.KnobCutoff().SetPosition(80); }},
        {"note", [](TFormMirvelSynth& f) { f.stepseqMouseDown(TMouseButton::mbLeft, ssLeft, 12, 12); }},
        {"resonance knob", [](TFormMirvelSynth& f) { f.KnobReso().SetPosition(70); }},
        {"decay knob", [](TFormMirvelSynth& f) { f.KnobDecay().SetPosition(10); }},
        {"tune knob", [](TFormMirvelSynth& f) { f.KnobTune().SetPosition(19); }},
        {"square", [](TFormMirvelSynth& f) { f.but_squareMouseDown(); }},
        {"clear", [](TFormMirvelSynth& f) { f.Clear1Click(); }},
    };
    int position = 0;
    for (const Edit& edit : edits) {
        EXPECT_EQ(RenderRequest(record, position, 512), RenderMirror(mirror, position, 512)) << edit.name;
        position += 512;
        edit.make(form);
        mirror.notes = edited.notes;
        mirror.slides = edited.slides;
        mirror.accents = edited.accents;
        mirror.cutoff = edited.cutoff;
        mirror.resonance = edited.resonance;
        mirror.driveMix = edited.driveMix;
        mirror.envMod = edited.envMod;
        mirror.decayTime = edited.decayTime;
        mirror.tune = edited.tune;
        mirror.waveform = edited.waveform;
    }
    EXPECT_EQ(RenderRequest(record, position, 512), RenderMirror(mirror, position, 512));
}

TEST_F(HostEntry, EditsAfterALoadGoToTheRenderWithTheLoadedState) {
    HostRecord& record = Open(1);
    plugin.Dispatch(SYNOP_SHOW_EDITOR, &record);
    // Rendering 4096 samples first leaves the counter at 9000 plus 4096 before the load.
    RenderRequest(record, 0, 4096);
    TSynthState wanted = StateWithNotes("c-3c-3c-3c-3d-4d-4d-4d-4e-2e-2e-2e-2f-3f-3f-3f-3");
    MemoryStream stream(SnapshotOf(wanted));
    record.hmmioState = stream.handle;
    plugin.Dispatch(SYNOP_LOAD_STATE, &record);
    record.hmmioState = nullptr;
    plugin.Form()->KnobCutoff().SetPosition(90); // before the render has taken the load
    TSynthState mirror = Block(record).Current();
    EXPECT_EQ(mirror.cutoff, 90 / 170.0);
    // The open's 9000, the render's 4096 and the load's 9000 add up, because the loaded state
    // carries on from the rendered one.
    EXPECT_EQ(mirror.sampleCounter, 4096 + 2 * 9000) << "the loaded state goes on from the rendered one";
    for (int position = 0; position < 2048; position += 512)
        EXPECT_EQ(RenderRequest(record, position, 512), RenderMirror(mirror, position, 512)) << position;
}

TEST_F(HostEntry, RenderTakesRateTempoAndPositionFromTheRecord) {
    HostRecord& record = Open(1);
    // The fixture record's rate is set to 0 to check the fallback.
    record.wfFormat.wf.nSamplesPerSec = 0;
    RenderRequest(record, 0, 64);
    EXPECT_EQ(Block(record).Current().renderRate, 44100) << "a rate of 0 means 44100";
    // The expected step lengths fit rate × 15 / tempo, truncated: 44100 × 15 / 120 gives 5512,
    // tempo 60 gives 11025, and 48000 at tempo 120 gives 6000.
    EXPECT_EQ(Block(record).Current().samplesPerStep, 5512);

    record.fTempo = 0.0f;
    RenderRequest(record, 64, 64);
    EXPECT_EQ(Block(record).Current().samplesPerStep, 5512) << "tempo 0 keeps the step length";

    record.fTempo = 60.0f;
    // Position 3 × 5512 is placed with the old step length of 5512, giving step 3; only then does
    // tempo 60 double the step length.
    RenderRequest(record, 3 * 5512, 10);
    EXPECT_EQ(Block(record).Current().step, 3) << "the position is placed with the step length in force";
    EXPECT_EQ(Block(record).Current().samplesPerStep, 11025) << "the new tempo counts from this request on";
    // A request for 0 samples still places the position: 3 × 11025 is the start of step 3 at the
    // new length.
    RenderRequest(record, 3 * 11025, 0);
    EXPECT_EQ(Block(record).Current().step, 3);
    EXPECT_EQ(Block(record).Current().sampleInStep, 0);

    record.wfFormat.wf.nSamplesPerSec = 48000;
    record.fTempo = 120.0f;
    RenderRequest(record, 0, 16);
    EXPECT_EQ(Block(record).Current().renderRate, 48000);
    // The rate of 48000 is taken by the first request, and the step length is checked only after a
    // second one.
    RenderRequest(record, 0, 16);
    EXPECT_EQ(Block(record).Current().samplesPerStep, 6000);
}

TEST_F(HostEntry, OddRenderRequestsAreHarmless) {
    HostRecord& record = Open(1);
    struct Case {
        const char* name;
        float tempo;
        LONG position;
        LONG samples;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"negative position", 120.0f, -12345, 128},
        {"lowest position", 120.0f, std::numeric_limits<LONG>::min(), 64},
        {"tempo not a number", nan, 1000, 64},
        {"infinite tempo", inf, 1000, 64},
        {"negative tempo", -90.0f, 1000, 64},
        {"huge tempo", 3e38f, 1000, 64},
        {"tiny tempo", 1e-30f, 1000, 64},
        {"negative sample count", 120.0f, 0, -5},
    };
    for (const Case& c : cases) {
        record.fTempo = c.tempo;
        // The first request uses a real buffer, with a negative count clamped to 0. RenderRequest
        // then clears lpBuffer, so the second dispatch sends the raw count with no buffer.
        RenderRequest(record, c.position, c.samples < 0 ? 0 : c.samples);
        record.nSamples = c.samples;
        plugin.Dispatch(SYNOP_RENDER, &record);
        // Whatever the input, the position must end in step 0 to 15 with a step length of at least
        // 1.
        EXPECT_GE(Block(record).Current().step, 0) << c.name;
        EXPECT_LT(Block(record).Current().step, 16) << c.name;
        EXPECT_GE(Block(record).Current().sampleInStep, 0) << c.name;
        EXPECT_GE(Block(record).Current().samplesPerStep, 1) << c.name;
    }
    record.lpBuffer = nullptr;
    record.nSamples = 4096;
    // Even with no buffer and 4096 samples asked for, the request must answer 1.
    EXPECT_EQ(plugin.Dispatch(SYNOP_RENDER, &record), 1) << "no buffer";
}

// Areas anywhere in the host's coordinate range: lights that would reach beyond it are left out (no picture
// is that large), and nothing overflows on the way to the canvas (UndefinedBehaviorSanitizer watches).
// Pixels of a 200 x 100 canvas that are not of a colour.
int CountNot(const TBitmapCanvas& canvas, COLORREF colour) {
    int count = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            count += ::GetPixel(canvas.DC(), x, y) != colour;
    return count;
}

TEST_F(HostEntry, PreviewAreasAtTheEdgesOfTheCoordinateRangeAreHarmless) {
    constexpr LONG kMax = std::numeric_limits<LONG>::max(), kMin = std::numeric_limits<LONG>::min();
    HostRecord& record = Open(1);
    TBitmapCanvas canvas(200, 100);
    // The preview draws into a 200 × 100 bitmap, and CountNot reads back its pixels.
    record.hdcPreview = canvas.DC();
    struct Case {
        const char* name;
        LONG x, y, width, height, start, end;
        bool offCanvas; // every light lies beyond the 200 x 100 canvas
    };
    const Case cases[] = {
        {"x near the largest", kMax - 30, 0, 100, 60, 0, 16 * 5512, true},
        {"x at the largest", kMax, 0, 32, 60, 0, 4 * 5512, true},
        {"x near the smallest", kMin, 0, 100, 60, 0, 16 * 5512, true},
        {"y near the largest", 0, kMax - 5, 100, 60, 0, 16 * 5512, true},
        {"y at the smallest", 0, kMin, 100, 60, 0, 16 * 5512, true},
        {"tallest", 0, 0, 100, kMax, 0, 16 * 5512, false},
        {"lowest height", 0, 0, 100, kMin, 0, 16 * 5512, false},
        {"widest", kMax - 1000, 0, kMax, 60, 0, 16 * 5512, true},
        {"widest song range", kMax - 1000, 0, 100, 60, kMin, kMax, true},
    };
    for (const Case& c : cases) {
        record.preview = PreviewArea{};
        record.preview.x = c.x;
        record.preview.y = c.y;
        record.preview.width = c.width;
        record.preview.height = c.height;
        record.preview.startSample = c.start;
        record.preview.endSample = c.end;
        // Overflowing arithmetic is what the sanitizer build catches here; any build sees where lights land.
        canvas.Fill(RGB(0, 0, 0));
        plugin.Dispatch(SYNOP_DRAW_PREVIEW, &record);
        // Cases that are not off the canvas check only that the draw survives; where their lights
        // land is not tested.
        if (c.offCanvas) {
            EXPECT_EQ(CountNot(canvas, RGB(0, 0, 0)), 0) << c.name;
        }
    }

    TSynthState state = StateWithNotes("c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3");
    PreviewArea area{};
    area.x = kMax - 60;
    area.width = 100;
    area.height = 60;
    // Here 4 steps across 100 pixels give lights 25 pixels wide at kMax-60, kMax-35, kMax-10 and
    // kMax+15. Only the first two end within kMax: the third would end at kMax+15.
    area.endSample = 4 * 5512; // four lights 25 pixels wide
    std::vector<LONG> lefts;
    ForEachPreviewLed(area, state, [&](const PreviewLed& led) { lefts.push_back(led.x); });
    EXPECT_EQ(lefts, (std::vector<LONG>{kMax - 60, kMax - 35})) << "the lights that end within the range";
}

TEST(PatternPreview, PlacesOneLedPerSoundingStepInItsNoteRow) {
    TSynthState state = StateWithNotes("c-2b-4---a#3e-x" + std::string(33, '-'));
    PreviewArea area{};
    area.x = 10;
    area.y = 20;
    area.width = 100;
    // The 12 rows are counted from the top by semitone: c is at row 11 (66 pixels down) and b at
    // row 0. The picture index is the octave minus 2.
    area.height = 78; // rows of (78 - 6) / 12 = 6 pixels
    area.startSample = 0;
    // Four steps across 100 pixels make each light 25 wide. Step 3, a rest, draws nothing, and a#3
    // lands at x 10 + 3 × 25 = 85.
    area.endSample = 4 * state.samplesPerStep;
    std::vector<PreviewLed> leds;
    ForEachPreviewLed(area, state, [&](const PreviewLed& led) { leds.push_back(led); });
    ASSERT_EQ(leds.size(), 3u) << "rests and notes of no octave 2 to 4 draw nothing";
    const PreviewLed expected[] = {{10, 20 + 66, 25, 9, 0}, {35, 20, 25, 9, 2}, {85, 20 + 6, 25, 9, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(leds[i].x, expected[i].x) << i;
        EXPECT_EQ(leds[i].y, expected[i].y) << i;
        EXPECT_EQ(leds[i].width, expected[i].width) << i;
        EXPECT_EQ(leds[i].height, expected[i].height) << i;
        EXPECT_EQ(leds[i].picture, expected[i].picture) << i;
    }
}

TEST(PatternPreview, DrawsNothingForNarrowOrEmptyRanges) {
    TSynthState state = StateWithNotes("c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3");
    struct Case {
        const char* name;
        LONG width, start, end;
    };
    // 88192 is 16 × 5512, a whole bar; 5511 is one sample short of a step.
    const Case cases[] = {{"narrower than 32", 31, 0, 88192},
                          {"end before start", 100, 5000, 4000},
                          {"less than a step", 100, 0, 5511}};
    for (const Case& c : cases) {
        PreviewArea area{};
        area.width = c.width;
        area.height = 60;
        area.startSample = c.start;
        area.endSample = c.end;
        int count = 0;
        ForEachPreviewLed(area, state, [&](const PreviewLed&) { ++count; });
        EXPECT_EQ(count, 0) << c.name;
    }
    PreviewArea before{};
    before.width = 64;
    before.height = 60;
    // From -3 steps to +1 step is 4 steps, and every step of the pattern is c-3, so a range
    // reaching before the song still yields four lights.
    before.startSample = -3 * 5512;
    before.endSample = 5512;
    int count = 0;
    ForEachPreviewLed(before, state, [&](const PreviewLed& led) {
        EXPECT_GE(led.x, 0);
        ++count;
    });
    EXPECT_EQ(count, 4) << "a range before the song continues the pattern backwards";
}

} // namespace
