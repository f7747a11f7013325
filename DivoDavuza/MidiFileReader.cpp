// Reading the tracks of a Standard MIDI File: buffered bytes per track, variable-length quantities, running
// status, meta and system exclusive events turned into MidiEventRecords, and the search for meta events.
#include <algorithm>
#include <new>

#include "DivoDavuza/MidiFile.h"
#include "DivoDavuza/MidiFileFormat.h"
#include "DivoDavuza/MidiFileHandle.h"

namespace {

constexpr std::size_t kMetaScanBufferSize = 512; // meta searches read a little ahead of the track

bool Refill(MidiFileHandle& handle, MidiTrackCursor& cursor) {
    const std::int64_t position = cursor.NextPosition();
    if (position >= cursor.limit)
        return false;
    if (cursor.buffer.size() < cursor.bufferCapacity) {
        try {
            cursor.buffer.resize(cursor.bufferCapacity);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    const auto wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(cursor.limit - position, cursor.bufferCapacity));
    cursor.bufferStart = position;
    cursor.index = 0;
    cursor.bufferFill = ReadMidiFileAt(handle, position, cursor.buffer.data(), wanted);
    return cursor.bufferFill > 0;
}

// The next byte of the track, or -1 when the track has no more: its limit, the end of the file and a read
// error all end the track, so that a track without an end-of-track event cannot deliver events forever.
int TakeByte(MidiFileHandle& handle, MidiTrackCursor& cursor) {
    if (cursor.index >= cursor.bufferFill && !Refill(handle, cursor)) {
        cursor.endOfTrack = true;
        return -1;
    }
    return cursor.buffer[cursor.index++];
}

// A variable-length quantity of any number of bytes, keeping its low 32 bits; false at the track's end.
bool TakeVariableLength(MidiFileHandle& handle, MidiTrackCursor& cursor, DWORD& value) {
    value = 0;
    for (;;) {
        const int b = TakeByte(handle, cursor);
        if (b < 0)
            return false;
        value = (value << 7) | DWORD(b & 0x7F);
        if ((b & 0x80) == 0)
            return true;
    }
}

void SeekCursor(MidiTrackCursor& cursor, std::int64_t position) {
    const std::int64_t bufferEnd = cursor.bufferStart + static_cast<std::int64_t>(cursor.bufferFill);
    if (position >= cursor.bufferStart && position <= bufferEnd) {
        cursor.index = static_cast<std::size_t>(position - cursor.bufferStart);
    } else {
        cursor.bufferStart = position;
        cursor.bufferFill = 0;
        cursor.index = 0;
    }
}

void Skip(MidiTrackCursor& cursor, DWORD bytes) {
    SeekCursor(cursor, cursor.NextPosition() + bytes);
}

MidiEventRecord MakeRecord(DWORD delta, BYTE status, int data1, int data2 = 0, int data3 = 0) {
    return MidiEventRecord{delta, status, BYTE(data1), BYTE(data2), BYTE(data3)};
}

// Reads the next event of a track into *record; false at the end of the track.
bool ReadEvent(MidiFileHandle& handle, MidiTrackCursor& cursor, MidiEventRecord& record) {
    while (!cursor.endOfTrack) {
        DWORD ownDelta = 0; // no delta time precedes the data bytes of a system exclusive packet
        if (cursor.sysexRemaining == 0 && !TakeVariableLength(handle, cursor, ownDelta))
            return false;
        const int b = TakeByte(handle, cursor);
        if (b < 0)
            return false;
        const DWORD delta = ownDelta + cursor.carriedDelta;

        if (b == MIDI_META) {
            const int type = TakeByte(handle, cursor);
            DWORD length = 0;
            if (type < 0 || !TakeVariableLength(handle, cursor, length))
                return false;
            if (type == MIDI_META_END_OF_TRACK) {
                cursor.endOfTrack = true;
                return false;
            }
            if (type == MIDI_META_TEMPO && length >= 3) {
                const int high = TakeByte(handle, cursor);
                const int middle = TakeByte(handle, cursor);
                const int low = TakeByte(handle, cursor);
                if (cursor.endOfTrack)
                    return false;
                Skip(cursor, length - 3);
                cursor.carriedDelta = 0;
                record = MakeRecord(delta, MIDI_TEMPO_RECORD, high, middle, low);
                return true;
            }
            cursor.carriedDelta += ownDelta;
            Skip(cursor, length);
            continue;
        }
        if (b < 0x80 && cursor.sysexRemaining == 0 && cursor.runningStatus == 0) {
            // A data byte with no status before it in the track: not a message; dropped.
            cursor.carriedDelta += ownDelta;
            continue;
        }
        if (b == MIDI_SYSEX_END && cursor.sysexRemaining == 0) {
            // An escape packet: its bytes go out as system exclusive pieces.
            DWORD length = 0;
            if (!TakeVariableLength(handle, cursor, length))
                return false;
            if (length == 0) {
                cursor.carriedDelta += ownDelta;
                continue;
            }
            const int first = TakeByte(handle, cursor);
            if (first < 0)
                return false;
            cursor.carriedDelta = 0;
            cursor.sysexRemaining = length - 1;
            record = MakeRecord(delta, MIDI_SYSEX, first);
            return true;
        }

        cursor.carriedDelta = 0;
        if (b == MIDI_SYSEX) {
            if (!TakeVariableLength(handle, cursor, cursor.sysexRemaining))
                return false;
            record = MakeRecord(delta, MIDI_SYSEX, MIDI_SYSEX);
            return true;
        }
        if (b == MIDI_SYSEX_END) {
            cursor.sysexRemaining = 0;
            record = MakeRecord(0, MIDI_SYSEX, MIDI_SYSEX_END);
            return true;
        }
        if (b >= 0x80) {
            cursor.runningStatus = BYTE(b);
            const int length = MidiDataLength(BYTE(b));
            const int data1 = length >= 1 ? TakeByte(handle, cursor) : 0;
            const int data2 = length >= 2 ? TakeByte(handle, cursor) : 0;
            if (cursor.endOfTrack)
                return false;
            record = MakeRecord(delta, BYTE(b), data1, data2);
            return true;
        }
        if (cursor.sysexRemaining != 0) {
            --cursor.sysexRemaining;
            record = MakeRecord(0, MIDI_SYSEX, b);
            return true;
        }
        const int data2 = MidiDataLength(cursor.runningStatus) >= 2 ? TakeByte(handle, cursor) : 0;
        if (cursor.endOfTrack)
            return false;
        record = MakeRecord(delta, cursor.runningStatus, b, data2);
        return true;
    }
    return false;
}

MidiTrackCursor* CursorFor(MidiFileHandle* handle, int track) {
    if (handle == nullptr || handle->mode != 'r' || track < 0 || track >= handle->tracks)
        return nullptr;
    return &handle->cursors[static_cast<std::size_t>(track)];
}

struct FoundMeta {
    std::int64_t dataPosition = 0;
    DWORD length = 0;
    DWORD deltaSum = 0;
};

// Scans a track from `scan`'s position for the next meta event of a type, summing the delta times on the
// way; false when the track ends first.
bool ScanForMeta(MidiFileHandle& handle, MidiTrackCursor& scan, int wantedType, FoundMeta& found) {
    for (;;) {
        DWORD delta = 0;
        if (!TakeVariableLength(handle, scan, delta))
            return false;
        found.deltaSum += delta;
        const int b = TakeByte(handle, scan);
        DWORD length = 0;
        if (b < 0)
            return false;
        if (b == MIDI_META) {
            const int type = TakeByte(handle, scan);
            if (type < 0 || !TakeVariableLength(handle, scan, length) || type == MIDI_META_END_OF_TRACK)
                return false;
            if (type == wantedType) {
                found.dataPosition = scan.NextPosition();
                found.length = length;
                return found.dataPosition + length <= scan.limit;
            }
            Skip(scan, length);
        } else if (b == MIDI_SYSEX || b == MIDI_SYSEX_END) {
            if (!TakeVariableLength(handle, scan, length))
                return false;
            Skip(scan, length);
        } else if (b >= 0x80) {
            scan.runningStatus = BYTE(b);
            Skip(scan, DWORD(MidiDataLength(BYTE(b))));
        } else {
            Skip(scan, DWORD(std::max(MidiDataLength(scan.runningStatus) - 1, 0)));
        }
    }
}

} // namespace

void RewindMidiTracks(MidiFileHandle& handle) {
    for (MidiTrackCursor& cursor : handle.cursors) {
        cursor.bufferStart = cursor.dataStart;
        cursor.bufferFill = 0;
        cursor.index = 0;
        cursor.runningStatus = 0;
        cursor.sysexRemaining = 0;
        cursor.endOfTrack = false;
        cursor.carriedDelta = 0;
        cursor.metaSearches.clear();
    }
    handle.currentTrack = 0;
}

DWORD ReadMidiEvents(MidiFileHandle* handle, int track, MidiEventRecord* records, DWORD count) {
    MidiTrackCursor* cursor = CursorFor(handle, track);
    if (cursor == nullptr || records == nullptr)
        return 0;
    handle->currentTrack = track;
    DWORD read = 0;
    MidiEventRecord record;
    while (read < count && ReadEvent(*handle, *cursor, record))
        records[read++] = record;
    return read;
}

LONG GetMidiMetaEvent(MidiFileHandle* handle, int track, int type, const BYTE** data, DWORD* length) {
    MidiTrackCursor* cursor = CursorFor(handle, track);
    if (cursor == nullptr || type < 0 || type >= kMidiMetaTypeCount)
        return -1;
    try {
        if (cursor->metaSearches.empty())
            cursor->metaSearches.assign(kMidiMetaTypeCount, MidiMetaSearch{cursor->dataStart, 0, 0});
    } catch (const std::bad_alloc&) {
        return -1;
    }
    MidiMetaSearch& search = cursor->metaSearches[static_cast<std::size_t>(type)];
    if (search.resumePosition < 0)
        return -1;

    // A cursor of its own, so that the track's reading position and buffer stay as they are.
    MidiTrackCursor scan;
    scan.limit = cursor->limit;
    scan.bufferCapacity = std::min(cursor->bufferCapacity, kMetaScanBufferSize);
    scan.bufferStart = search.resumePosition;
    scan.runningStatus = search.runningStatus;
    FoundMeta found;
    if (!ScanForMeta(*handle, scan, type, found)) {
        search.resumePosition = -1;
        return -1;
    }
    try {
        handle->metaData.resize(found.length);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (ReadMidiFileAt(*handle, found.dataPosition, handle->metaData.data(), found.length) != found.length) {
        search.resumePosition = -1;
        return -1;
    }
    search.resumePosition = found.dataPosition + found.length;
    search.runningStatus = scan.runningStatus;
    search.time += found.deltaSum;
    if (data != nullptr)
        *data = found.length != 0 ? handle->metaData.data() : nullptr;
    if (length != nullptr)
        *length = found.length;
    return static_cast<LONG>(search.time);
}
