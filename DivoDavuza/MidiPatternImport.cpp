// The pattern import: the notes of a Standard MIDI File, merged across its tracks in time order and rescaled
// to the pattern's bar, replace the instance's pattern. Runs on the editor's thread or the host's opening
// request; the file is read without any lock, only the replacement takes the loader lock, the engine lock
// and then the sequencer lock.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/MidiFile.h"

namespace {

constexpr int kMaxImportTracks = 256;

// A MIDI channel message (note, key pressure, controller, program, channel pressure, pitch bend): the only
// records a pattern can play. Tempo records (status 0) and system exclusive pieces (0xF0) are not.
bool IsChannelMessage(BYTE status) {
    return status >= 0x80 && status < 0xF0;
}

// One track of the merge: its next event and that event's absolute time in the file's ticks.
struct MergeTrack {
    MidiEventRecord pending;
    std::uint64_t time = 0; // 64-bit, so that no sum of delta times can wrap back below the limit
    bool exhausted = false;
};

void ReadNext(MidiFileHandle* file, int track, MergeTrack& state) {
    if (ReadMidiEvents(file, track, &state.pending, 1) == 1)
        state.time += state.pending.delta;
    else
        state.exhausted = true;
}

struct PatternGrid {
    DWORD fileTicksPerBar;
    DWORD ticksPerBar;
};

PatternEvent ToPatternEvent(const MidiEventRecord& record, std::uint64_t time, const PatternGrid& grid) {
    PatternEvent event{};
    event.bar = static_cast<WORD>(time / grid.fileTicksPerBar);
    event.beat = 0;
    event.tick = static_cast<WORD>(time % grid.fileTicksPerBar * grid.ticksPerBar / grid.fileTicksPerBar);
    event.flags = 0;
    event.status = static_cast<BYTE>(record.status & 0xF0);
    event.data1 = record.data1;
    event.data2 = record.data2;
    event.data3 = 0;
    return event;
}

// Reads the file's events below maxTicks (in the file's own ticks) whose key lies in keyLo..keyHi, in time
// order (on equal times the lower track first, then the track's own order), at most kMaxPatternEvents.
// Answers false, with `events` untouched, when the file cannot be opened or holds no track.
bool ReadMidiPattern(const char* path, DWORD maxTicks, int keyLo, int keyHi,
                     std::vector<PatternEvent>& events) {
    MidiFileHandle* file = nullptr;
    int format = 0;
    const int tracks = std::min(OpenMidiFile(&file, path, &format, 'r'), kMaxImportTracks);
    if (tracks <= 0) {
        CloseMidiFile(&file);
        return false;
    }
    // The pattern's bar is fixed whatever the file's division or time signature. The layer rejects a division
    // of 0, so the file's bar has at least kBeatsPerBar ticks.
    const PatternGrid grid{DWORD(GetMidiDivision(file)) * kBeatsPerBar, DWORD(kTicksPerBeat) * kBeatsPerBar};

    std::vector<MergeTrack> merge(static_cast<std::size_t>(tracks));
    for (int t = 0; t < tracks; ++t)
        ReadNext(file, t, merge[static_cast<std::size_t>(t)]);

    std::vector<PatternEvent> kept;
    while (kept.size() < kMaxPatternEvents) {
        // The earliest pending event; on equal times the lower track keeps it.
        MergeTrack* next = nullptr;
        int nextTrack = -1;
        for (int t = 0; t < tracks; ++t) {
            MergeTrack& candidate = merge[static_cast<std::size_t>(t)];
            if (!candidate.exhausted && (next == nullptr || candidate.time < next->time)) {
                next = &candidate;
                nextTrack = t;
            }
        }
        if (next == nullptr || next->time >= maxTicks)
            break;
        const MidiEventRecord& record = next->pending;
        if (IsChannelMessage(record.status) && record.data1 >= keyLo && record.data1 <= keyHi)
            kept.push_back(ToPatternEvent(record, next->time, grid));
        ReadNext(file, nextTrack, *next);
    }
    CloseMidiFile(&file);
    events = std::move(kept);
    return true;
}

} // namespace

// channel restricts nothing: the events of every channel are taken, all on channel nibble 0.
int DivoDavuza::ImportMidiPattern(const char* path, DWORD maxTicks, DWORD /*channel*/, int keyLo, int keyHi) {
    if (setup == nullptr || path == nullptr)
        return 0;
    PatternSequencer& sequencer = setup->sequencer;
    std::vector<PatternEvent> events;
    if (!ReadMidiPattern(path, maxTicks, keyLo, keyHi, events))
        return 0;

    const std::lock_guard loader(loaderMutex); // the loop length and the pattern change together
    LockScope engine(*this);
    SequencerLockScope lock(sequencer);
    if (sequencer.events == nullptr)
        return 0;
    ClearPattern(&sequencer);
    std::copy(events.begin(), events.end(), sequencer.events);
    sequencer.count = static_cast<DWORD>(events.size());
    sequencer.index = 0;
    sequencer.current = sequencer.events;
    setup->info.loopLength = maxTicks;
    ++setupLoads;
    return 1;
}
