// libFuzzer target: any bytes as a Standard MIDI File. Every track is read to its end (which must come within
// the file's size in events), read again in turn with the other tracks (the same events must come), searched
// for meta events, and its messages are written through the writer and read back unchanged.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DivoDavuza/MidiFile.h"

namespace {

using Records = std::vector<MidiEventRecord>;

constexpr int kTracksChecked = 8;
constexpr DWORD kMaxDelta = 0x0FFFFFFF; // the largest delta time a file can carry

std::string g_input;
std::string g_output;

void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}

bool Same(const MidiEventRecord& a, const MidiEventRecord& b) {
    return a.delta == b.delta && a.status == b.status && a.data1 == b.data1 && a.data2 == b.data2 &&
           a.data3 == b.data3;
}

bool Same(const Records& a, const Records& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) { return Same(x, y); });
}

// Every event of a track; a track must end within as many events as the file has bytes.
Records ReadWhole(MidiFileHandle* handle, int track, std::size_t fileSize) {
    Records all;
    MidiEventRecord piece[64];
    for (DWORD got; (got = ReadMidiEvents(handle, track, piece, 64)) > 0;) {
        all.insert(all.end(), piece, piece + got);
        Require(all.size() <= fileSize);
    }
    return all;
}

// The tracks read in turn, a few events at a time, must give what each gave read alone.
void CheckInterleaved(MidiFileHandle* handle, const std::vector<Records>& whole) {
    RewindMidiFile(handle);
    std::vector<Records> turns(whole.size());
    for (bool more = true; more;) {
        more = false;
        for (std::size_t t = 0; t < whole.size(); ++t) {
            MidiEventRecord piece[3];
            const DWORD want = DWORD(1 + (t + turns[t].size()) % 3);
            const DWORD got = ReadMidiEvents(handle, int(t), piece, want);
            turns[t].insert(turns[t].end(), piece, piece + got);
            more = more || got > 0;
            Require(turns[t].size() <= whole[t].size());
        }
    }
    for (std::size_t t = 0; t < whole.size(); ++t)
        Require(Same(turns[t], whole[t]));
}

void CheckMetaSearch(MidiFileHandle* handle, int tracks, std::size_t fileSize) {
    for (int type : {0x01, 0x03, 0x51, 0x58, 0x7F}) {
        for (int t = 0; t < tracks; ++t) {
            std::size_t found = 0;
            const BYTE* data = nullptr;
            DWORD length = 0;
            while (GetMidiMetaEvent(handle, t, type, &data, &length) >= 0) {
                Require(++found <= fileSize && length <= fileSize); // times are 32-bit sums and may wrap
                Require((data == nullptr) == (length == 0));
                volatile unsigned sum = 0;
                for (DWORD i = 0; i < length; ++i)
                    sum = sum + data[i];
            }
        }
    }
}

// The records a file can hold as they stand: tempo records and MIDI messages whose data bytes are data bytes.
// The delta times of the others go to the next record kept, as the writer does it.
Records Writable(const Records& records) {
    Records kept;
    DWORD carried = 0;
    for (const MidiEventRecord& r : records) {
        const DWORD delta = std::min(r.delta, kMaxDelta);
        const bool message = r.status >= 0x80 && r.status < 0xF0 && r.data1 < 0x80 && r.data2 < 0x80;
        if (r.status == 0 || message) {
            MidiEventRecord copy = r;
            copy.delta = std::min(carried + delta, kMaxDelta);
            kept.push_back(copy);
            carried = 0;
        } else {
            carried = std::min(carried + delta, kMaxDelta);
        }
    }
    return kept;
}

void CheckRoundTrip(const std::vector<Records>& whole, int division) {
    MidiFileHandle* out = nullptr;
    int format = 0;
    Require(OpenMidiFile(&out, g_output.c_str(), &format, 'w') == 0);
    SetMidiDivision(out, division);
    std::vector<Records> written;
    for (std::size_t t = 0; t < whole.size(); ++t) {
        written.push_back(Writable(whole[t]));
        WriteMidiEvents(out, int(t), written[t].data(), DWORD(written[t].size()));
    }
    CloseMidiFile(&out);

    MidiFileHandle* in = nullptr;
    Require(OpenMidiFile(&in, g_output.c_str(), &format, 'r') == int(written.size()));
    Require(GetMidiDivision(in) == division);
    for (std::size_t t = 0; t < written.size(); ++t)
        Require(Same(ReadWhole(in, int(t), SIZE_MAX), written[t]));
    CloseMidiFile(&in);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path folder =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    const std::string stem = "tonalith-fuzz-midifile-" + std::to_string(getpid());
    g_input = (folder / (stem + "-in.mid")).string();
    g_output = (folder / (stem + "-out.mid")).string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t count) {
    std::FILE* file = std::fopen(g_input.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(bytes, 1, count, file);
    std::fclose(file);

    MidiFileHandle* handle = nullptr;
    int format = 0;
    const int tracks = OpenMidiFile(&handle, g_input.c_str(), &format, 'r');
    if (tracks < 0) {
        Require(handle == nullptr);
        return 0;
    }
    const int division = GetMidiDivision(handle);
    Require(division > 0 && format != 2);

    std::vector<Records> whole;
    for (int t = 0; t < tracks; ++t) {
        Records events = ReadWhole(handle, t, count);
        if (t < kTracksChecked)
            whole.push_back(std::move(events));
    }
    CheckInterleaved(handle, whole);
    CheckMetaSearch(handle, std::min(tracks, kTracksChecked), count);
    CloseMidiFile(&handle);
    Require(handle == nullptr);

    CheckRoundTrip(whole, division);
    std::remove(g_input.c_str());
    std::remove(g_output.c_str());
    return 0;
}
