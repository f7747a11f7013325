// libFuzzer target: any bytes as a WAVE file, through the engine's wave reader as the setup loaders use it
// (the PCM check, then a load that asks for the file's loop). Every byte handed out is read, and what the
// mixer relies on is checked: whole frames, two spare frames, the loop inside the data and repeated after it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "DivoDavuza/Split.h"
#include "DivoDavuza/VoiceReader.h"
#include "DivoDavuza/WaveReader.h"
#include "platform/memory.h"
#include "platform/msgbox.h"

namespace {

std::string g_path;

void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}

void CheckLoadedWave(DWORD size, const WAVEFORMATEX* format, const BYTE* data, DWORD loopStart, DWORD flags) {
    Require(size % kWaveFrameBytes == 0);
    Require(GlobalSize(GlobalHandle(data)) >= std::size_t(size) + kWaveSpareBytes);
    Require(format->nChannels == 2 && format->nSamplesPerSec == 44100);
    const BYTE* extra = reinterpret_cast<const BYTE*>(format) + sizeof(WAVEFORMATEX);
    volatile unsigned sum = 0;
    for (WORD i = 0; i < format->cbSize; ++i)
        sum = sum + extra[i];
    for (DWORD i = 0; i < size; ++i)
        sum = sum + data[i];
    const BYTE zeros[kWaveSpareBytes] = {};
    if (flags & WAVE_FLAG_LOOP) {
        Require(loopStart % kWaveFrameBytes == 0 && loopStart + kWaveFrameBytes <= size);
        Require(std::memcmp(data + size, data + loopStart, kWaveFrameBytes) == 0);
        Require(std::memcmp(data + size + kWaveFrameBytes, zeros, kWaveFrameBytes) == 0);
    } else {
        Require(loopStart == 0 && std::memcmp(data + size, zeros, kWaveSpareBytes) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) { return IDOK; });
    const std::filesystem::path folder =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    g_path = (folder / ("tonalith-fuzz-wave-" + std::to_string(getpid()) + ".wav")).string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t count) {
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(bytes, 1, count, file);
    std::fclose(file);

    IsPcmWaveFile(g_path.c_str());
    DWORD size = 0;
    DWORD loopStart = 0;
    DWORD flags = WAVE_FLAG_FILE_LOOP | WAVE_FLAG_LOOP;
    WAVEFORMATEX* format = nullptr;
    BYTE* data = nullptr;
    if (LoadWaveWithLoop(g_path.c_str(), &size, &format, &data, &loopStart, &flags, WAVE_LOAD_STEREO_44100) ==
        WAVE_ERR_NONE) {
        CheckLoadedWave(size, format, data, loopStart, flags);
        FreeWaveBlock(format);
        FreeWaveBlock(data);
    } else {
        Require(format == nullptr && data == nullptr);
    }
    std::remove(g_path.c_str());
    return 0;
}
