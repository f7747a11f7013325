// acmMetrics: the one metric the engine asks for, a fixed bound on the size of a wave format block.
#include "platform/acm.h"

namespace {
// An ADPCM format block (WAVEFORMATEX of 18 bytes with 32 extra) is the largest any stock codec needed.
constexpr DWORD kLargestFormatBlock = 50;
} // namespace

MMRESULT acmMetrics(HACMOBJ object, UINT metric, LPVOID value) {
    if (object)
        return MMSYSERR_INVALHANDLE;
    if (metric != ACM_METRIC_MAX_SIZE_FORMAT)
        return MMSYSERR_NOTSUPPORTED;
    if (!value)
        return MMSYSERR_INVALPARAM;
    *static_cast<DWORD*>(value) = kLargestFormatBlock;
    return MMSYSERR_NOERROR;
}
