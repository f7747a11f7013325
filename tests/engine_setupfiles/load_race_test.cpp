// Notes, the editor's audition, renders and saves on other threads while a kit, an instance state or a
// dropped wave loads: no voice ever reads past the wave it plays, no voice outlives a load with its note
// forgotten, and a save stores a whole state. The first cases catch a load in its middle through the message
// box that the wave reader shows for a broken wave; the last runs three threads freely (and shows its worth
// under the sanitizers).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CaseNames.h"
#include "DivoDavuza/VoiceMixer.h"
#include "platform/mmio.h"
#include "setupfiles_rig.h"

namespace {

constexpr int kBlock = 256;
constexpr int kShortFrames = 500;
constexpr int kLongFrames = 20000;
constexpr DWORD kNoteOn = 0x90;
constexpr DWORD kNoteOff = 0x80;
constexpr int kReleaseTime = 10; // a release of 1000 frames

DWORD Note(DWORD status, int key, int velocity) {
    return status | DWORD(key) << 8 | DWORD(velocity) << 16;
}

void WriteLoopedWave(const std::string& path, int frames) {
    WriteWaveFile(path, std::vector<SHORT>(std::size_t(frames) * 2, 9000), 2, 44100);
}

// Split i plays the wave in a loop until its note-off, as a stored kit may ask.
void LoadLoopedSplit(EngineRig& rig, int i, const std::string& wave) {
    rig.LoadWave(i, wave);
    rig.split(i).waveFlags = WAVE_FLAG_LOOP;
    rig.split(i).releaseTime = kReleaseTime;
}

std::vector<BYTE> SaveState(EngineRig& rig) {
    HMMIO stream = mmioOpenMemory();
    EXPECT_EQ(rig.engine->WriteProjectRiff(stream, 1), 1);
    const auto bytes = mmioMemoryBytes(stream);
    std::vector<BYTE> state(bytes.begin(), bytes.end());
    mmioClose(stream, 0);
    return state;
}

int LoadState(EngineRig& rig, const std::vector<BYTE>& state) {
    HMMIO stream = mmioOpenMemory(state);
    const int answer = rig.engine->ReadProjectRiff(stream);
    mmioClose(stream, 0);
    return answer;
}

void RenderBlocks(EngineRig& rig, int& position, int blocks) {
    std::vector<SHORT> samples(kBlock);
    for (int b = 0; b < blocks; ++b, position += kBlock) {
        rig.Render(0, position, samples);
        rig.Render(1, position, samples);
    }
}

// The first sounding voice that would read beyond the wave its split holds, described; empty when there is
// none. Looked at only between loads: while one runs, the splits belong to the loader.
std::string VoicePastItsWave(EngineRig& rig) {
    DivoDavuza::LockScope lock(*rig.engine);
    if (rig.engine->loading != 0)
        return {};
    for (DWORD v = 0; v < kMixerVoiceCount; ++v) {
        const VoiceInfo& voice = rig.engine->mixer->GetVoice(v);
        if (voice.vi_Active == 0)
            continue;
        const Split& split = *voice.vi_Split;
        if (split.waveData != nullptr && voice.vi_WaveDataSize > split.waveSize)
            return "voice " + std::to_string(v) + " plays " + std::to_string(voice.vi_WaveDataSize) +
                   " bytes of a wave of " + std::to_string(split.waveSize);
    }
    return {};
}

// Every note turned off (after the auditions still queued have started) and the release given time: what
// still sounds hangs.
int VoicesLeftAfterAllNotesOff(EngineRig& rig, int& position) {
    RenderBlocks(rig, position, 1);
    {
        DivoDavuza::LockScope lock(*rig.engine);
        rig.engine->AllNotesOff();
    }
    RenderBlocks(rig, position, 44100 / kBlock);
    DivoDavuza::LockScope lock(*rig.engine);
    return rig.engine->mixer->CountActiveVoices();
}

// The controller's direct message and the editor's audition of a split, each under the engine lock.
void SendNote(EngineRig& rig, DWORD message) {
    DivoDavuza::LockScope lock(*rig.engine);
    rig.engine->HandleMidiMessage(message);
}
void Audition(EngineRig& rig, int split) {
    DivoDavuza::LockScope lock(*rig.engine);
    rig.engine->PreviewSplit(split);
}

// A kit and an instance state of splits 1 to 3 looping one wave that was long when they were saved and is
// short on disk now (split 1 at half volume); split 0 names a broken wave, whose message box stops the load
// in its middle.
class LoadInTheMiddle : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteLoopedWave(drum, kLongFrames);
        WriteCutShortWave(broken);
        for (int i = 1; i <= 3; ++i)
            LoadLoopedSplit(rig, i, drum);
        rig.engine->SetSplitVolume(1, 16384);
        CopyBoundedText(rig.split(0).wavePath, broken.c_str());
        rig.split(0).waveState = WAVE_STATE_LOADED;
        rig.split(0).inUse = 1;
        ASSERT_EQ(rig.engine->SaveSetupFile(kit.c_str()), 1);
        state = SaveState(rig);
        rig.split(0).waveState = WAVE_STATE_NONE;
        WriteLoopedWave(drum, kShortFrames);
    }

    // Runs on another thread when the loader stops at the broken wave, and is waited for.
    void DuringTheLoad(std::function<void()> action) {
        boxes.onShow = [this, action](const platform::MessageBoxRequest&) {
            if (std::exchange(caught, true))
                return;
            std::thread other(action);
            other.join();
        };
    }

    ScratchFolder folder;
    MessageBoxLog boxes;
    EngineRig rig{folder};
    std::string drum = folder.Path("waves/drum.wav");
    std::string broken = folder.Path("waves/broken.wav");
    std::string kit = folder.Path("kits/kit.tsq");
    std::vector<BYTE> state;
    bool caught = false;
    int position = 0;
};

