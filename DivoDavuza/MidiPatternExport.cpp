// The pattern export: the instance's pattern written as a Standard MIDI File at 384 ticks per quarter note,
// the tempo and the sequencer's name in track 0 and the notes on the drum channel in track 1. Runs on the
// editor's thread; the pattern is copied under the sequencer lock and written after it is released.
#include <algorithm>
#include <cmath>
#include <vector>

#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/MidiFile.h"

namespace {

constexpr BYTE kMetaTempo = 0x51;
constexpr BYTE kMetaSequencerSpecific = 0x7F;
constexpr char kSequencerName[] = "Ostrel Tamboro";
constexpr BYTE kDrumChannel = 0x09; // MIDI channel 10
constexpr int kDefaultExportTempo = 120;
constexpr DWORD kMaxTempoValue = 0xFFFFFF; // the tempo event has three bytes

// Microseconds per quarter note at the setup's tempo truncated to whole beats per minute; a tempo below one
// beat per minute counts as 120.
DWORD TempoValue(double tempo) {
    const int beats = tempo >= 1.0 ? static_cast<int>(std::min(tempo, 60000000.0)) : kDefaultExportTempo;
    return std::min<DWORD>(60000000u / static_cast<DWORD>(beats), kMaxTempoValue);
}

bool IsChannelMessage(BYTE status) {
    return status >= 0x80 && status < 0xF0;
}

// The pattern's channel messages as records on the drum channel, with delta times from their bar and tick
// (the beat field is not used). Entries that are no channel message are left out; the next record's delta
// counts from the last one written.
std::vector<MidiEventRecord> PatternRecords(const std::vector<PatternEvent>& events, DWORD ticksPerBar) {
    std::vector<MidiEventRecord> records;
    DWORD previous = 0;
    for (const PatternEvent& event : events) {
        if (!IsChannelMessage(event.status))
            continue;
        const DWORD time = DWORD(event.bar) * ticksPerBar + event.tick;
        // An entry earlier than the one before (out of the order every writer keeps) goes at delta 0.
        const DWORD delta = time > previous ? time - previous : 0;
        previous = std::max(previous, time);
        records.push_back({delta, BYTE((event.status & 0xF0) | kDrumChannel), event.data1, event.data2, 0});
    }
    return records;
}

} // namespace

int DivoDavuza::ExportMidiPattern(const char* path, PatternSequencer* sequencer) {
    if (setup == nullptr || sequencer == nullptr || path == nullptr)
        return 0;
    const DWORD tempo = TempoValue(setup->info.tempo);
    std::vector<PatternEvent> events;
    DWORD ticksPerBar = 0;
    WORD ticksPerBeat = 0;
    {
        SequencerLockScope lock(*sequencer);
        if (sequencer->events == nullptr)
            return 0;
        events.assign(sequencer->events, sequencer->events + std::min(sequencer->count, kMaxPatternEvents));
        ticksPerBeat = sequencer->ticksPerBeat;
        ticksPerBar = DWORD(sequencer->beatsPerBar) * ticksPerBeat;
    }
    const std::vector<MidiEventRecord> records = PatternRecords(events, ticksPerBar);

    MidiFileHandle* file = nullptr;
    int format = 0;
    if (OpenMidiFile(&file, path, &format, 'w') != 0)
        return 0;
    const char tempoBytes[3] = {char(tempo >> 16), char(tempo >> 8), char(tempo)};
    WriteMidiMeta(file, 0, kMetaTempo, tempoBytes, 0);
    WriteMidiMeta(file, 0, kMetaSequencerSpecific, kSequencerName, 0);
    SetMidiDivision(file, ticksPerBeat);
    // Starting track 1 makes the file format 1 with two tracks; an empty pattern stays format 0 with one.
    if (!records.empty())
        WriteMidiEvents(file, 1, records.data(), static_cast<DWORD>(records.size()));
    CloseMidiFile(&file);
    return 1;
}
