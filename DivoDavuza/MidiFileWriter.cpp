// Writing Standard MIDI Files: the header, track chunks with their lengths filled in when they close, MIDI
// messages with running status, tempo records, system exclusive messages and meta events.
#include <cstring>
#include <new>

#include "DivoDavuza/MidiFile.h"
#include "DivoDavuza/MidiFileFormat.h"
#include "DivoDavuza/MidiFileHandle.h"

namespace {

constexpr std::size_t kSysexBufferStep = 1024;

// The bytes of one event, gathered so that each event is one write.
class EventBytes {
  public:
    void Add(BYTE value) { bytes_[size_++] = value; }
    void AddVariableLength(DWORD value) { size_ += EncodeMidiVariableLength(value, bytes_ + size_); }
    const BYTE* data() const { return bytes_; }
    std::size_t size() const { return size_; }

  private:
    BYTE bytes_[16] = {};
    std::size_t size_ = 0;
};

bool WriteToFile(MidiFileHandle& handle, const BYTE* bytes, std::size_t count) {
    return count == 0 ||
           _lwrite(handle.file, reinterpret_cast<LPCSTR>(bytes), static_cast<UINT>(count)) == count;
}

// Puts the buffered bytes into the file; false when not all of them could be written.
bool Flush(MidiFileHandle& handle) {
    const bool written = WriteToFile(handle, handle.output, handle.outputFill);
    handle.outputFill = 0;
    return written;
}

// Track data goes through the handle's buffer, so that a pattern of many small events takes few writes.
bool WriteBytes(MidiFileHandle& handle, const BYTE* bytes, std::size_t count) {
    if (count == 0)
        return true;
    if (handle.outputFill + count > sizeof handle.output && !Flush(handle))
        return false;
    if (count > sizeof handle.output)
        return WriteToFile(handle, bytes, count);
    std::memcpy(handle.output + handle.outputFill, bytes, count);
    handle.outputFill += count;
    return true;
}

// Positions the file, after putting what is buffered where it belongs.
LONG SeekFile(MidiFileHandle& handle, std::int64_t offset, int origin) {
    Flush(handle);
    return _llseek(handle.file, static_cast<LONG>(offset), origin);
}

bool WriteToTrack(MidiFileHandle& handle, const BYTE* bytes, std::size_t count) {
    handle.chunkBytes += static_cast<DWORD>(count);
    return WriteBytes(handle, bytes, count);
}

bool WriteToTrack(MidiFileHandle& handle, const EventBytes& bytes) {
    return WriteToTrack(handle, bytes.data(), bytes.size());
}

void WriteChunkHeader(MidiFileHandle& handle, std::int64_t offset, DWORD length) {
    SeekFile(handle, offset, FILE_BEGIN);
    BYTE header[kMidiChunkHeaderSize];
    std::memcpy(header, kMidiChunkIdTrack, 4);
    WriteBigEndian32(length, header + 4);
    WriteToFile(handle, header, sizeof header);
}

DWORD AddDelta(DWORD a, DWORD b) {
    return a > kMidiMaxVariableLength - b ? kMidiMaxVariableLength : a + b;
}

// The delta time of the event written now: its own and that of the records left out before it.
DWORD TakeDelta(MidiFileHandle& handle, DWORD delta) {
    const DWORD total =
        AddDelta(handle.pendingDelta, delta > kMidiMaxVariableLength ? kMidiMaxVariableLength : delta);
    handle.pendingDelta = 0;
    return total;
}

void LeaveOut(MidiFileHandle& handle, DWORD delta) {
    handle.pendingDelta =
        AddDelta(handle.pendingDelta, delta > kMidiMaxVariableLength ? kMidiMaxVariableLength : delta);
}

// Writes the buffered data of a system exclusive message and its closing 0xF7.
void FinishSysex(MidiFileHandle& handle) {
    if (!handle.sysexOpen)
        return;
    EventBytes length;
    length.AddVariableLength(static_cast<DWORD>(handle.sysex.size() + 1));
    WriteToTrack(handle, length);
    WriteToTrack(handle, handle.sysex.data(), handle.sysex.size());
    const BYTE end = MIDI_SYSEX_END;
    WriteToTrack(handle, &end, 1);
    handle.sysex.clear();
    handle.sysexOpen = false;
    handle.runningStatus = 0;
}

void FinishTrackChunk(MidiFileHandle& handle) {
    FinishSysex(handle);
    const BYTE endOfTrack[] = {0x00, MIDI_META, MIDI_META_END_OF_TRACK, 0x00};
    WriteToTrack(handle, endOfTrack, sizeof endOfTrack);
    WriteChunkHeader(handle, handle.chunkOffset, handle.chunkBytes);
    SeekFile(handle, 0, FILE_END);
}

// Every write names a track: a track other than the current one closes the open chunk and starts a new one
// at the end of the file, and a file with more than one chunk is of format 1.
void SelectTrack(MidiFileHandle& handle, int track) {
    if (handle.currentTrack >= 0 && track == handle.currentTrack)
        return;
    if (handle.currentTrack >= 0) {
        FinishTrackChunk(handle);
        handle.format = 1;
    }
    handle.chunkOffset = SeekFile(handle, 0, FILE_END);
    WriteChunkHeader(handle, handle.chunkOffset, 0);
    handle.currentTrack = track;
    handle.runningStatus = 0;
    handle.chunkBytes = 0;
    handle.tracks += 1;
}

void WriteSysexRecord(MidiFileHandle& handle, const MidiEventRecord& record) {
    if (record.data1 == MIDI_SYSEX) {
        FinishSysex(handle);
        try {
            handle.sysex.reserve(kSysexBufferStep);
        } catch (const std::bad_alloc&) {
            LeaveOut(handle, record.delta);
            return;
        }
        EventBytes start;
        start.AddVariableLength(TakeDelta(handle, record.delta));
        start.Add(MIDI_SYSEX);
        WriteToTrack(handle, start);
        handle.sysexOpen = true;
        handle.runningStatus = 0;
    } else if (record.data1 == MIDI_SYSEX_END && handle.sysexOpen) {
        FinishSysex(handle);
    } else if (handle.sysexOpen && handle.sysex.size() < kMidiMaxVariableLength - 1) {
        try {
            if (handle.sysex.size() == handle.sysex.capacity())
                handle.sysex.reserve(handle.sysex.size() + kSysexBufferStep);
            handle.sysex.push_back(record.data1);
        } catch (const std::bad_alloc&) {
        }
    } else {
        LeaveOut(handle, record.delta); // a piece outside any message
    }
}

void WriteRecord(MidiFileHandle& handle, const MidiEventRecord& record) {
    if (record.status == MIDI_SYSEX) {
        WriteSysexRecord(handle, record);
        return;
    }
    const bool isMessage = record.status >= 0x80 && record.status < 0xF0;
    if (record.status != MIDI_TEMPO_RECORD && !isMessage) {
        LeaveOut(handle, record.delta); // no MIDI message a track can hold
        return;
    }
    FinishSysex(handle); // a message left open ends before anything else is written
    EventBytes bytes;
    bytes.AddVariableLength(TakeDelta(handle, record.delta));
    if (record.status == MIDI_TEMPO_RECORD) {
        for (BYTE b : {MIDI_META, MIDI_META_TEMPO, BYTE(3), record.data1, record.data2, record.data3})
            bytes.Add(b);
        handle.runningStatus = 0;
    } else {
        if (record.status != handle.runningStatus)
            bytes.Add(record.status);
        handle.runningStatus = record.status;
        const int length = MidiDataLength(record.status);
        if (length >= 1)
            bytes.Add(record.data1);
        if (length >= 2)
            bytes.Add(record.data2);
    }
    WriteToTrack(handle, bytes);
}

// The data length of a meta event of a type; text types take the length of their text.
std::size_t MetaDataLength(int type, const char* data) {
    switch (type) {
    case 0x00:
        return 2;
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x7F:
        return data != nullptr ? std::strlen(data) : 0;
    case 0x20:
        return 1;
    case MIDI_META_TEMPO:
        return 3;
    case 0x54:
        return 5;
    case 0x58:
        return 4;
    case 0x59:
        return 2;
    default:
        return 0;
    }
}

} // namespace

