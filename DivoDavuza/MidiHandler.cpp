// The MIDI message handler: matches note-ons against the splits, records them on the active list and starts
// their voices; note-offs release them; controllers, pressure and pitch bend feed the learn captures.
// Takes no lock: every caller holds the engine lock. While the loading flag is up only note-offs are handled.
// Allocates nothing.
#include <algorithm>
#include <cstdint>

#include "DivoDavuza/DivoDavuza.h"
#include "platform/kernel.h"

namespace {

constexpr BYTE kStatusNoteOff = 0x80;
constexpr BYTE kStatusNoteOn = 0x90;
constexpr BYTE kStatusPolyPressure = 0xA0;
constexpr BYTE kStatusControlChange = 0xB0;
constexpr BYTE kStatusChannelPressure = 0xD0;
constexpr BYTE kStatusPitchBend = 0xE0;
constexpr BYTE kFirstChannelModeController = 120;

// The map's value for a data byte. Data bytes above 127 reach here from stored patterns; they have no map
// entry and map to 0 (no match, nothing captured of meaning).
BYTE MapValue(const Split& split, BYTE index) {
    return index < 128 ? split.map[index] : 0;
}

// A stored counter moved by one; stored values may sit at the limits of the type.
LONG StepCounter(LONG counter, int step) {
    return static_cast<LONG>(static_cast<DWORD>(counter) + static_cast<DWORD>(step));
}

// Writes a captured value into the split's learn slot. A learn index beyond the slots captures nothing.
void Capture(Split& split, BYTE value) {
    if (split.learnIndex < kLearnSlotCount)
        split.learnSlots[split.learnIndex] = value;
}

bool ListensOn(const Split& split, BYTE channel) {
    return split.inUse == 1 && split.inputChannel == channel;
}

// The status a node records for a note of the split.
BYTE NoteStatus(const Split& split) {
    return static_cast<BYTE>(kStatusNoteOn | (split.outputChannel & 0x0F));
}

// Records a note of the split: what was received, and the key and velocity its voice gets.
void FillNote(NoteNode& node, Split& split, BYTE channel, BYTE key, BYTE velocity) {
    const DWORD flags = split.flags;
    node.channel = channel;
    node.key = key;
    node.velocity = velocity;
    node.status = NoteStatus(split);
    if ((flags & SPLIT_FIXED_OUT_KEY) && (flags & SPLIT_MAPPED_OUT_KEY)) {
        node.outKey = MapValue(split, key);
        node.outVelocity = velocity;
    } else if (flags & SPLIT_FIXED_OUT_KEY) {
        node.outKey = static_cast<BYTE>(static_cast<DWORD>(split.transpose) + 60);
        node.outVelocity = MapValue(split, velocity);
    } else {
        node.outKey = static_cast<BYTE>(static_cast<DWORD>(split.transpose) + key);
        node.outVelocity = MapValue(split, velocity);
    }
    // A stored map may hold values above any MIDI velocity.
    node.outVelocity = std::min<BYTE>(node.outVelocity, 127);
    node.split = &split;
    node.voice = kNoVoice;
    node.onTime = timeGetTime();
}

} // namespace

void DivoDavuza::HandleMidiMessage(DWORD message) {
    if (setup == nullptr)
        return;
    const BYTE status = static_cast<BYTE>(message & 0xFF);
    const BYTE d1 = static_cast<BYTE>((message >> 8) & 0xFF);
    const BYTE d2 = static_cast<BYTE>((message >> 16) & 0xFF);
    if (status < 0x80)
        return;
    BYTE kind = status & 0xF0;
    const BYTE channel = status & 0x0F;
    if (kind == kStatusNoteOn && d2 == 0)
        kind = kStatusNoteOff;
    // While a file loads, its splits and waves are being rewritten: nothing starts or captures against them.
    // A note-off still ends a note recorded before the load began.
    if (loading != 0 && kind != kStatusNoteOff)
        return;
    switch (kind) {
    case kStatusNoteOn:
        HandleNoteOn(channel, d1, d2);
        break;
    case kStatusNoteOff:
        HandleNoteOff(channel, d1);
        break;
    case kStatusControlChange:
        if (d1 < kFirstChannelModeController)
            CaptureFromSplits(SPLIT_CC_CAPTURABLE | SPLIT_CAPTURE_CC, SPLIT_CAPTURE_CC_MAPPED,
                              LEARN_CONTROL_CHANGE, d2, channel);
        break;
    case kStatusPolyPressure:
        CaptureFromSplits(SPLIT_PRESSURE_CAPTURABLE | SPLIT_CAPTURE_PRESSURE, SPLIT_CAPTURE_PRESSURE_MAPPED,
                          LEARN_PRESSURE, d2, channel);
        break;
    case kStatusChannelPressure:
        CaptureFromSplits(SPLIT_PRESSURE_CAPTURABLE | SPLIT_CAPTURE_PRESSURE, SPLIT_CAPTURE_PRESSURE_MAPPED,
                          LEARN_PRESSURE, d1, channel);
        break;
    case kStatusPitchBend:
        CaptureFromSplits(SPLIT_BEND_CAPTURABLE | SPLIT_CAPTURE_BEND, SPLIT_CAPTURE_BEND_MAPPED,
                          LEARN_PITCH_BEND, d2, channel);
        break;
    default: // program changes and system messages
        break;
    }
}

