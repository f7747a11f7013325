// The engine's message boxes for the wave reader's error codes.
#include "DivoDavuza/WaveReader.h"
#include "platform/msgbox.h"

namespace {

// Answers a string literal, so the pointer stays valid after the call.
const char* WaveErrorText(DWORD code) {
    // Platform MMIOERR codes and the reader's own codes with the same meaning share one text; any
    // other code, WAVE_ERR_CORRUPT among them, gets the default text.
    switch (code) {
    case MMIOERR_FILENOTFOUND:
        return "File not found!";
    case MMIOERR_OUTOFMEMORY:
    case WAVE_ERR_NOMEMORY:
        return "Not enough memory!";
    case MMIOERR_CANNOTOPEN:
    case WAVE_ERR_CANNOTOPEN:
        return "File cannot open!";
    case MMIOERR_CANNOTCLOSE:
        return "File cannot close!";
    case MMIOERR_CANNOTREAD:
    case WAVE_ERR_CANNOTREAD:
        return "File cannot read!";
    case MMIOERR_CANNOTWRITE:
        return "Buffer memory cannot saved.";
    case MMIOERR_CANNOTSEEK:
        return "File cannot seek!";
    case MMIOERR_CANNOTEXPAND:
        return "File cannot expand!";
    case MMIOERR_CHUNKNOTFOUND:
    case WAVE_ERR_NOTWAVE:
        return "Reaching end-of-file, before getting Chunk.";
    case MMIOERR_UNBUFFERED:
        return "Unbuffered!";
    case MMIOERR_PATHNOTFOUND:
        return "Directory doesn't exist!";
    case MMIOERR_ACCESSDENIED:
        return "File is protected and cannot open!";
    case MMIOERR_SHARINGVIOLATION:
        return "File used by another application and is not available!";
    case MMIOERR_NETWORKERROR:
        return "Network doesn't response to open-command for the Remote-File!";
    case MMIOERR_TOOMANYOPENFILES:
        return "Too many files opened. Close all applications not needed!";
    case MMIOERR_INVALIDFILE:
        return "File is corrupted!";
    default:
        return "Unknown wavefile-open error!";
    }
}

} // namespace

int ShowWaveFileError(DWORD code) {
    // The box has no owner window; with MB_OK it answers IDOK, or 0 when MessageBoxA fails.
    return MessageBoxA(nullptr, WaveErrorText(code), "DivoDavuza", MB_OK);
}
