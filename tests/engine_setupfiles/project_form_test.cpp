// The instance state: WriteProjectRiff writes the documented form at the stream's position, byte for byte,
// ReadProjectRiff restores it into a fresh engine, and a write that fails inside the form answers 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "DivoDavuza/VoiceMixer.h"
#include "form_image.h"
#include "platform/mmio.h"
#include "setupfiles_rig.h"

namespace {

constexpr LONG kStatePosition = 100; // the host keeps other data before the state
// The host's bytes fill everything before the state, so a write that strays below the stream
// position shows up as a changed prefix byte.
constexpr BYTE kHostBytes = 0xEE;

// Index just past the last '/', where the file name begins; with no '/', rfind gives npos and the
// unsigned wrap of npos + 1 makes it 0.
std::size_t NameOffset(const std::string& path) {
    return path.rfind('/') + 1;
}

// Split i after a wave of waveBytes was loaded into it as a dropped wave and its volume and pan were set.
ByteVector LoadedSplitImage(int i, const std::string& path, const std::string& title, DWORD waveBytes,
                            LONG volume, LONG pan) {
    // Starts from the default image of split i and overwrites fixed offsets: the title and the
    // path in bounded text fields, the name offset, the wave's byte count, volume, rate and pan,
    // plus further flags.
    Image split = DefaultSplitImage(i);
    split.U32(0, 1).Field(184, 20, title).Field(304, 260, path).I32(564, LONG(NameOffset(path))).U32(568, 2);
    split.U32(652, waveBytes).I32(660, volume).U32(664, 44100).I32(668, pan).I32(684, 0).U32(696, 0x200);
    return split.bytes;
}

// Copies the memory stream's whole buffer, so the result includes the host prefix written before
// the state.
std::vector<BYTE> StreamBytes(HMMIO stream) {
    const std::span<const BYTE> bytes = mmioMemoryBytes(stream);
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

// Two waves go into splits 2 and 5 with differing volume, pan, cutoff and resonance (split 5 at
// volume 0), and swing, loop length, list index and a pattern are set, so the form carries values
// that differ from the defaults.
class InstanceStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteWaveFile(kick, RampSamples(100, 1000), 2, 44100);
        WriteWaveFile(snare, std::vector<SHORT>(60, -700), 1, 44100);
        rig.LoadWave(2, kick);
        rig.LoadWave(5, snare);
        rig.engine->SetSplitVolume(2, 20000);
        rig.engine->SetSplitPan(2, 600);
        rig.engine->SetSplitVolume(5, 0);
        rig.engine->SetSplitPan(5, 100);
        rig.engine->SetSplitCutoff(2, 9000);
        rig.engine->SetSplitResonance(2, 7.5f);
        rig.engine->SetSplitCutoff(5, 4000);
        rig.engine->SetSplitResonance(5, 3.25f);
        rig.engine->SetSwing(25);
        rig.state->info.loopLength = 3072;
        rig.state->info.setupListIndex = 4;
        rig.SetPattern(events);
    }

    // The state written at kStatePosition of a memory stream holding host bytes before it.
    HMMIO WriteState(int withEvents) {
        // The stream is prefilled with 100 host bytes and positioned at their end, so the state is
        // appended there; the helper uses EXPECT because gtest's ASSERT cannot return a value.
        HMMIO stream = mmioOpenMemory(std::vector<BYTE>(kStatePosition, kHostBytes));
        mmioSeek(stream, kStatePosition, SEEK_SET);
        EXPECT_EQ(rig.engine->WriteProjectRiff(stream, withEvents), 1);
        return stream;
    }

    ScratchFolder folder;
    MessageBoxLog boxes;
    EngineRig rig{folder};
    std::string kick = folder.Path("waves/kick.wav");
    std::string snare = folder.Path("waves/snare.wav");
    std::vector<PatternEvent> events = {NoteEvent(0, 0, 0x90, 38, 100), NoteEvent(0, 384, 0x80, 38, 0),
                                        NoteEvent(1, 96, 0x90, 41, 127)};
};

