// Finding the header and the track chunks of a Standard MIDI File opened for reading: the header by its
// characters (so that wrappers such as a RIFF "RMID" form are passed over), the tracks by walking the chunks
// by their lengths, and by their characters only where that walk breaks down.
#include <algorithm>
#include <cstring>
#include <vector>

#include "DivoDavuza/MidiFileFormat.h"
#include "DivoDavuza/MidiFileHandle.h"

namespace {

constexpr std::size_t kSearchBlockSize = 8192;
constexpr std::size_t kIdSize = 4;

struct FoundChunk {
    std::int64_t dataPosition = 0;
    DWORD length = 0;
};

// The block the chunk searches read into: one per opening, no larger than the file.
std::vector<BYTE> MakeSearchBlock(const MidiFileHandle& handle) {
    return std::vector<BYTE>(static_cast<std::size_t>(
        std::clamp<std::int64_t>(handle.fileLength, kIdSize, static_cast<std::int64_t>(kSearchBlockSize))));
}

// Looks for a chunk id at or after `from` and reads the length after it. Successive blocks overlap by three
// bytes, so an id that straddles two blocks is found too.
bool FindMidiChunk(MidiFileHandle& handle, std::vector<BYTE>& block, const BYTE (&id)[kIdSize],
                   std::int64_t from, FoundChunk& chunk) {
    for (std::int64_t position = std::max<std::int64_t>(from, 0); position + 4 <= handle.fileLength;) {
        const std::size_t got = ReadMidiFileAt(handle, position, block.data(), block.size());
        if (got < kIdSize)
            return false;
        const BYTE* begin = block.data();
        const BYTE* end = begin + got;
        const BYTE* match = std::search(begin, end, id, id + kIdSize);
        if (match != end) {
            const std::int64_t idPosition = position + (match - begin);
            BYTE length[4];
            if (ReadMidiFileAt(handle, idPosition + kIdSize, length, sizeof length) != sizeof length)
                return false;
            chunk.dataPosition = idPosition + kMidiChunkHeaderSize;
            chunk.length = ReadBigEndian32(length);
            return true;
        }
        position += static_cast<std::int64_t>(got - (kIdSize - 1));
    }
    return false;
}

bool IsPrintableId(const BYTE* id) {
    return std::all_of(id, id + kIdSize, [](BYTE c) { return c >= 0x20 && c <= 0x7E; });
}

struct TrackExtent {
    std::int64_t dataStart = 0;
    std::int64_t chunkEnd = 0;
    bool lengthTrusted = false; // the walk went on past the chunk's end, so its length holds
};

// Walks the chunks that follow the header by their lengths, collecting track chunks. Answers true when it
// found every track it looked for, or reached the end of the file exactly at a chunk boundary.
bool WalkTrackChunks(MidiFileHandle& handle, std::int64_t position, std::size_t wanted,
                     std::vector<TrackExtent>& tracks) {
    while (tracks.size() < wanted) {
        if (position == handle.fileLength)
            return true;
        BYTE header[kMidiChunkHeaderSize];
        if (ReadMidiFileAt(handle, position, header, sizeof header) != sizeof header)
            return false;
        const std::int64_t dataStart = position + static_cast<std::int64_t>(kMidiChunkHeaderSize);
        const std::int64_t chunkEnd = dataStart + ReadBigEndian32(header + kIdSize);
        if (std::memcmp(header, kMidiChunkIdTrack, kIdSize) == 0)
            tracks.push_back({dataStart, std::min(chunkEnd, handle.fileLength), true});
        else if (!IsPrintableId(header))
            return false;
        if (chunkEnd > handle.fileLength)
            return false;
        position = chunkEnd;
    }
    return true;
}

// Looks for the remaining tracks by their characters, each from the data start of the track before.
void SearchTrackChunks(MidiFileHandle& handle, std::vector<BYTE>& block, std::int64_t from,
                       std::size_t wanted, std::vector<TrackExtent>& tracks) {
    if (!tracks.empty()) {
        tracks.back().lengthTrusted = false;
        from = tracks.back().dataStart;
    }
    FoundChunk chunk;
    while (tracks.size() < wanted && FindMidiChunk(handle, block, kMidiChunkIdTrack, from, chunk)) {
        tracks.push_back({chunk.dataPosition, handle.fileLength, false});
        from = chunk.dataPosition;
    }
}

void MakeCursors(MidiFileHandle& handle, const std::vector<TrackExtent>& tracks) {
    handle.cursors.resize(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        MidiTrackCursor& cursor = handle.cursors[i];
        cursor.dataStart = tracks[i].dataStart;
        // A track whose chunk length cannot be relied on ends where the next track's chunk begins.
        cursor.limit = tracks[i].lengthTrusted ? tracks[i].chunkEnd
                       : i + 1 < tracks.size()
                           ? tracks[i + 1].dataStart - static_cast<std::int64_t>(kMidiChunkHeaderSize)
                           : handle.fileLength;
        cursor.limit = std::max(cursor.limit, cursor.dataStart);
        cursor.bufferCapacity = static_cast<std::size_t>(
            std::min<std::int64_t>(cursor.limit - cursor.dataStart, kMidiTrackBufferSize));
    }
}

} // namespace

bool LocateMidiChunks(MidiFileHandle& handle) {
    std::vector<BYTE> block = MakeSearchBlock(handle);
    FoundChunk header;
    if (!FindMidiChunk(handle, block, kMidiChunkIdHeader, 0, header) || header.length < kMidiHeaderDataSize)
        return false;
    BYTE values[kMidiHeaderDataSize];
    if (ReadMidiFileAt(handle, header.dataPosition, values, sizeof values) != sizeof values)
        return false;
    const int format = ReadBigEndian16(values);
    const std::size_t declaredTracks = ReadBigEndian16(values + 2);
    const int division = MidiTicksPerQuarter(ReadBigEndian16(values + 4));
    if (division == 0)
        return false;
    handle.format = format == 2 ? 1 : format;
    handle.division = division;

    std::vector<TrackExtent> tracks;
    if (!WalkTrackChunks(handle, header.dataPosition + header.length, declaredTracks, tracks))
        SearchTrackChunks(handle, block, header.dataPosition + static_cast<std::int64_t>(kMidiHeaderDataSize),
                          declaredTracks, tracks);
    MakeCursors(handle, tracks);
    handle.tracks = static_cast<int>(tracks.size());
    return true;
}
