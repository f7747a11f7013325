// The metronome: the two click sounds kept in the voice mixer's click records, and mixing them into a
// rendered block while recording. Clicks are loaded when the engine is opened; MixMetronome runs on the
// render path under the engine lock.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/RenderService.h"
#include "DivoDavuza/VoiceMixer.h"
#include "protocol/HostProtocol.h"

namespace {

int LoadClick(VoiceMixer* mixer, VoiceInfo VoiceMixer::*click, const BYTE* bytes, DWORD size) {
    if (!mixer)
        return 1;
    VoiceInfo& voice = mixer->*click;
    mixer->FreeVoiceBuffer(&voice); // loading again must not leak the first click
    if (mixer->InitVoice(&voice, size, kClickVoiceIndex) && voice.vi_Buffer) {
        std::memset(voice.vi_Buffer, 0, size);
        std::memcpy(voice.vi_Buffer, bytes, size);
        voice.vi_WaveDataSize = size;
    } // else the click stays empty, so silent
    return 1;
}

SHORT ClickValue(const VoiceInfo& click, DWORD byteOffset) {
    SHORT value;
    std::memcpy(&value, click.vi_Buffer + byteOffset, sizeof value);
    return value;
}

SHORT AddSaturated(SHORT sample, int addend) {
    return SHORT(std::clamp(sample + addend, -32768, 32767));
}

} // namespace

int DivoDavuza::LoadAccentClick(const BYTE* bytes, DWORD size) {
    return LoadClick(mixer.get(), &VoiceMixer::accentClick, bytes, size);
}

int DivoDavuza::LoadBeatClick(const BYTE* bytes, DWORD size) {
    return LoadClick(mixer.get(), &VoiceMixer::beatClick, bytes, size);
}

void DivoDavuza::FreeClickSounds() {
    if (!mixer)
        return;
    for (VoiceInfo* click : {&mixer->accentClick, &mixer->beatClick}) {
        mixer->FreeVoiceBuffer(click);
        click->vi_WaveDataSize = 0;
    }
}

// Clicks are counted from song position 0: the accent on the first of every four beats, the beat click on the
// others, each at half level, one click value to each 16-bit value of the interleaved block, cut at the beat.
void DivoDavuza::MixMetronome(HostRecord* record) {
    if (!mixer || !renderBuffer || record->nSamples <= 0 ||
        (long long)record->nSamples * kMixFrameBytes > bufferCapacity)
        return;
    // Bytes of one beat of the stereo 16-bit mix at the host's rate. A beat too short to hold a frame or too
    // long to count a bar of in 32 bits (absurd tempos or rates) gets no clicks.
    const double beat = std::trunc(GetHostTiming(*this, *record).TicksToBytes(setup->sequencer.ticksPerBeat));
    if (!(beat >= kMixFrameBytes && beat * 4 <= double(0xFFFFFFFFu)))
        return;
    const DWORD beatBytes = DWORD(beat) & ~3u;
    const DWORD barBytes = 4 * beatBytes;

    const DWORD positionBytes = DWORD(record->nPosition) * kMixFrameBytes;
    DWORD inBar = (positionBytes % barBytes) & ~3u;
    VoiceInfo* click = inBar < beatBytes ? &mixer->accentClick : &mixer->beatClick;
    DWORD read = (positionBytes % beatBytes) & ~3u;

    SHORT* block = reinterpret_cast<SHORT*>(renderBuffer);
    const DWORD values = 2 * DWORD(record->nSamples);
    for (DWORD i = 0; i < values; ++i) {
        if (click->vi_Buffer && read + sizeof(SHORT) <= click->vi_WaveDataSize)
            block[i] = AddSaturated(block[i], ClickValue(*click, read) >> 1);
        read += sizeof(SHORT);
        if (read == beatBytes) {
            inBar += beatBytes;
            if (inBar >= barBytes)
                inBar -= barBytes;
            click->vi_WaveReadPosition = 0;
            click = inBar < beatBytes ? &mixer->accentClick : &mixer->beatClick;
            read = 0;
        }
    }
    click->vi_WaveReadPosition = read;
}