TEST_F(InstanceStateTest, IsTheDocumentedFormAtTheStreamPosition) {
    std::vector<ByteVector> splits;
    for (int i = 0; i < kMaxSplits; ++i)
        splits.push_back(DefaultSplitImage(i).bytes);
    // Only splits 2 and 5 differ from their defaults; the others must match the default image
    // exactly.
    splits[2] = LoadedSplitImage(2, kick, "Kick", 400, 20000, 600);
    splits[5] = LoadedSplitImage(5, snare, "Snare", 240, 0, 100);
    std::vector<ByteVector> tracks;
    for (DWORD j = 0; j < kMaxMixerTracks; ++j)
        tracks.push_back(TrackImage(rig.engine->mixer->GetTrack(j)));
    const ByteVector info = SetupInfoImage(120.0, 2, 3072, 25, 4, 16, 0);
    const ByteVector form = ProjectForm(SetupList(splits, tracks, events, info));
    // The size grows by 12 bytes per event: with the three events here the form is 14352 bytes.
    ASSERT_EQ(form.size(), 14316u + 12 * events.size());
    // The track settings are where the layout puts them.
    Image track2(144);
    // The cutoff and resonance set for split 2 must appear in track 2's image at offsets 40 and
    // 128, which the mixer's track 2 is compared against.
    track2.I32(40, 9000).F32(128, 7.5f);
    EXPECT_TRUE(std::equal(track2.bytes.begin() + 40, track2.bytes.begin() + 44, tracks[2].begin() + 40));
    EXPECT_TRUE(std::equal(track2.bytes.begin() + 128, track2.bytes.begin() + 132, tracks[2].begin() + 128));

    HMMIO stream = WriteState(1);
    const std::vector<BYTE> written = StreamBytes(stream);
    mmioClose(stream, 0);
    ASSERT_EQ(written.size(), kStatePosition + form.size());
    // The write must leave every host byte before the state untouched.
    EXPECT_TRUE(std::all_of(written.begin(), written.begin() + kStatePosition,
                            [](BYTE b) { return b == kHostBytes; }));
    const std::vector<BYTE> state(written.begin() + kStatePosition, written.end());
    // ASSERT stops at the first differing byte, so the message names only that one offset.
    for (std::size_t i = 0; i < form.size(); ++i)
        ASSERT_EQ(state[i], form[i]) << "first difference at byte " << i << " of the form";
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(InstanceStateTest, ReadsBackIntoAFreshEngine) {
    HMMIO stream = WriteState(1);
    // The end after writing is recorded so the read can be shown to consume exactly the form and
    // no more.
    const LONG end = mmioSeek(stream, 0, SEEK_CUR);
    mmioSeek(stream, kStatePosition, SEEK_SET);
    EngineRig fresh(folder);
    ASSERT_EQ(fresh.engine->ReadProjectRiff(stream), 1);
    EXPECT_EQ(mmioSeek(stream, 0, SEEK_CUR), end);
    mmioClose(stream, 0);

    for (int i = 0; i < kMaxSplits; ++i) {
        std::array<BYTE, kSplitImageSize> written{}, read{};
        // Splits are compared through their encoded images, so every stored field counts, while
        // wave data is compared separately byte for byte.
        EncodeSplit(rig.split(i), written);
        EncodeSplit(fresh.split(i), read);
        EXPECT_EQ(written, read) << "split " << i;
    }
    for (int i : {2, 5}) {
        ASSERT_NE(fresh.split(i).waveData, nullptr);
        EXPECT_EQ(std::memcmp(fresh.split(i).waveData, rig.split(i).waveData, rig.split(i).waveSize), 0);
        // A read split must point at the fresh engine's own setup, not at the one that wrote it.
        EXPECT_EQ(fresh.split(i).setup, fresh.state.get());
    }
    EXPECT_EQ(fresh.split(5).volume, 0); // an instance state keeps a muted split muted
    for (DWORD j = 0; j < kMaxMixerTracks; ++j) {
        const MixTrack& a = rig.engine->mixer->GetTrack(j);
        const MixTrack& b = fresh.engine->mixer->GetTrack(j);
        EXPECT_EQ(a.tr_Volume, b.tr_Volume);
        EXPECT_EQ(a.tr_Cutoff, b.tr_Cutoff);
        EXPECT_EQ(a.tr_LastCutoff, b.tr_LastCutoff);
        EXPECT_EQ(a.tr_Q, b.tr_Q);
        EXPECT_EQ(a.tr_Distortion, b.tr_Distortion);
    }
    EXPECT_EQ(fresh.engine->GetSplitCutoff(2), 9000);
    EXPECT_EQ(fresh.engine->GetSplitResonance(5), 3.25f);
    const std::vector<PatternEvent> pattern = fresh.Pattern();
    ASSERT_EQ(pattern.size(), events.size());
    for (std::size_t k = 0; k < events.size(); ++k)
        EXPECT_EQ(EventImage(pattern[k]), EventImage(events[k]));
    EXPECT_EQ(fresh.state->info.loopLength, 3072u);
    EXPECT_EQ(fresh.state->info.swing, 25u);
    EXPECT_EQ(fresh.state->info.setupListIndex, 4);
    // Reading a state marks the setup as modified and leaves the note pool wholly free and the
    // loading flag cleared.
    EXPECT_EQ(fresh.state->info.modified, 1u);
    EXPECT_EQ(fresh.state->freeCount, kNotePoolSize);
    EXPECT_EQ(fresh.engine->loading, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(InstanceStateTest, AnEmptyPatternIsAnEmptyEventChunk) {
    // With no events the form still holds the event chunk: its "MBUF" id at form offset 14244 and
    // a zero length.
    rig.SetPattern({});
    HMMIO stream = WriteState(1);
    const std::vector<BYTE> written = StreamBytes(stream);
    ASSERT_EQ(written.size(), kStatePosition + 14316u);
    const std::size_t mbuf = kStatePosition + 14244;
    EXPECT_EQ(std::string(written.begin() + mbuf, written.begin() + mbuf + 4), "MBUF");
    EXPECT_EQ(written[mbuf + 4] | written[mbuf + 5] | written[mbuf + 6] | written[mbuf + 7], 0);

    EngineRig fresh(folder);
    // The fresh engine gets a pattern first so the read is seen to replace it with an empty one
    // rather than leave it.
    fresh.SetPattern(events);
    mmioSeek(stream, kStatePosition, SEEK_SET);
    ASSERT_EQ(fresh.engine->ReadProjectRiff(stream), 1);
    mmioClose(stream, 0);
    EXPECT_TRUE(fresh.Pattern().empty());
}

TEST_F(InstanceStateTest, WithoutEventsTheFormHasNoEventChunk) {
    HMMIO stream = WriteState(0);
    // Without events the form is 8 bytes shorter than with an empty pattern: the chunk's id and
    // length are left out too.
    EXPECT_EQ(StreamBytes(stream).size(), kStatePosition + 14308u);
    mmioClose(stream, 0);
}

// A state that cannot be written whole is not reported as written (the file system stops the file at 5000
// bytes, inside the list of splits).
TEST_F(InstanceStateTest, AWriteThatFailsInsideTheFormAnswersZero) {
    const std::string path = folder.Path("state.bin");
    // Output is flushed before forking so the child does not write the parent's buffered text a
    // second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The file-size limit of 5000 bytes stops the write inside the split list; ignoring
        // SIGXFSZ turns the overrun into a failed write instead of a killed child.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{5000, 5000};
        setrlimit(RLIMIT_FSIZE, &limit);
        HMMIO stream = mmioOpenA(path.c_str(), nullptr, MMIO_CREATE | MMIO_READWRITE);
        // An unopened stream answers 9, which gives exit status 18 or 19 and so fails the check
        // below.
        const int answer = stream != nullptr ? rig.engine->WriteProjectRiff(stream, 1) : 9;
        mmioClose(stream, 0);
        const bool writeErrorShown = std::any_of(boxes.shown.begin(), boxes.shown.end(), [](const auto& box) {
            return box.text == "Schreibfehler" && box.caption == "error";
        });
        // The exit status carries the answer doubled plus 1 when the write-error box appeared: 1
        // means answer 0 with the box, 2 or 3 mean the write was reported whole.
        _exit(answer * 2 + (writeErrorShown ? 1 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "answer 0 and the write error shown";
}

TEST_F(InstanceStateTest, AStreamThatCannotBeWrittenAnswersZero) {
    const std::string path = folder.Path("readonly.bin");
    // An empty file opened for reading only, so the first write into the stream fails.
    WriteBytes(path, {});
    HMMIO stream = mmioOpenA(path.c_str(), nullptr, MMIO_READ);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(rig.engine->WriteProjectRiff(stream, 1), 0);
    mmioClose(stream, 0);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].caption, "error");
}

} // namespace
