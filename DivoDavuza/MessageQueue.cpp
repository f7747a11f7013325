// The queue of MIDI messages that the editor hands the engine for the next render, and the audition of a
// split through it. The caller holds the engine lock.
#include "DivoDavuza/DivoDavuza.h"

void DivoDavuza::QueueMidiMessage(DWORD message) {
    if (messageCount < 0 || messageCount >= kMessageQueueSize)
        return; // full: dropped
    messageQueue[messageCount] = message;
    ++messageCount;
}

void DivoDavuza::PreviewSplit(int split) {
    // While a file loads the split is being rewritten: its audition is not queued.
    const Split* s = loading == 0 ? ValidSplit(split) : nullptr;
    if (s == nullptr)
        return;
    // A stored root key may lie outside the MIDI keys; keep it out of the velocity byte.
    const DWORD key = static_cast<DWORD>(s->rootKey) & 0x7F;
    QueueMidiMessage(0x90 | (key << 8) | (64u << 16));
}