void DivoDavuza::CaptureFromSplits(DWORD captureFlags, DWORD mappedFlag, int learnState, BYTE value,
                                   BYTE channel) {
    for (int i = 0; i < GetSplitCount(); ++i) {
        Split& split = setup->splits[i];
        if (!ListensOn(split, channel) || (split.flags & captureFlags) != captureFlags ||
            split.learnStates[learnState] < kLearnOn)
            continue;
        Capture(split, (split.flags & mappedFlag) ? MapValue(split, value) : value);
    }
}

NoteNode* DivoDavuza::TakeNote() {
    NoteNode* node = RemoveHeadNote(setup->freeList);
    if (node == nullptr)
        return nullptr;
    --setup->freeCount;
    *node = NoteNode{};
    return node;
}

void DivoDavuza::FreeNote(NoteNode* node) {
    RemoveNote(node);
    node->status = kNoteStatusFree;
    node->split = nullptr;
    AddTailNote(setup->freeList, node);
    ++setup->freeCount;
}

bool DivoDavuza::RecordMarker(Split& split, BYTE channel, BYTE key, BYTE status) {
    NoteNode* marker = TakeNote();
    if (marker == nullptr)
        return false;
    marker->channel = channel;
    marker->key = key;
    marker->split = &split;
    marker->status = status;
    AddTailNote(setup->activeList, marker);
    return true;
}

void DivoDavuza::FreeHeldKeys(HeldKeys& held) {
    for (int k = 0; k < held.count; ++k)
        FreeNote(held.nodes[k]);
    held.count = 0;
}

bool DivoDavuza::PassesSplitFlags(Split& split, int i, BYTE channel, BYTE key, HeldKeys& held) {
    const DWORD flags = split.flags;
    // A silenced note leaves a marker for its note-off. When none can be recorded, its held keys are given
    // back too: no note-off would ever find them.
    const auto silence = [&](BYTE status) {
        if (!RecordMarker(split, channel, key, status))
            FreeHeldKeys(held);
        return false;
    };
    if (flags & SPLIT_IGNORE_NOTES)
        return false;
    if (flags & SPLIT_FIRST_NOTES) {
        split.counter = StepCounter(split.counter, 1);
        if (split.counter > split.counterLimit)
            return silence(kNoteStatusBlocked);
    }
    if (flags & SPLIT_LATER_NOTES) {
        split.counter = StepCounter(split.counter, 1);
        if (split.counter <= split.counterLimit)
            return silence(kNoteStatusBlocked);
    }
    // The two layer checks in turn, highest first; each holds the key once more.
    for (const DWORD layer : {SPLIT_LAYER_HIGHEST, SPLIT_LAYER_LOWEST}) {
        if ((flags & layer) == 0)
            continue;
        const bool highest = layer == SPLIT_LAYER_HIGHEST;
        const SHORT bound = highest ? MaxHeldKey(split.heldList) : MinHeldKey(split.heldList);
        NoteNode* node = TakeNote();
        if (node == nullptr) { // dropped: a key held by the check before would never be let go
            FreeHeldKeys(held);
            return false;
        }
        node->channel = channel;
        node->key = key;
        node->split = &split;
        AddTailNote(split.heldList, node);
        held.nodes[held.count++] = node;
        if (highest ? key <= bound : key >= bound)
            return silence(kNoteStatusLayer);
    }
    // A note that a cycle keeps silent leaves the marker its counter or layer flags ask for, else none.
    const auto silenceByCycle = [&] {
        if (flags & (SPLIT_FIRST_NOTES | SPLIT_LATER_NOTES))
            return silence(kNoteStatusBlocked);
        if (flags & (SPLIT_LAYER_LOWEST | SPLIT_LAYER_HIGHEST))
            return silence(kNoteStatusLayer);
        return false;
    };
    if (flags & SPLIT_EVERY_NTH) {
        split.cycleCounter = StepCounter(split.cycleCounter, 1);
        if (split.cycleCounter < split.cycleLength)
            return silenceByCycle();
        split.cycleCounter = 0;
    }
    // A cycle length of 0 or less (only a stored record can hold one) turns the cycle off.
    if ((flags & SPLIT_CYCLE_BY_NUMBER) && split.cycleLength > 0) {
        split.cycleCounter = StepCounter(split.cycleCounter, 1);
        const LONG start = i % split.cycleLength;
        if (std::int64_t{split.cycleCounter} == std::int64_t{start} + split.cycleLength) {
            split.cycleCounter = start;
            return silenceByCycle();
        }
    }
    return true;
}

