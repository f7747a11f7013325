// Audio compression manager metrics: only the one answer the engine asks for when it sizes its format block.
#pragma once

#include "platform/mmio.h"

struct AcmObject;
using HACMOBJ = AcmObject*;

inline constexpr UINT ACM_METRIC_MAX_SIZE_FORMAT = 50;

// ACM_METRIC_MAX_SIZE_FORMAT with no object: writes the DWORD 50 to *value, the largest format block of the
// codecs a system of the era carried (an ADPCM WAVEFORMATEX: 18 bytes and 32 extra), so any WAVEFORMATEX
// fits. Answers 0; MMSYSERR_INVALHANDLE for an object, MMSYSERR_INVALPARAM for a NULL value,
// MMSYSERR_NOTSUPPORTED for any other metric.
MMRESULT acmMetrics(HACMOBJ object, UINT metric, LPVOID value);
