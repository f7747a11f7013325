// A set-up engine for the tests: a SetupState of 16 default splits, 16 mixer tracks of 20000 bytes, the note
// pool, and helpers that give splits waves, send MIDI messages and look at notes and voices.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/VoiceMixer.h"

inline constexpr DWORD kChunkBytes = 20000;

inline DWORD NoteOn(int channel, int key, int velocity) {
    return DWORD(0x90 | channel) | (DWORD(key) << 8) | (DWORD(velocity) << 16);
}
inline DWORD NoteOff(int channel, int key) {
    return DWORD(0x80 | channel) | (DWORD(key) << 8);
}
inline DWORD Message(int status, int data1, int data2) {
    return DWORD(status) | (DWORD(data1) << 8) | (DWORD(data2) << 16);
}

class EngineFixture : public ::testing::Test {
  public:
    void SetUp() override;
    void TearDown() override;

    Split& SplitAt(int i) { return state->splits[i]; }
    // Gives split i a wave of frames stereo frames and puts it in use; it plays at its own pitch at its key.
    void LoadWave(int i, DWORD frames = 44100);
    void Send(DWORD message) { engine->HandleMidiMessage(message); }
    void MixChunk();

    VoiceMixer& Mixer() { return *engine->mixer; }
    const VoiceInfo& Voice(SHORT voice) { return Mixer().GetVoice(static_cast<DWORD>(voice)); }
    int ActiveVoices() { return Mixer().CountActiveVoices(); }
    // Active voices that have been released and are fading.
    int ReleasingVoices();
    std::vector<const NoteNode*> ActiveNotes() const;
    int FreeCount() const { return state->freeCount; }

    std::unique_ptr<SetupState> state;
    std::unique_ptr<DivoDavuza> engine;
    std::vector<BYTE> mixed;
};
