// Setting up a setup: the defaults of the setup info and of every split, and the release of split waves.
// No lock: these run at open and close, or while the loading flag keeps renders away.
#include <algorithm>
#include <cstdio>

#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/WaveReader.h"
#include "platform/kernel.h"

// InitSplit reads modeFlags and splitCount, so both are set before InitSplits runs. Only the
// clamped count is initialised: splits = 20 gives splitCount 16 while info.splitCount keeps 20.
void DivoDavuza::InitSetup(DWORD splits, DWORD flags) {
    modeFlags = flags;
    // The clamp keeps InitSplits, ResetSplits and ValidSplit inside the kMaxSplits entries of
    // setup->splits.
    splitCount = std::min<DWORD>(splits, kMaxSplits);
    SetupInfo& info = setup->info;
    info.splitCount = splits;
    CopyBoundedText(setup->setupName, "");
    CopyBoundedText(setup->setupPath, "");
    InitSplits();
    info.swing = 0;
    info.tempo = kDefaultTempo;
    info.setupListIndex = 0;
    info.loopLength = kDefaultLoopLength;
    info.modified = 0;
    PatternSequencer& sequencer = setup->sequencer;
    // An event buffer from an earlier setup is released before the sequencer is created again.
    if (sequencer.events != nullptr)
        FreeEventBuffer(&sequencer);
    // A setup made again gets a new sequencer lock; the old one would be lost.
    if (sequencer.lock != nullptr)
        CloseHandle(sequencer.lock);
    sequencer.lock = nullptr;
    // The sequencer starts at the tempo just stored, so info.tempo has to be set before this call.
    CreateSequencer(&sequencer, info.tempo);
    // Outside drum mode, kind keeps whatever value it already held.
    if (modeFlags & ENGINE_MODE_DRUMS)
        info.kind = SETUP_KIND_DRUMS;
}

// number and the setup back-pointer are set before InitSplit, which reads number for the channel,
// the names, the cycle counter, the keys and the mixer track.
void DivoDavuza::InitSplits() {
    for (DWORD i = 0; i < splitCount; ++i) {
        Split& split = setup->splits[i];
        split.number = i;
        split.setup = setup;
        InitSplit(&split);
    }
}

// Worked example for split 3 in drum mode: output channel and mixer track 3, keyLow, keyHigh and
// rootKey all 39, name "Setup N Split 4", wavePath "Split3", cycleCounter 3.
void DivoDavuza::InitSplit(Split* split) {
    const DWORD i = split->number;
    split->inUse = 0;
    split->reserved4 = 0;
    split->inputChannel = 0;
    split->outputChannel = i % 16;
    split->transpose = 0;
    split->velocityOffset = 0;
    split->velocityLow = 0;
    split->velocityHigh = 127;
    split->reserved40 = 0;
    split->flags = 0;
    // Identity map: each of the 128 values maps to itself until the editor changes it.
    for (int k = 0; k < 128; ++k)
        split->map[k] = static_cast<BYTE>(k);
    split->reserved180 = 1;
    char text[MAX_PATH];
    // The formatted text can be longer than the name field, but CopyBoundedText keeps at most 19
    // characters. "Setup 10 Split 16" has 17, so it fits.
    std::snprintf(text, sizeof text, "Setup %u Split %u", static_cast<unsigned>(setup->setupNumber), i + 1);
    CopyBoundedText(split->name, text);
    split->reserved204 = 0;
    split->counter = 0;
    split->counterLimit = 1;
    split->cycleLength = 2;
    split->cycleCounter = static_cast<LONG>(i);
    split->cycleStart = 1;
    std::fill(std::begin(split->learnStates), std::end(split->learnStates), BYTE{1});
    split->playMode = PLAY_MODE_TUNED;
    std::snprintf(text, sizeof text, "Split%u", i);
    CopyBoundedText(split->wavePath, text);
    split->fileNameOffset = 0;
    split->waveState = WAVE_STATE_NONE;
    split->reserved572 = 0;
    split->reserved576 = 8;
    split->reserved580 = 120;
    split->reserved584 = 120;
    split->reserved588 = 0;
    split->reserved592 = 63;
    split->setupFlags = 0;
    split->reserved604 = 0;
    split->startOffset = 0;
    split->startPending = 0;
    split->tune = 0.0;
    split->setup = setup;
    split->secondTune = 0.0;
    split->waveFlags = 0;
    split->voiceFlags = 0;
    // Outside drum mode the key range and root key keep their previous values.
    if (modeFlags & ENGINE_MODE_DRUMS) { // the only mode this system uses
        split->keyLow = static_cast<LONG>(36 + i);
        split->keyHigh = split->keyLow;
        split->rootKey = split->keyLow;
    }
    // ResetSplitWave only clears the wave pointers and does not free them, so a loaded wave must
    // be freed before this point, as ResetSplits does.
    ResetSplitWave(split);
    split->mixerTrack = static_cast<LONG>(i % 16);
}

// Loaded waves are freed first because InitSplits clears the wave pointers through ResetSplitWave,
// which would otherwise lose the blocks.
void DivoDavuza::ResetSplits() {
    for (DWORD i = 0; i < splitCount; ++i)
        if (setup->splits[i].waveState == WAVE_STATE_LOADED)
            FreeSplitWave(&setup->splits[i]);
    InitSplits();
}

// The pointers are cleared after each free. waveSize and waveState are left unchanged;
// UnloadSplitWave resets the size through ResetSplitWave.
void DivoDavuza::FreeSplitWave(Split* split) {
    // Through the allocator that counted them when the wave reader took them.
    FreeWaveBlock(split->waveFormat);
    split->waveFormat = nullptr;
    FreeWaveBlock(split->waveData);
    split->waveData = nullptr;
}

void DivoDavuza::ResetSplitWave(Split* split) {
    split->waveData = nullptr;
    split->waveSize = 0;
    split->waveFormat = nullptr;
    split->releaseTime = 10;
    split->effectiveVolume = kSplitVolumeUnity;
    split->volume = kSplitVolumeUnity;
    split->pan = kSplitPanCentre;
    split->waveRate = 22050;
    split->reserved672 = 0;
    split->reserved676 = 0;
}

// Takes the split out of note matching, opens the key range to 0..127 with root 60, and marks it
// as having no wave. The wave pointers are not touched.
void DivoDavuza::ResetSplitKeys(Split* split) {
    split->playMode = PLAY_MODE_TUNED;
    split->keyLow = 0;
    split->keyHigh = 127;
    split->rootKey = 60;
    split->waveState = WAVE_STATE_NONE;
    split->inUse = 0;
    split->reserved40 = 0;
}

// Splits without a loaded wave are left exactly as they are.
void DivoDavuza::UnloadSplitWave(Split* split) {
    if (split->waveState != WAVE_STATE_LOADED)
        return;
    FreeSplitWave(split);
    ResetSplitWave(split);
}
