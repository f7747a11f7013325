// The WAVE file writer of the render command. Host thread.
#include "host/WaveFileWriter.h"

#include <bit>

namespace {

// Appends the low 16 bits least significant byte first, as RIFF fields are little-endian. For
// example, 0x1234 is written as 34 12. Any higher bits of the argument are dropped.
void PutU16(std::vector<unsigned char>& out, std::uint32_t value) {
    out.push_back((unsigned char)(value & 0xFF));
    out.push_back((unsigned char)((value >> 8) & 0xFF));
}

// Writes the low half first, so 44100 (0x0000AC44) becomes 44 AC 00 00.
void PutU32(std::vector<unsigned char>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Copies the four characters of the literal and leaves out its terminating zero.
void PutTag(std::vector<unsigned char>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

// Builds the 44 bytes in file order. For example, stereo at 48000 Hz gives a block align of 4, a
// byte rate of 192000, and a RIFF size of 36 + dataBytes.
std::vector<unsigned char> EncodeWaveHeader(int channels, std::uint32_t sampleRate, std::uint32_t dataBytes) {
    std::vector<unsigned char> out;
    out.reserve(kWaveHeaderBytes);
    const std::uint32_t blockAlign = std::uint32_t(channels) * 2;
    PutTag(out, "RIFF");
    // The RIFF size counts everything after its own 8-byte tag and size field: the 36 remaining
    // header bytes plus the data.
    PutU32(out, std::uint32_t(kWaveHeaderBytes - 8) + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    // 16 is the byte count of the PCM format fields that follow, from the format code through the
    // bits per sample.
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, std::uint32_t(channels));
    PutU32(out, sampleRate);
    PutU32(out, sampleRate * blockAlign);
    PutU16(out, blockAlign);
    // Bits per sample. The block align above assumes the same 2 bytes per sample.
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    return out;
}

// A file still open here was never finished, because Finish and Failure both null file_. So the
// partial file is closed and deleted.
WaveFileWriter::~WaveFileWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
        std::remove(path_.c_str());
    }
}

// The shared error path. It nulls file_ after closing, so the destructor neither closes the stream
// again nor removes the file a second time.
std::optional<std::string> WaveFileWriter::Failure() {
    std::fclose(file_);
    file_ = nullptr;
    std::remove(path_.c_str());
    return "cannot write '" + path_ + "'";
}

// The header first carries a data size of 0 as a placeholder. Finish rewrites it from the channels
// and rate kept here.
std::optional<std::string> WaveFileWriter::Open(const std::string& path, int channels,
                                                std::uint32_t sampleRate) {
    path_ = path;
    channels_ = channels;
    sampleRate_ = sampleRate;
    dataBytes_ = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr)
        return "cannot create '" + path + "'";
    // A few large writes rather than many small ones (given no buffer, stdio keeps to one page).
    stream_.resize(std::size_t(1) << 18);
    // setvbuf must precede any I/O on the stream. stream_ stays alive until the stream is closed,
    // because stdio writes through it.
    std::setvbuf(file_, stream_.data(), _IOFBF, stream_.size());
    const auto header = EncodeWaveHeader(channels, sampleRate, 0);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size())
        return Failure();
    return std::nullopt;
}

// A block of 1024 interleaved samples is 2048 bytes. The limit is checked before anything is
// written, so a refused block leaves the file and dataBytes_ as they were.
std::optional<std::string> WaveFileWriter::Write(std::span<const std::int16_t> samples) {
    const std::size_t bytes = samples.size() * 2;
    if (dataBytes_ + bytes > kMaxWaveDataBytes)
        return "'" + path_ + "' would exceed the size a WAVE file can hold";
    const void* data = samples.data();
    if constexpr (std::endian::native != std::endian::little) {
        bytes_.resize(bytes);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The cast keeps the two's-complement bits, so -2 becomes 0xFFFE and is written FE FF.
            const auto value = std::uint16_t(samples[i]);
            bytes_[2 * i] = (unsigned char)(value & 0xFF);
            bytes_[2 * i + 1] = (unsigned char)(value >> 8);
        }
        data = bytes_.data();
    }
    if (std::fwrite(data, 1, bytes, file_) != bytes)
        return Failure();
    // The count grows only after a complete write, so the patched header matches what is on disk.
    dataBytes_ += bytes;
    return std::nullopt;
}

// dataBytes_ fits the 32-bit cast because Write holds it to kMaxWaveDataBytes. This needs a
// successful Open.
std::optional<std::string> WaveFileWriter::Finish() {
    const auto header = EncodeWaveHeader(channels_, sampleRate_, std::uint32_t(dataBytes_));
    if (std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), file_) != header.size())
        return Failure();
    // fclose flushes the buffered tail, so a full disk may show only here. The stream is gone
    // either way, so file_ is nulled before the file is removed.
    if (std::fclose(file_) != 0) {
        file_ = nullptr;
        std::remove(path_.c_str());
        return "cannot write '" + path_ + "'";
    }
    file_ = nullptr;
    return std::nullopt;
}
