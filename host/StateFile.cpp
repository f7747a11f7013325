// Reading and writing the host's state files through multimedia I/O: memory streams for the plug-in, file
// streams for the disk. Host thread.
#include "host/StateFile.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The stream is closed whenever a Stream goes out of scope, so every early return below closes
// what it opened.
struct StreamCloser {
    void operator()(MmioStream* stream) const { mmioClose(stream, 0); }
};
using Stream = std::unique_ptr<MmioStream, StreamCloser>;

std::string OpenFailure(const std::string& path, UINT code) {
    // Not-found and path errors share one text, access denied gets its own, and every other code
    // gets a general one.
    switch (code) {
    case MMIOERR_FILENOTFOUND:
    case MMIOERR_PATHNOTFOUND:
        return "state file '" + path + "' does not exist";
    case MMIOERR_ACCESSDENIED:
        return "state file '" + path + "' cannot be read: access denied";
    default:
        return "state file '" + path + "' cannot be opened";
    }
}

// The whole file, or an error text.
std::optional<std::string> ReadWholeFile(const std::string& path, std::vector<BYTE>& bytes) {
    std::error_code ignored;
    // Folders are caught before opening. If the check itself fails, the error is ignored and the
    // open below reports the problem.
    if (std::filesystem::is_directory(path, ignored))
        return "state file '" + path + "' is a folder";
    MMIOINFO info{};
    Stream file(mmioOpen(path.c_str(), &info, MMIO_READ));
    if (!file)
        return OpenFailure(path, info.wErrorRet);
    // The size comes from seeking to the end; the stream must then seek back to 0 before reading.
    const LONG size = mmioSeek(file.get(), 0, SEEK_END);
    if (size < 0 || mmioSeek(file.get(), 0, SEEK_SET) != 0)
        return "state file '" + path + "' cannot be read (is it a folder?)";
    // The size is capped before resize, so a huge file never allocates its full length.
    if (size > kMaxStateFileBytes)
        return "state file '" + path + "' is too large to be a state file";
    bytes.resize(std::size_t(size));
    // An empty file skips the read, and any other read must deliver exactly size bytes.
    if (size > 0 && mmioRead(file.get(), bytes.data(), size) != size)
        return "state file '" + path + "' cannot be read";
    return std::nullopt;
}

std::string ReadPluginName(HMMIO stream, const MMCKINFO& chunk) {
    // At most MAX_PATH bytes are read, whatever size the chunk claims. A short read trims the name
    // to what arrived, and the cut at the first zero drops the terminator SaveStateFile writes:
    // "Tamboro.Syn" plus its zero becomes "Tamboro.Syn".
    std::string name(std::min<DWORD>(chunk.cksize, MAX_PATH), '\0');
    const LONG got = mmioRead(stream, name.data(), LONG(name.size()));
    name.resize(got > 0 ? std::size_t(got) : 0);
    if (const auto end = name.find('\0'); end != std::string::npos)
        name.resize(end);
    return name;
}

