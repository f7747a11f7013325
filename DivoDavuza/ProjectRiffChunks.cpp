// The chunk helpers of the setup readers and writers and their message boxes (caption "error").
#include "DivoDavuza/ProjectRiff.h"
#include "platform/msgbox.h"

void ShowMmioMessage(const char* text) {
    MessageBoxA(nullptr, text, "error", MB_OK);
}

// Picks the text for the code, falling back to the UNKNOWN text for codes the switch does not
// name, and always answers 0, so a caller can write return ShowMmioError(code) to fail with the
// box already shown.
int ShowMmioError(MMRESULT code) {
    const char* text = "MIOERROR:\tUNKNOWN";
    switch (code) {
    case MMIOERR_FILENOTFOUND:
        text = "MIOERROR:\tFILENOTFOUND";
        break;
    case MMIOERR_OUTOFMEMORY:
        text = "MIOERROR:\tOUTOFMEMORY";
        break;
    case MMIOERR_CANNOTOPEN:
        text = "MIOERROR:\tCANNOTOPEN";
        break;
    case MMIOERR_CANNOTCLOSE:
        text = "MIOERROR:\tCANNOTCLOSE";
        break;
    case MMIOERR_CANNOTREAD:
        text = "MIOERROR:\tCANNOTREAD";
        break;
    case MMIOERR_CANNOTWRITE:
        text = "MIOERROR: CANNOTWRITE";
        break;
    case MMIOERR_CANNOTSEEK:
        text = "MIOERROR:\tCANNOTSEEK";
        break;
    case MMIOERR_CANNOTEXPAND:
        text = "MIOERROR:\tCANNOTEXPAND";
        break;
    case MMIOERR_CHUNKNOTFOUND:
        text = "MIOERROR:\tCHUNKNOTFOUND";
        break;
    case MMIOERR_UNBUFFERED:
        text = "MIOERROR:\tUNBUFFERED";
        break;
    default:
        break;
    }
    ShowMmioMessage(text);
    return 0;
}

MMRESULT AscendChunk(HMMIO stream, MMCKINFO* chunk) {
    // With flags 0 the ascend pads the chunk and fixes its size; the code is passed up so the
    // writers stop at a failed chunk.
    const MMRESULT code = mmioAscend(stream, chunk, 0);
    if (code != MMSYSERR_NOERROR)
        ShowMmioMessage("Ascend");
    return code;
}

LONG WriteChunkData(HMMIO stream, const void* bytes, LONG count) {
    const LONG written = mmioWrite(stream, bytes, count);
    // An error answer of -1 is also below count, so a failed write shows the box as a short one
    // does.
    if (written < count)
        ShowMmioMessage("Schreibfehler");
    return written;
}
