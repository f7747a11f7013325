// Standard MIDI File access: open a file for reading or writing, read the events of one track at a time,
// write events and meta events into tracks. One caller uses a handle at a time (the pattern import and
// export, which hold the sequencer lock meanwhile); nothing here is shared between handles.
#pragma once

#include "platform/types.h"

// One event as the layer hands it over and takes it; callers keep arrays of them back to back.
//  - status 0: a tempo record, data1..data3 the tempo in microseconds per quarter note, most significant
//  first;
//  - status 0xF0: one piece of a system exclusive message: data1 0xF0 at its start, then one record per data
//    byte, then data1 0xF7 at its end; only the first piece carries a delta time;
//  - any other status: a MIDI message with its data bytes, data3 0.
struct MidiEventRecord {
    DWORD delta = 0; // ticks since the previous event of the same track
    BYTE status = 0;
    BYTE data1 = 0;
    BYTE data2 = 0;
    BYTE data3 = 0;
};
static_assert(sizeof(MidiEventRecord) == 8);

inline constexpr BYTE MIDI_TEMPO_RECORD = 0x00;
inline constexpr BYTE MIDI_SYSEX = 0xF0;
inline constexpr BYTE MIDI_SYSEX_END = 0xF7;

struct MidiFileHandle;

// Opens `path` for reading (mode 'r': *format receives the file's format, 2 read as 1) or creates it for
// writing (mode 'w': *format gives the format to start with). Answers the number of tracks found (reading;
// 0 is valid) or 0 (writing), and -1 on failure, when no handle is made. A file is rejected when it has no
// "MThd" header, a header shorter than 6 bytes, a division of 0 or an SMPTE frame code other than -24, -25,
// -29 and -30. Tracks are found by walking the chunks after the header by their lengths; only when that
// walk fails are the rest looked for by the characters "MTrk". A track ends at its end-of-track event, at
// the end of its chunk or at the end of the file, whichever comes first.
int OpenMidiFile(MidiFileHandle** handle, const char* path, int* format, char mode);

// Closes the file; a written one is completed first (end-of-track of the open track, chunk length, header
// with the final format, track count and division). *handle becomes NULL; a NULL handle is ignored.
void CloseMidiFile(MidiFileHandle** handle);

// Reading: every track back to its start, answer 0. Writing: nothing, answer 1.
int RewindMidiFile(MidiFileHandle* handle);

// Reads up to count events of a track; fewer at its end (then 0 on every call until a rewind). Non-tempo
// meta events are skipped and their delta times carried into the next event. 0 for a written file or a
// track number that does not exist.
DWORD ReadMidiEvents(MidiFileHandle* handle, int track, MidiEventRecord* records, DWORD count);

// The absolute time of the next meta event of a type (0 to 127) in a track, with *data pointing at its bytes
// (valid until the next call; NULL for an empty event) and *length their number; -1 when there is none.
LONG GetMidiMetaEvent(MidiFileHandle* handle, int track, int type, const BYTE** data, DWORD* length);

// Ticks per quarter note of a file opened for reading (SMPTE divisions converted to the ticks of 500000
// microseconds, a quarter note at 120 beats per minute); 0 for a written file.
int GetMidiDivision(const MidiFileHandle* handle);
// Sets and answers the division a written file will carry (480 until set); 0 for a file opened for reading.
int SetMidiDivision(MidiFileHandle* handle, int division);

// Writes events into a track: answers count for a file opened for writing, else 0. A track number other than
// the current one closes the open track chunk and starts a new one (and makes the file format 1). Running
// status is used between MIDI messages and cleared by every meta and system exclusive event. Records that are
// no MIDI message (status 0x01..0x7F or 0xF1..0xFF) are not written; their delta time goes to the next event.
DWORD WriteMidiEvents(MidiFileHandle* handle, int track, const MidiEventRecord* records, DWORD count);

// Writes a meta event into a track. The data length follows from the type: 0x00 2; 0x01..0x07 and 0x7F the
// length of the text; 0x20 1; 0x51 3; 0x54 5; 0x58 4; 0x59 2; any other type 0. Answers 0, or -1 when the
// data is missing or its write comes up short; 0 for a file opened for reading.
int WriteMidiMeta(MidiFileHandle* handle, int track, int type, const char* data, DWORD delta);