std::size_t EncodeMidiVariableLength(DWORD value, BYTE* out) {
    if (value > kMidiMaxVariableLength)
        value = kMidiMaxVariableLength;
    std::size_t count = 1;
    while (count < kMidiMaxVariableLengthBytes && (value >> (7 * count)) != 0)
        ++count;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t shift = 7 * (count - 1 - i);
        out[i] = BYTE(((value >> shift) & 0x7F) | (i + 1 < count ? 0x80 : 0));
    }
    return count;
}

void WriteMidiHeader(MidiFileHandle& handle) {
    BYTE header[kMidiChunkHeaderSize + kMidiHeaderDataSize];
    std::memcpy(header, kMidiChunkIdHeader, 4);
    WriteBigEndian32(kMidiHeaderDataSize, header + 4);
    WriteBigEndian16(WORD(handle.format), header + 8);
    WriteBigEndian16(WORD(handle.tracks), header + 10);
    WriteBigEndian16(WORD(handle.division), header + 12);
    SeekFile(handle, 0, FILE_BEGIN);
    WriteToFile(handle, header, sizeof header);
}

void FinishMidiFile(MidiFileHandle& handle) {
    if (handle.currentTrack >= 0)
        FinishTrackChunk(handle);
    WriteMidiHeader(handle);
}

DWORD WriteMidiEvents(MidiFileHandle* handle, int track, const MidiEventRecord* records, DWORD count) {
    if (handle == nullptr || handle->mode != 'w' || track < 0 || (records == nullptr && count != 0))
        return 0;
    SelectTrack(*handle, track);
    for (DWORD i = 0; i < count; ++i)
        WriteRecord(*handle, records[i]);
    return count;
}

int WriteMidiMeta(MidiFileHandle* handle, int track, int type, const char* data, DWORD delta) {
    if (handle == nullptr || handle->mode != 'w')
        return 0;
    std::size_t length = MetaDataLength(type, data);
    if (track < 0 || (length != 0 && data == nullptr))
        return -1;
    if (length > kMidiMaxVariableLength)
        length = kMidiMaxVariableLength;
    SelectTrack(*handle, track);
    FinishSysex(*handle);
    EventBytes bytes;
    bytes.AddVariableLength(TakeDelta(*handle, delta));
    bytes.Add(MIDI_META);
    bytes.Add(BYTE(type));
    bytes.AddVariableLength(static_cast<DWORD>(length));
    WriteToTrack(*handle, bytes);
    // Meta events cancel running status: the next message carries its status byte again.
    handle->runningStatus = 0;
    const bool written = WriteToTrack(*handle, reinterpret_cast<const BYTE*>(data), length);
    return written && Flush(*handle) ? 0 : -1;
}
