// The RIFF form QUAV of setup files and instance states: its chunk ids and sizes, the volume units of setup
// files, the chunk helpers with their message boxes, and the form walk the two readers share. Called by the
// setup loaders and writers on the editor's or the host's thread.
#pragma once

#include <cstdint>

#include "platform/mmio.h"
#include "platform/types.h"

class DivoDavuza;

inline constexpr FOURCC kFormQuav = mmioFOURCC('Q', 'U', 'A', 'V');
inline constexpr FOURCC kChunkProject = mmioFOURCC('P', 'R', 'O', 'J');
inline constexpr FOURCC kListSetup = mmioFOURCC('S', 'T', 'U', 'P');
inline constexpr FOURCC kListSetupBank = mmioFOURCC('S', 'T', 'P', 'S');
inline constexpr FOURCC kChunkSplit = mmioFOURCC('S', 'P', 'L', 'T');
inline constexpr FOURCC kChunkWaveInfo = mmioFOURCC('W', 'A', 'V', 'I');
inline constexpr FOURCC kChunkTrack = mmioFOURCC('T', 'R', 'C', 'K');
inline constexpr FOURCC kChunkEvents = mmioFOURCC('M', 'B', 'U', 'F');
inline constexpr FOURCC kChunkSetupInfo = mmioFOURCC('S', 'T', 'N', 'F');
inline constexpr DWORD kProjectChunkSize = 4; // a word readers ignore; written as 0

// Setup files keep the volume of a split with a wave in units of -3000 (silent) to 0 (unity); instance states
// keep the split's own 0..32768. A muted split is stored as -3000, so that it comes back muted.
inline constexpr std::int32_t kSetupFileVolumeRange = 3000;
inline std::int32_t ToSetupFileVolume(std::int32_t volume) {
    const std::int64_t v = volume < 0 ? 0 : (volume > 32768 ? 32768 : volume);
    return static_cast<std::int32_t>((v - 32768) * kSetupFileVolumeRange / 32768);
}
// The split volume for a stored value; not yet limited to 0..32768 (any 32-bit value converts without
// overflow).
inline std::int64_t FromSetupFileVolume(std::int32_t stored) {
    return std::int64_t{stored} * 32768 / kSetupFileVolumeRange + 32768;
}

// MessageBoxA with the text, caption "error", no owner, MB_OK.
void ShowMmioMessage(const char* text);
// Shows the text for a multimedia-I/O error code; answers 0.
int ShowMmioError(MMRESULT code);
// mmioAscend; a failure shows "Ascend". Answers 0, or the code of the failed ascend (a writer must not go on
// as if the chunk's size had been written).
MMRESULT AscendChunk(HMMIO stream, MMCKINFO* chunk);
// mmioWrite; fewer bytes written than asked shows "Schreibfehler". Answers the bytes written (-1: none).
LONG WriteChunkData(HMMIO stream, const void* bytes, LONG count);

// Checks, before anything is changed, that a QUAV form starts at the stream's position (or after other
// chunks there) and that every chunk the readers look into lies within its parent and within the data: the
// readers then meet no short read. The position is back where it was. 0 or the MMIOERR_ code.
MMRESULT CheckProjectForm(HMMIO stream);
// What a reader takes from the form: an instance state sets the splits of a LIST STUP directly in the form
// to their defaults first and takes the pattern (MBUF); a setup file (a drum kit) does neither, whatever the
// file holds.
enum class FormReading { InstanceState, SetupFile };
// Reads the setup lists of the form at the stream's position over the engine's setup: a LIST STUP directly
// in the form, or each LIST STUP of a LIST STPS (always set to their defaults first). 0 or the code of a
// failed descend into the form.
MMRESULT ReadProjectForm(DivoDavuza& engine, HMMIO stream, FormReading reading);
// After a form was read: every split's number, back pointer, held list, file-name offset and mixer track are
// made right again, and its volume, pan and tune pass through the engine's setters and their limits.
void RepairSplitsAfterRead(DivoDavuza& engine);
