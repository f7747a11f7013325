// The engine fixture of the voice tests.
#include "engine_fixture.h"

#include "DivoDavuza/VoiceReader.h"
#include "platform/kernel.h"
#include "platform/memory.h"

void EngineFixture::SetUp() {
    state = std::make_unique<SetupState>();
    engine = std::make_unique<DivoDavuza>();
    // The engine is given the fixture's SetupState before any Init call. State must outlive the
    // engine, which is why TearDown resets engine before state.
    engine->setup = state.get();
    engine->InitSetup(16, ENGINE_MODE_DRUMS);
    // Each Init step reports success as 1. The mixer gets 16 tracks and chunks of kChunkBytes, the
    // same size that mixed is resized to below.
    ASSERT_EQ(engine->InitMixer(16, kChunkBytes), 1);
    ASSERT_EQ(engine->InitOutputFormat(0, PCMWAVEFORMAT{}), 1);
    ASSERT_EQ(engine->InitNoteLists(), 1);
    mixed.resize(kChunkBytes);
}

void EngineFixture::TearDown() {
    // Voices are released and splits reset while the engine still exists. The sequencer's lock
    // handle is closed only after the engine is gone.
    engine->ReleaseAllVoices(1);
    engine->ResetSplits();
    engine->FreeEventBuffer(&state->sequencer);
    engine.reset();
    CloseHandle(state->sequencer.lock);
    state.reset();
}

void EngineFixture::LoadWave(int i, DWORD frames) {
    Split& split = state->splits[i];
    // A stereo frame of 16-bit samples takes four bytes, so the default 44100 frames give 176400
    // bytes.
    const DWORD bytes = frames * 4;
    HGLOBAL data =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes + kWaveSpareBytes); // the reader's spare frames
    HGLOBAL format = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(WAVEFORMATEX));
    ASSERT_TRUE(data != nullptr && format != nullptr);
    auto* samples = static_cast<SHORT*>(GlobalLock(data));
    // There are two samples per frame, all set to 1000, so a playing voice adds a non-zero signal
    // to the mix.
    for (DWORD s = 0; s < frames * 2; ++s)
        samples[s] = 1000;
    auto* wave = static_cast<WAVEFORMATEX*>(GlobalLock(format));
    *wave = WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    // Both blocks stay locked, because the split keeps raw pointers into the wave data and into
    // the format.
    split.waveData = reinterpret_cast<BYTE*>(samples);
    split.waveSize = bytes;
    split.waveFormat = wave;
    split.waveRate = 44100;
    split.waveState = WAVE_STATE_LOADED;
    split.inUse = 1;
}

void EngineFixture::MixChunk() {
    Mixer().MixChunk(mixed.data(), static_cast<int>(kChunkBytes));
}

int EngineFixture::ReleasingVoices() {
    int count = 0;
    // Checks every mixer voice slot and counts those that are both active and releasing.
    for (DWORD v = 0; v < kMixerVoiceCount; ++v)
        if (Mixer().GetVoice(v).vi_Active && Mixer().GetVoice(v).vi_Releasing)
            ++count;
    return count;
}

std::vector<const NoteNode*> EngineFixture::ActiveNotes() const {
    // Collected in list order. The tests rely on this order matching the order in which notes were
    // recorded, with index 0 first.
    std::vector<const NoteNode*> notes;
    for (const NoteNode* node = state->activeList.First(); node != nullptr;
         node = state->activeList.Next(node))
        notes.push_back(node);
    return notes;
}
