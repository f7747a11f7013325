// libFuzzer target: arbitrary bytes as a memory stream, walked the way the RIFF readers walk it (plain
// descends into every LIST, searches by id and by form type, reads of whole chunks, ascends). Must end
// without a read past the data and without hanging.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/mmio.h"

namespace {

void ReadWhole(HMMIO stream, DWORD size) {
    std::array<BYTE, 256> piece{};
    for (DWORD left = size; left > 0;) {
        const LONG want = LONG(left < piece.size() ? left : piece.size());
        if (mmioRead(stream, piece.data(), want) != want)
            return;
        left -= DWORD(want);
    }
}

void WalkChildren(HMMIO stream, const MMCKINFO& parent, int depth) {
    MMCKINFO child{};
    while (mmioDescend(stream, &child, &parent, 0) == MMSYSERR_NOERROR) {
        if (child.ckid == FOURCC_LIST && depth < 16)
            WalkChildren(stream, child, depth + 1);
        else
            ReadWhole(stream, child.cksize);
        if (mmioAscend(stream, &child, 0) != MMSYSERR_NOERROR)
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HMMIO stream = mmioOpenMemory({data, size});
    if (!stream)
        return 0;
    MMCKINFO form{};
    if (mmioDescend(stream, &form, nullptr, 0) == MMSYSERR_NOERROR) {
        WalkChildren(stream, form, 0);
        // A search by id within the form, as the wave reader looks for its 'data' chunk.
        mmioSeek(stream, LONG(form.dwDataOffset + 4), SEEK_SET);
        MMCKINFO wanted{mmioFOURCC('d', 'a', 't', 'a'), 0, 0, 0, 0};
        if (mmioDescend(stream, &wanted, &form, MMIO_FINDCHUNK) == MMSYSERR_NOERROR)
            ReadWhole(stream, wanted.cksize);
    }
    mmioSeek(stream, 0, SEEK_SET);
    MMCKINFO riff{0, 0, mmioFOURCC('Q', 'U', 'A', 'V'), 0, 0};
    if (mmioDescend(stream, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR)
        WalkChildren(stream, riff, 0);
    mmioClose(stream, 0);
    return 0;
}
