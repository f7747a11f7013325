// The inside of a MidiFileHandle: the open file, the header values, one read cursor per track (reading) or
// the state of the open track chunk (writing). Shared by the files of the Standard MIDI File layer only.
#pragma once

#include <cstdint>
#include <vector>

#include "DivoDavuza/MidiFile.h"
#include "platform/fileio.h"

inline constexpr std::size_t kMidiTrackBufferSize = 8192;
inline constexpr std::size_t kMidiOutputBufferSize = 8192;

// Where the next meta event of one type is looked for, and the time of the last one found.
struct MidiMetaSearch {
    std::int64_t resumePosition = -1; // -1: no further event of the type
    DWORD time = 0;                   // absolute time of the last event found
    BYTE runningStatus = 0;           // of the scan, where it stopped
};

// The reading state of one track: its own buffer over the shared file, so that tracks read in turn keep
// their buffers. Positions are 64-bit file offsets; a track never reads at or beyond its limit.
struct MidiTrackCursor {
    BYTE runningStatus = 0;
    std::vector<BYTE> buffer; // allocated at the first read, at most kMidiTrackBufferSize
    std::size_t bufferCapacity = 0;
    std::int64_t bufferStart = 0; // file offset of buffer[0]
    std::size_t bufferFill = 0;   // bytes held
    std::size_t index = 0;        // next byte; bufferStart + index is the next position
    std::int64_t dataStart = 0;   // first byte of the track's data
    std::int64_t limit = 0;       // end of the track's chunk, or of the file
    DWORD sysexRemaining = 0;     // data bytes left in the current system exclusive packet
    bool endOfTrack = false;
    DWORD carriedDelta = 0; // delta times of skipped meta events, added to the next event delivered
    std::vector<MidiMetaSearch> metaSearches; // kMidiMetaTypeCount entries once a meta event was asked for

    std::int64_t NextPosition() const { return bufferStart + static_cast<std::int64_t>(index); }
};

struct MidiFileHandle {
    char mode = 0; // 'r' or 'w'
    HFILE file = HFILE_ERROR;
    int format = 0;
    int tracks = 0;
    int division = 0;
    OFSTRUCT openInfo{};
    int currentTrack = -1;
    std::int64_t fileLength = 0;   // reading: bytes in the file
    std::int64_t filePosition = 0; // where the file is positioned, to spare seeks

    // Reading.
    std::vector<MidiTrackCursor> cursors;
    std::vector<BYTE> metaData; // bytes of the meta event last fetched

    // Writing.
    std::int64_t chunkOffset = 0; // header of the open track chunk
    DWORD chunkBytes = 0;         // data written into it
    BYTE runningStatus = 0;       // 0: none
    std::vector<BYTE> sysex;      // data of the system exclusive message being written
    bool sysexOpen = false;
    DWORD pendingDelta = 0;                  // delta times of records that were not written
    BYTE output[kMidiOutputBufferSize] = {}; // bytes written but not yet in the file
    std::size_t outputFill = 0;
};

// Reads up to count bytes at a file offset; answers the bytes read (0 at the end or on an error).
std::size_t ReadMidiFileAt(MidiFileHandle& handle, std::int64_t offset, BYTE* buffer, std::size_t count);

// Finds the file's header chunk and its tracks (MidiFileChunks.cpp). On success fills format, tracks,
// division and a cursor per track and answers true.
bool LocateMidiChunks(MidiFileHandle& handle);

// Puts every track cursor back to its track's start (MidiFileReader.cpp).
void RewindMidiTracks(MidiFileHandle& handle);

// Completes a written file: the open track chunk and the header (MidiFileWriter.cpp).
void FinishMidiFile(MidiFileHandle& handle);
// Writes the header chunk at offset 0 with the handle's format, tracks and division (MidiFileWriter.cpp).
void WriteMidiHeader(MidiFileHandle& handle);
