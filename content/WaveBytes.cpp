// Encoding WAVE files with mmio chunks in a memory stream, and writing bytes to disk.
#include "content/WaveBytes.h"

#include <fstream>

#include "content/LittleEndian.h"
#include "content/Synthesis.h"
#include "platform/mmio.h"

namespace content {

// Builds the 16-byte fmt payload in order: format tag, channel count, sample rate, bytes per
// second, block size and bits per sample. It then wraps that payload and the sample bytes in RIFF
// chunks.
std::vector<std::uint8_t> EncodeWave(const std::vector<std::int16_t>& samples) {
    const auto rate = std::uint32_t(kSampleRate);
    std::vector<std::uint8_t> format;
    AppendLittleEndian(format, 1, 2); // PCM
    AppendLittleEndian(format, 1, 2); // mono
    AppendLittleEndian(format, rate, 4);
    // Bytes per second for one channel of two-byte samples: 44100 × 2 = 88200. The block size on
    // the next line is likewise 2.
    AppendLittleEndian(format, rate * 2, 4);
    AppendLittleEndian(format, 2, 2);
    AppendLittleEndian(format, 16, 2);
    std::vector<std::uint8_t> data;
    data.reserve(samples.size() * 2);
    // The cast keeps the two's-complement bit pattern, so −1 becomes 0xFFFF and is written as the
    // bytes FF FF.
    for (std::int16_t sample : samples)
        AppendLittleEndian(data, std::uint16_t(sample), 2);

    HMMIO stream = mmioOpenMemory();
    MMCKINFO riff{}, fmt{}, body{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    body.ckid = mmioFOURCC('d', 'a', 't', 'a');
    // The chunks nest: RIFF/WAVE is opened first, fmt and data are created and ascended inside it,
    // and ascending from riff last closes the outer chunk around both.
    mmioCreateChunk(stream, &riff, MMIO_CREATERIFF);
    mmioCreateChunk(stream, &fmt, 0);
    mmioWrite(stream, format.data(), LONG(format.size()));
    mmioAscend(stream, &fmt, 0);
    mmioCreateChunk(stream, &body, 0);
    mmioWrite(stream, data.data(), LONG(data.size()));
    mmioAscend(stream, &body, 0);
    mmioAscend(stream, &riff, 0);
    // The bytes are copied into the result before the stream is closed.
    const auto bytes = mmioMemoryBytes(stream);
    std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
    mmioClose(stream, 0);
    return file;
}

std::optional<std::string> WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // trunc replaces any existing file at the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    // Checked after close, so a failure to open, to write or to flush on closing all produce the
    // error text; nullopt means the file was written.
    if (!out)
        return "cannot write '" + path + "'";
    return std::nullopt;
}

} // namespace content
