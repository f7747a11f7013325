// Opening, rewinding and closing Standard MIDI Files, and their division; the reading and writing of events
// are in MidiFileReader.cpp and MidiFileWriter.cpp.
#include "DivoDavuza/MidiFile.h"

#include <algorithm>
#include <memory>
#include <new>

#include "DivoDavuza/MidiFileFormat.h"
#include "DivoDavuza/MidiFileHandle.h"

namespace {

// Measuring the length by seeking to the end leaves the file position there, and filePosition
// records it, so the first ReadMidiFileAt seeks. On failure the opened file stays in handle.file,
// and OpenMidiFile closes it.
bool OpenForReading(MidiFileHandle& handle, const char* path) {
    handle.file = OpenFile(path, &handle.openInfo, OF_READ);
    if (handle.file == HFILE_ERROR)
        return false;
    const LONG length = _llseek(handle.file, 0, FILE_END);
    if (length < 0)
        return false;
    handle.fileLength = length;
    handle.filePosition = length;
    // An allocation failure while the chunks are located counts as a failed open instead of
    // escaping to the caller.
    try {
        if (!LocateMidiChunks(handle))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    RewindMidiTracks(handle);
    return true;
}

// OF_CREATE creates the file or empties an existing one. The header is written at once with the
// default division and no current track.
bool OpenForWriting(MidiFileHandle& handle, const char* path, int format) {
    handle.file = OpenFile(path, &handle.openInfo, OF_CREATE | OF_WRITE);
    if (handle.file == HFILE_ERROR)
        return false;
    handle.format = format;
    handle.division = kMidiDefaultDivision;
    handle.currentTrack = -1;
    WriteMidiHeader(handle);
    return true;
}

} // namespace

// Reads at most up to the file's end: offset 90 of a 100-byte file with count 16 reads at most 10
// bytes. It seeks only when the cached position differs, and a failed seek or read sets
// filePosition to -1 so the next call seeks again. It answers 0 for an offset outside the file, a
// zero count or a failure.
std::size_t ReadMidiFileAt(MidiFileHandle& handle, std::int64_t offset, BYTE* buffer, std::size_t count) {
    if (offset < 0 || offset >= handle.fileLength || count == 0)
        return 0;
    count = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(count), handle.fileLength - offset));
    if (handle.filePosition != offset) {
        if (_llseek(handle.file, static_cast<LONG>(offset), FILE_BEGIN) != offset) {
            handle.filePosition = -1;
            return 0;
        }
        handle.filePosition = offset;
    }
    const LONG read = _hread(handle.file, buffer, static_cast<LONG>(count));
    if (read <= 0) {
        handle.filePosition = -1;
        return 0;
    }
    handle.filePosition += read;
    return static_cast<std::size_t>(read);
}

// On any failure it answers -1 and leaves *handle null. Reading answers the track count and
// reports the file's format in *format. Writing answers 0 and takes *format as the format, or 0
// when format is null.
int OpenMidiFile(MidiFileHandle** handle, const char* path, int* format, char mode) {
    if (handle == nullptr)
        return -1;
    *handle = nullptr;
    if ((mode != 'r' && mode != 'w') || path == nullptr)
        return -1;
    std::unique_ptr<MidiFileHandle> opened(new (std::nothrow) MidiFileHandle);
    // The unique_ptr deletes the handle on every failed path below.
    if (!opened)
        return -1;
    opened->mode = mode;
    const bool ok = mode == 'r' ? OpenForReading(*opened, path)
                                : OpenForWriting(*opened, path, format != nullptr ? *format : 0);
    if (!ok) {
        if (opened->file != HFILE_ERROR)
            _lclose(opened->file);
        return -1;
    }
    if (mode == 'r' && format != nullptr)
        *format = opened->format;
    const int answer = mode == 'r' ? opened->tracks : 0;
    *handle = opened.release();
    return answer;
}

void CloseMidiFile(MidiFileHandle** handle) {
    if (handle == nullptr || *handle == nullptr)
        return;
    MidiFileHandle* closing = *handle;
    // A handle opened for writing is finished before its file is closed. Clearing *handle makes a
    // second close do nothing.
    if (closing->mode == 'w')
        FinishMidiFile(*closing);
    _lclose(closing->file);
    delete closing;
    *handle = nullptr;
}

// Answers 0 when the tracks were rewound and 1 for a null handle or one opened for writing.
int RewindMidiFile(MidiFileHandle* handle) {
    if (handle == nullptr || handle->mode != 'r')
        return 1;
    RewindMidiTracks(*handle);
    return 0;
}

int GetMidiDivision(const MidiFileHandle* handle) {
    return handle != nullptr && handle->mode == 'r' ? handle->division : 0;
}

// Only a handle opened for writing takes a division. It answers that division, or 0 when the
// handle is refused.
int SetMidiDivision(MidiFileHandle* handle, int division) {
    if (handle == nullptr || handle->mode != 'w')
        return 0;
    handle->division = division;
    return division;
}