// A load of the fixture's stored instance state or kit.
struct Loader {
    const char* name;
    std::function<int(EngineRig&, const std::vector<BYTE>& state, const std::string& kit)> load;
};

using casenames::PrintTo;

class NotesDuringALoad : public LoadInTheMiddle, public ::testing::WithParamInterface<Loader> {
  protected:
    int Load() { return GetParam().load(rig, state, kit); }
};

TEST_P(NotesDuringALoad, NeverReadPastTheirWaveNorHangAfterIt) {
    DuringTheLoad([this] {
        SendNote(rig, Note(kNoteOn, 37, 100)); // split 1
        Audition(rig, 2);
    });
    ASSERT_EQ(Load(), 1);
    ASSERT_TRUE(caught);
    for (int block = 0; block < 40; ++block) {
        RenderBlocks(rig, position, 1);
        ASSERT_EQ(VoicePastItsWave(rig), "") << "after block " << block;
    }
    EXPECT_EQ(VoicesLeftAfterAllNotesOff(rig, position), 0);
}

const Loader kLoaders[] = {
    {"InstanceState", [](EngineRig& rig, const auto& state, const auto&) { return LoadState(rig, state); }},
    {"DrumKit",
     [](EngineRig& rig, const auto&, const auto& kit) { return rig.engine->LoadSetupFile(kit.c_str()); }},
};

INSTANTIATE_TEST_SUITE_P(Loads, NotesDuringALoad, ::testing::ValuesIn(kLoaders), casenames::RowName());

// The host saves the instance while the editor loads a kit: the state holds the kit before or after, never a
// volume in the kit file's units (which would read back as a muted split).
TEST_F(LoadInTheMiddle, AStateSavedDuringAKitLoadIsAWholeState) {
    rig.engine->SetSplitVolume(1, 20000);
    std::vector<BYTE> saved;
    std::thread saver;
    boxes.onShow = [&](const platform::MessageBoxRequest&) {
        if (std::exchange(caught, true))
            return;
        saver = std::thread([&] { saved = SaveState(rig); });
        // Time for a save that does not wait for the load to copy the splits in their middle.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    ASSERT_EQ(rig.engine->LoadSetupFile(kit.c_str()), 1);
    ASSERT_TRUE(saver.joinable());
    saver.join();

    EngineRig reloaded(folder);
    ASSERT_EQ(LoadState(reloaded, saved), 1);
    EXPECT_TRUE(reloaded.split(1).volume == 16384 || reloaded.split(1).volume == 20000)
        << reloaded.split(1).volume;
}

// Three threads as a host and its editor drive an instance: notes and auditions, loads of states, kits and
// dropped waves whose waves are shorter and longer than the ones they replace, and renders.
TEST(LoadRace, NotesAuditionsAndRendersAcrossLoadsOfShorterAndLongerWaves) {
    ScratchFolder folder;
    MessageBoxLog boxes;
    EngineRig rig{folder};
    // Each stored kit names waves that changed on disk since: one grew, one shrank.
    const std::string grows = folder.Path("waves/grows.wav");
    const std::string shrinks = folder.Path("waves/shrinks.wav");
    WriteLoopedWave(grows, kShortFrames);
    WriteLoopedWave(shrinks, kLongFrames);
    std::vector<std::vector<BYTE>> states;
    std::vector<std::string> kits;
    for (const std::string& wave : {grows, shrinks}) {
        for (int i = 0; i < kMaxSplits; ++i)
            LoadLoopedSplit(rig, i, wave);
        states.push_back(SaveState(rig));
        kits.push_back(folder.Path("kits/" + std::to_string(kits.size()) + ".tsq"));
        ASSERT_EQ(rig.engine->SaveSetupFile(kits.back().c_str()), 1);
    }
    WriteLoopedWave(grows, kLongFrames);
    WriteLoopedWave(shrinks, kShortFrames);

    std::atomic<bool> loading{true};
    std::atomic<int> notes{0};
    std::string pastItsWave;
    std::thread player([&] {
        for (int n = 0; loading; ++n, ++notes) {
            const int split = n % kMaxSplits;
            SendNote(rig, Note(kNoteOn, 36 + split, 100));
            Audition(rig, (split + 5) % kMaxSplits);
            std::this_thread::yield();
            SendNote(rig, Note(kNoteOff, 36 + split, 0));
        }
    });
    std::thread renderer([&] {
        int position = 0;
        while (loading) {
            RenderBlocks(rig, position, 1);
            if (std::string past = VoicePastItsWave(rig); !past.empty() && pastItsWave.empty())
                pastItsWave = past;
        }
    });
    // The loads begin once notes are coming, so that they overlap however the threads are scheduled.
    while (notes.load() == 0)
        std::this_thread::yield();
    // A state load last: voices that outlive it with their notes forgotten still sound at the end.
    for (int round = 0; round < 8; ++round) {
        for (std::size_t k = 0; k < states.size(); ++k) {
            EXPECT_EQ(rig.engine->LoadSetupFile(kits[k].c_str()), 1);
            rig.engine->LoadDroppedFile(15, (k == 0 ? grows : shrinks).c_str());
            EXPECT_EQ(LoadState(rig, states[k]), 1);
        }
    }
    loading = false;
    player.join();
    renderer.join();

    EXPECT_EQ(pastItsWave, "");
    EXPECT_TRUE(boxes.shown.empty());
    int position = 0;
    EXPECT_EQ(VoicesLeftAfterAllNotesOff(rig, position), 0);
}

} // namespace