bool DivoDavuza::PassesNoteCaptures(Split& split, BYTE key, BYTE velocity) {
    const DWORD flags = split.flags;
    if ((flags & SPLIT_CAPTURE_KEY) && split.learnStates[LEARN_NOTE_KEY] >= kLearnOn) {
        Capture(split, (flags & SPLIT_CAPTURE_KEY_MAPPED) ? MapValue(split, key) : key);
        if (split.learnStates[LEARN_NOTE_KEY] == kLearnSwallow)
            return false;
    }
    if ((flags & SPLIT_CAPTURE_VELOCITY) && split.learnStates[LEARN_NOTE_VELOCITY] >= kLearnOn) {
        Capture(split, (flags & SPLIT_CAPTURE_VELOCITY_MAPPED) ? MapValue(split, velocity) : velocity);
        if (split.learnStates[LEARN_NOTE_VELOCITY] == kLearnSwallow)
            return false;
    }
    return true;
}

void DivoDavuza::HandleNoteOn(BYTE channel, BYTE key, BYTE velocity) {
    for (int i = 0; i < GetSplitCount(); ++i) {
        Split& split = setup->splits[i];
        if (!ListensOn(split, channel) || key < split.keyLow || key > split.keyHigh ||
            velocity < split.velocityLow || velocity > split.velocityHigh || MapValue(split, velocity) == 0)
            continue;
        const BYTE v = static_cast<BYTE>(
            std::clamp<std::int64_t>(std::int64_t{velocity} + split.velocityOffset, 0, 127));
        if (setup->freeCount == 0)
            continue;
        HeldKeys held;
        if (split.flags != 0 && !PassesSplitFlags(split, i, channel, key, held))
            continue;
        NoteNode* node = PassesNoteCaptures(split, key, v) ? TakeNote() : nullptr;
        if (node == nullptr) {
            FreeHeldKeys(held); // swallowed or no node left: nothing is recorded, so no held key either
            continue;
        }
        FillNote(*node, split, channel, key, v);
        AddTailNote(setup->activeList, node);
        if (split.waveState == WAVE_STATE_LOADED)
            PlayNote(split, node, v);
    }
}

void DivoDavuza::PlayNote(Split& split, NoteNode* node, BYTE velocity) {
    if ((split.waveFlags & WAVE_FLAG_FIXED_KEY_TRIGGER) && split.keyLow == node->outKey) {
        if (!(split.voiceFlags & VOICE_FLAG_TRIGGER)) {
            StartSplitVoice(split, node, node->outKey, node->outVelocity);
            split.voiceFlags |= VOICE_FLAG_TRIGGER;
        }
        return;
    }
    if (split.playMode != PLAY_MODE_TUNED && split.keyLow != node->outKey)
        return;
    if (split.playMode != PLAY_MODE_TUNED && (split.voiceFlags & VOICE_FLAG_NOTE)) {
        ReleaseSplitLastVoice(split);
        split.voiceFlags &= ~VOICE_FLAG_NOTE;
    }
    node->outVelocity = velocity;
    StartSplitVoice(split, node, node->outKey, velocity);
    split.voiceFlags |= VOICE_FLAG_NOTE;
}

void DivoDavuza::HandleNoteOff(BYTE channel, BYTE key) {
    while (NoteNode* node = FindNote(key, channel, setup->activeList)) {
        Split* split = node->split;
        if (split != nullptr && split->waveState == WAVE_STATE_LOADED &&
            (split->playMode == PLAY_MODE_TUNED || split->keyLow == node->outKey) &&
            !(split->waveFlags & WAVE_FLAG_ONE_SHOT)) {
            ReleaseNoteVoice(node);
            split->voiceFlags &= ~(VOICE_FLAG_NOTE | VOICE_FLAG_TRIGGER);
        }
        FreeNote(node);
        if (split == nullptr)
            continue;
        // The key was held once for each layer flag.
        for (const DWORD layer : {SPLIT_LAYER_HIGHEST, SPLIT_LAYER_LOWEST})
            if (split->flags & layer)
                if (NoteNode* held = FindNote(key, channel, split->heldList))
                    FreeNote(held);
        if (split->flags & (SPLIT_FIRST_NOTES | SPLIT_LATER_NOTES))
            split->counter = StepCounter(split->counter, -1);
    }
}

void DivoDavuza::AllNotesOff() {
    if (setup == nullptr)
        return;
    // The note-offs below unlink nodes, so walk a copy of the list.
    NoteNode* notes[kNotePoolSize];
    int count = 0;
    for (NoteNode* node = setup->activeList.First(); node != nullptr && count < kNotePoolSize;
         node = setup->activeList.Next(node))
        notes[count++] = node;
    for (int i = 0; i < count; ++i) {
        const NoteNode* node = notes[i];
        // Layer markers wait for their own note-off; nodes freed by an earlier note-off of this sweep are
        // done.
        if (node->status == kNoteStatusLayer || node->status == kNoteStatusFree)
            continue;
        // By the key as received: that is the key the note-off handler matches (a transposed split's outKey
        // would match nothing and leave the voice sounding and the node lost).
        HandleMidiMessage(kStatusNoteOff | node->channel | (DWORD{node->key} << 8));
    }
}
