// The contract between the music host and a plug-in: the one export, the per-instance HostRecord, the host
// callback with its parameter block, and the operation and callback codes. Shared by both plug-ins and the
// host.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"
#include "platform/waveformat.h"

// Operation codes: the first argument of TonalithSynthesizer.
inline constexpr LONG SYNOP_OPEN_INSTANCE = 1;
inline constexpr LONG SYNOP_CLOSE_INSTANCE = 2;
inline constexpr LONG SYNOP_SHOW_EDITOR = 3;
inline constexpr LONG SYNOP_HIDE_EDITOR = 4;
inline constexpr LONG SYNOP_LOAD_STATE = 5;
inline constexpr LONG SYNOP_SAVE_STATE = 6;
inline constexpr LONG SYNOP_RENDER = 7;
inline constexpr LONG SYNOP_START = 8;
inline constexpr LONG SYNOP_DROP_FILE = 9;
inline constexpr LONG SYNOP_STOP = 10;
inline constexpr LONG SYNOP_DRAW_PREVIEW = 11;
inline constexpr LONG SYNOP_QUERY = 12;

// Callback codes: the first argument of the HostCallback.
inline constexpr int SYNCB_START = 2;      // the user asked the instrument to play
inline constexpr int SYNCB_STOP = 3;       // the user stopped a running transport
inline constexpr int SYNCB_GOT_FOCUS = 6;  // the editor got the keyboard focus
inline constexpr int SYNCB_LOST_FOCUS = 7; // the editor lost the keyboard focus
inline constexpr int SYNCB_CHANGED = 8;    // content changed, or the editor was switched off

struct HostRecord;

// Built on the plug-in's stack for one callback and valid only during it.
struct HostCallbackParams {
    DWORD reserved; // 0
    DWORD dwHostId; // the instance's dwHostId
    HostRecord* record;
};

// Called by a plug-in on the thread of the action that causes it, never while it holds its engine lock.
using HostCallback = void (*)(int code, HostCallbackParams* params);

// Where a pattern preview goes in hdcPreview and which song range it shows.
struct PreviewArea {
    LONG x;
    LONG y;
    LONG width; // nothing is drawn when 0 (drum machine) or below 32 (bassline)
    LONG height;
    LONG reserved16[2];
    LONG startSample; // song position shown at the left edge
    LONG endSample;   // song position shown at the right edge
    LONG reserved32[6];
};
static_assert(sizeof(PreviewArea) == 56);

// One per instance, owned by the host and kept at one address from open to close. The field order is the
// documented one; on a 64-bit build the pointer and handle fields widen and the offsets move with them.
// Render requests: wfFormat describes the host's buffer of one channel (PCM, 1 channel, 16 bits, the host's
// rate), nPosition counts frames and nSamples counts the samples of the requested channel.
struct HostRecord {
    DWORD reserved0;
    LONG nInfo;                // out: 100 from the drum machine at a successful open
    HWND hwndHost;             // in: parent or owner of the editor window
    DWORD dwHostId;            // in: the host's identifier of the instance
    HostCallback lpfnCallback; // in: the host's notification function
    BYTE reserved20[520];
    PCMWAVEFORMAT wfFormat; // in: the format of the host's buffer
    float fTempo;           // in: song tempo in beats per minute
    SHORT* lpBuffer;        // in: output buffer of a render request
    LONG nSamples;          // in: 16-bit samples to write into lpBuffer
    LONG nPosition;         // in: song position of the first requested sample, in frames
    HMMIO hmmioState;       // in: the stream of the instance state, opened and positioned by the host
    DWORD reserved576;
    LONG cbInstance;  // out: size of the instance block (bassline)
    void* lpInstance; // in/out: the plug-in's instance block; non-NULL at open names the one to copy
    DWORD reserved588;
    HWND hwndEditor;      // out: the plug-in's editor window
    char szDropFile[260]; // in: zero-terminated path of a file dropped on the editor
    LONG xDrop;           // in: drop point, editor client coordinates
    LONG yDrop;
    LONG nChannel; // in: 0 left, any other value right
    DWORD reserved868;
    HDC hdcPreview;      // in: device context of a preview drawing
    PreviewArea preview; // in: where the preview goes and which song range it shows
};

#if UINTPTR_MAX == 0xFFFFFFFF
static_assert(offsetof(HostRecord, nInfo) == 4);
static_assert(offsetof(HostRecord, hwndHost) == 8);
static_assert(offsetof(HostRecord, dwHostId) == 12);
static_assert(offsetof(HostRecord, lpfnCallback) == 16);
static_assert(offsetof(HostRecord, wfFormat) == 540);
static_assert(offsetof(HostRecord, fTempo) == 556);
static_assert(offsetof(HostRecord, lpBuffer) == 560);
static_assert(offsetof(HostRecord, nSamples) == 564);
static_assert(offsetof(HostRecord, nPosition) == 568);
static_assert(offsetof(HostRecord, hmmioState) == 572);
static_assert(offsetof(HostRecord, cbInstance) == 580);
static_assert(offsetof(HostRecord, lpInstance) == 584);
static_assert(offsetof(HostRecord, hwndEditor) == 592);
static_assert(offsetof(HostRecord, szDropFile) == 596);
static_assert(offsetof(HostRecord, xDrop) == 856);
static_assert(offsetof(HostRecord, yDrop) == 860);
static_assert(offsetof(HostRecord, nChannel) == 864);
static_assert(offsetof(HostRecord, hdcPreview) == 872);
static_assert(offsetof(HostRecord, preview) == 876);
static_assert(sizeof(HostRecord) == 932);
static_assert(sizeof(HostCallbackParams) == 12);
#elif UINTPTR_MAX == 0xFFFFFFFFFFFFFFFF
// The 64-bit layout: the same order, pointers widened to 8 bytes with natural alignment.
static_assert(offsetof(HostRecord, hwndHost) == 8);
static_assert(offsetof(HostRecord, lpfnCallback) == 24);
static_assert(offsetof(HostRecord, wfFormat) == 552);
static_assert(offsetof(HostRecord, fTempo) == 568);
static_assert(offsetof(HostRecord, lpBuffer) == 576);
static_assert(offsetof(HostRecord, nPosition) == 588);
static_assert(offsetof(HostRecord, lpInstance) == 608);
static_assert(offsetof(HostRecord, szDropFile) == 632);
static_assert(offsetof(HostRecord, nChannel) == 900);
static_assert(offsetof(HostRecord, preview) == 920);
static_assert(sizeof(HostRecord) == 976);
static_assert(sizeof(HostCallbackParams) == 16);
#endif

// The one export of each plug-in: an operation code and the instance's record. Only the low 16 bits of the
// answer carry meaning. Declared with default visibility so that the plug-in that defines it exports it.
using TonalithSynthesizerProc = LONG (*)(LONG operation, HostRecord* record);
extern "C" __attribute__((visibility("default"))) LONG TonalithSynthesizer(LONG operation,
                                                                           HostRecord* record);