std::optional<std::string> WriteWholeFile(const std::string& path, std::span<const BYTE> bytes) {
    // Everything is written to path + ".tmp" and renamed only after a full write and a good close,
    // so the file at path is not touched before then. On any failure the temporary file is
    // removed.
    const std::string temporary = path + ".tmp";
    MMIOINFO info{};
    Stream file(mmioOpen(temporary.c_str(), &info, MMIO_WRITE | MMIO_CREATE));
    if (!file)
        return "cannot write state file '" + path + "'";
    const bool written = mmioWrite(file.get(), bytes.data(), LONG(bytes.size())) == LONG(bytes.size());
    // release hands the stream to this explicit close, so its result can be checked and the
    // deleter does not close it a second time.
    const bool closed = mmioClose(file.release(), 0) == MMSYSERR_NOERROR;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return "cannot write state file '" + path + "'";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> LoadStateFile(const std::string& path, PluginInstance& instance) {
    std::vector<BYTE> bytes;
    if (auto error = ReadWholeFile(path, bytes))
        return error;
    const std::string notState = "'" + path + "' is not a tonahost state file";
    // bytes is declared before the stream, so the memory the stream reads outlives it.
    Stream stream(mmioOpenMemory(bytes));
    if (!stream)
        return "out of memory reading '" + path + "'";
    MMCKINFO form{};
    form.fccType = kStateFormType;
    // A data offset of 8 means the RIFF header starts at byte 0 of the file: four bytes of id and
    // four of size.
    if (mmioDescend(stream.get(), &form, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR ||
        form.dwDataOffset != 8)
        return notState;
    // A form whose stated size runs past the end is truncated: a 100-byte file claiming 200 bytes
    // gives 8 + 200 > 100.
    if (std::size_t(form.dwDataOffset) + form.cksize > bytes.size())
        return "state file '" + path + "' is truncated";

    MMCKINFO plugin{};
    plugin.ckid = kStatePluginChunk;
    if (mmioDescend(stream.get(), &plugin, &form, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        return notState + " (no plug-in name)";
    const std::string savedBy = ReadPluginName(stream.get(), plugin);
    // The name must match the loaded library's file name, so one plug-in's state never reaches
    // another.
    if (savedBy != instance.Library().FileName())
        return "state file '" + path + "' belongs to " + savedBy + ", not to " +
               instance.Library().FileName();

    // The state may come before or after the name: search the whole form again.
    mmioSeek(stream.get(), LONG(form.dwDataOffset + 4), SEEK_SET);
    // The seek above goes to byte dwDataOffset + 4 = 12, past the form type, where the first
    // subchunk starts.
    MMCKINFO state{};
    state.ckid = kStateDataChunk;
    if (mmioDescend(stream.get(), &state, &form, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        return notState + " (no state)";
    // The plug-in reads from the start of the state chunk's data; an answer of 0 counts as a
    // rejection.
    if (instance.LoadState(stream.get()) == 0)
        return instance.Library().FileName() + " rejected the state in '" + path + "'";
    return std::nullopt;
}

// The whole file is built in memory: the RIFF form, a name chunk, then a state chunk left open for
// the plug-in to write into.
std::optional<std::string> SaveStateFile(const std::string& path, PluginInstance& instance) {
    Stream stream(mmioOpenMemory());
    if (!stream)
        return "out of memory saving the state";
    MMCKINFO form{};
    form.fccType = kStateFormType;
    MMCKINFO plugin{};
    plugin.ckid = kStatePluginChunk;
    MMCKINFO state{};
    state.ckid = kStateDataChunk;
    const std::string name = instance.Library().FileName();
    const bool framed =
        mmioCreateChunk(stream.get(), &form, MMIO_CREATERIFF) == MMSYSERR_NOERROR &&
        mmioCreateChunk(stream.get(), &plugin, 0) == MMSYSERR_NOERROR &&
        mmioWrite(stream.get(), name.c_str(), LONG(name.size() + 1)) == LONG(name.size() + 1) &&
        mmioAscend(stream.get(), &plugin, 0) == MMSYSERR_NOERROR &&
        mmioCreateChunk(stream.get(), &state, 0) == MMSYSERR_NOERROR;
    if (!framed)
        return "out of memory saving the state";
    // The plug-in writes its state into the open state chunk; an answer of 0 means it failed.
    if (instance.SaveState(stream.get()) == 0)
        return instance.Library().FileName() + " could not save its state";
    // The state chunk is closed before the form, so each ascent writes the size of its own chunk,
    // inner one first.
    if (mmioAscend(stream.get(), &state, 0) != MMSYSERR_NOERROR ||
        mmioAscend(stream.get(), &form, 0) != MMSYSERR_NOERROR)
        return "out of memory saving the state";
    // Only once the whole stream is complete are its bytes written to disk.
    return WriteWholeFile(path, mmioMemoryBytes(stream.get()));
}
