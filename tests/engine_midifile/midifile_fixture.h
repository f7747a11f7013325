// Shared pieces of the Standard MIDI File tests: a scratch folder, opening an image written there, reading a
// track whole, and readable comparisons of event records.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "DivoDavuza/MidiFile.h"
#include "engine_midifile/midifile_cases.h"
#include "engine_wave/fixture_files.h"

inline bool operator==(const MidiEventRecord& a, const MidiEventRecord& b) {
    return a.delta == b.delta && a.status == b.status && a.data1 == b.data1 && a.data2 == b.data2 &&
           a.data3 == b.data3;
}

inline void PrintTo(const MidiEventRecord& r, std::ostream* out) {
    *out << "{delta " << r.delta << std::hex << ", status 0x" << int(r.status) << ", 0x" << int(r.data1)
         << ", 0x" << int(r.data2) << ", 0x" << int(r.data3) << std::dec << "}";
}

class MidiFileTest : public ::testing::Test {
  protected:
    void TearDown() override { CloseMidiFile(&handle_); }

    // Writes the image and opens it for reading; answers what OpenMidiFile answered.
    int OpenImage(const smf_test::Bytes& image, int* format = nullptr) {
        CloseMidiFile(&handle_);
        int ignored = 0;
        return OpenMidiFile(&handle_, WriteFixture(folder_, "in.mid", image).c_str(),
                            format ? format : &ignored, 'r');
    }

    // Every event left in a track, read in batches of `batch`.
    smf_test::Records ReadTrack(int track, DWORD batch = 64) {
        smf_test::Records all;
        smf_test::Records piece(batch);
        for (DWORD got; (got = ReadMidiEvents(handle_, track, piece.data(), batch)) > 0;)
            all.insert(all.end(), piece.begin(), piece.begin() + got);
        return all;
    }

    TempFolder folder_;
    MidiFileHandle* handle_ = nullptr;
};
