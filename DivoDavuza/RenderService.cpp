// The host render service: one interleaved stereo block per song position, kept so that the other channel's
// request is a copy, and the block renderer that cuts the mix at pattern events and the loop end.
// Runs on the host's render thread under the engine lock, which the caller holds.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/PatternTimeline.h"
#include "DivoDavuza/Realtime.h"
#include "DivoDavuza/RenderService.h"
#include "DivoDavuza/VoiceMixer.h"
#include "protocol/HostProtocol.h"

namespace {

inline constexpr DWORD kInitialBufferBytes = 80000;

void FreeRenderBuffers(DivoDavuza& engine) {
    for (BYTE** buffer : {&engine.renderBuffer, &engine.secondBuffer}) {
        if (*buffer)
            MyFreeGlobalPtr(*buffer, int(engine.bufferCapacity), MEMTYPE_RENDER_BUFFER);
        *buffer = nullptr;
    }
}

// Both buffers allocated (zeroed) at the capacity; 1 when both exist.
int AllocRenderBuffers(DivoDavuza& engine) {
    const int bytes = int(engine.bufferCapacity);
    engine.renderBuffer = static_cast<BYTE*>(MyAllocGlobalPtr(bytes, MEMTYPE_RENDER_BUFFER));
    engine.secondBuffer = static_cast<BYTE*>(MyAllocGlobalPtr(bytes, MEMTYPE_RENDER_BUFFER));
    return engine.renderBuffer && engine.secondBuffer ? 1 : 0;
}

} // namespace

HostTiming GetHostTiming(const DivoDavuza& engine, const HostRecord& record) {
    return HostTiming{double(engine.setup->sequencer.ticksPerBeat), engine.setup->info.tempo,
                      double(record.wfFormat.wf.nSamplesPerSec), double(record.wfFormat.wf.nChannels)};
}

bool TakeHostTempo(DivoDavuza& engine, const HostRecord& record) {
    const double tempo = std::trunc(double(record.fTempo));
    if (!std::isfinite(tempo) || tempo < 1.0)
        return false;
    if (engine.loading == 0) // while a file loads, the setup info is the loader's
        engine.setup->info.tempo = tempo;
    return true;
}

bool HostFormatUsable(const PCMWAVEFORMAT& format) {
    return format.wf.nChannels > 0 && format.wf.nSamplesPerSec > 0;
}

void DivoDavuza::ResetRenderCache() {
    blockValid = 0;
    pendingOld = 0;
    cachedSamples = -1;
    cachedPosition = 0;
    pendingPosition = -1;
    repeatCount = 0;
    fallback = 0;
    lastChannel = -1;
}

int DivoDavuza::PrepareRenderBuffers(HostRecord* record) {
    TakeHostTempo(*this, *record);
    // Bytes of a block: 4 per frame. A count that cannot be held in the allocator's size is not served.
    const long long needed = record->nSamples > 0 ? (long long)record->nSamples * kMixFrameBytes : 0;
    if (needed > INT_MAX)
        return 0;
    if (renderBuffer && secondBuffer && bufferCapacity >= needed)
        return 1;
    FreeRenderBuffers(*this);
    bufferCapacity = std::max<DWORD>(bufferCapacity, DWORD(needed));
    return AllocRenderBuffers(*this);
}

int DivoDavuza::InitOutput(HostRecord* record) {
    if (!InitOutputFormat(0, record->wfFormat))
        return 0;
    if (!InitNoteLists())
        return 0;
    FreeRenderBuffers(*this); // a second set-up must not leak the first buffers
    bufferCapacity = kInitialBufferBytes;
    return AllocRenderBuffers(*this);
}

void DivoDavuza::MixBlock(BYTE* buffer, DWORD bytes) {
    if (mixer)
        mixer->MixChunk(buffer, int(bytes));
    else
        std::memset(buffer, 0, bytes);
}

void DivoDavuza::CopyChannel(SHORT* destination, const BYTE* block, int count, int channel) {
    const SHORT* source = reinterpret_cast<const SHORT*>(block) + (channel == 0 ? 0 : 1);
    for (int i = 0; i < count; ++i)
        destination[i] = source[2 * i];
}

int DivoDavuza::RenderForHost(HostRecord* record) {
    if (mixer)
        mixer->sounding = 1;
    const int n = record->nSamples;
    const int channel = record->nChannel;
    const int position = record->nPosition;
    // Nothing is rendered, and the host's buffer stays as it was, for a request that cannot be served.
    const bool servable = TakeHostTempo(*this, *record) && HostFormatUsable(record->wfFormat) &&
                          record->lpBuffer != nullptr && n > 0 && renderBuffer && secondBuffer &&
                          (long long)n * kMixFrameBytes <= bufferCapacity;
    if (servable) {
        const DWORD blockBytes = DWORD(n) * kMixFrameBytes;
        auto renderNewBlock = [&] {
            if (loading)
                std::memset(renderBuffer, 0, blockBytes);
            else
                RenderStereoBlock(renderBuffer, blockBytes, record);
        };

        if (channel == lastChannel)
            ++repeatCount;
        if (repeatCount > 2) {
            // The same channel for the fourth time running: this host does not ask for the other channel.
            fallback = 1;
            pendingOld = 0;
            blockValid = 0;
            repeatCount = 0;
        } else if (blockValid == 1 && channel == 1 && cachedPosition == position) {
            fallback = 0;
            repeatCount = 0;
        } else if (blockValid == 0 && channel == 0 &&
                   ((long long)cachedPosition + cachedSamples == position || position == 0)) {
            fallback = 0;
            repeatCount = 0;
        } else if (fallback == 1 && channel != lastChannel) {
            if (channel == 0) {
                blockValid = 0;
                pendingOld = 0;
            } else {
                blockValid = 1;
                pendingOld = 0;
                cachedPosition = position;
            }
            fallback = 0;
        }
        lastChannel = channel;

        if (blockValid == 0) {
            renderNewBlock();
            cachedPosition = position;
            cachedSamples = n;
            blockValid = 1;
            CopyChannel(record->lpBuffer, renderBuffer, n, channel);
        } else if (cachedPosition != position) {
            std::memcpy(secondBuffer, renderBuffer, size_t(std::max(cachedSamples, 0)) * kMixFrameBytes);
            pendingPosition = position;
            pendingOld = 1;
            renderNewBlock();
            CopyChannel(record->lpBuffer, renderBuffer, n, channel);
        } else if (pendingOld == 1) {
            CopyChannel(record->lpBuffer, secondBuffer, n, channel);
            cachedPosition = pendingPosition;
            pendingOld = 0;
            pendingPosition = -1;
        } else {
            CopyChannel(record->lpBuffer, renderBuffer, n, channel);
            blockValid = 0;
        }
    }
    if (setup && setup->sequencer.transport != TRANSPORT_STOPPED)
        return 1;
    return mixer ? mixer->sounding : 1;
}

int DivoDavuza::RenderStereoBlock(BYTE* buffer, DWORD bytes, HostRecord* record) {
    const DWORD loopLength = setup->info.loopLength;
    const PatternTimeline timeline(GetHostTiming(*this, *record), loopLength);
    const long long first = record->nPosition;
    const long long end = first + bytes / kMixFrameBytes;
    // A loop of no length plays no pattern (and must not make a NaN position).
    const bool playable = timeline.Playable(first, end);
    const bool patternRuns = playable && setup->sequencer.transport != TRANSPORT_STOPPED;

    // The pattern's next stop from where it stands: the pass's next event, or the pass's end, with the frame
    // it sounds from. The events due where it stands are dispatched on the way.
    struct Stop {
        double tick;
        long long frame;
    };
    PatternPlace place = playable ? timeline.Locate(first) : PatternPlace{};
    const auto nextStop = [&] {
        const double next = NextEventTime(place.tick);
        if (next < loopLength)
            return Stop{next, timeline.FrameOf(place.pass, next)};
        return Stop{double(loopLength), timeline.PassStartFrame(place.pass + 1)};
    };
    // Moves on to a stop. At the pass's end the pattern wraps: the note-offs there still reach the handler,
    // its note-ons are dropped, whatever sounds is released and the next pass starts. Answers whether it
    // wrapped.
    const auto moveTo = [&](const Stop& stop) {
        place.tick = stop.tick;
        if (stop.tick < loopLength)
            return false;
        DispatchEventsUpTo(loopLength, 1);
        place = PatternPlace{place.pass + 1, 0.0};
        SeekPattern(0.0);
        AllNotesOff();
        return true;
    };

    SeekPattern(place.tick);
    // A pass that starts on the block's first frame silences all notes before the editor's messages play: a
    // running pattern wraps there, a stopped one stands at its start.
    if (playable && timeline.PassStartFrame(place.pass + 1) == first) {
        if (patternRuns) {
            while (!moveTo(nextStop())) {
            }
        } else {
            AllNotesOff();
            SeekPattern(0.0);
        }
    }

    const int queued = std::clamp<int>(messageCount, 0, kMessageQueueSize);
    for (int i = 0; i < queued; ++i)
        HandleMidiMessage(messageQueue[i]);
    messageCount = 0;

    if (mixChunkSize == 0) { // no mixer set up
        std::memset(buffer, 0, bytes);
        return 1;
    }
    if (patternRuns) {
        // Each event sounds from the first sample of the chunk that follows it.
        const long long chunkFrames = std::max<long long>(mixChunkSize / kMixFrameBytes, 1);
        BYTE* out = buffer;
        long long frame = first;
        const auto mixTo = [&](long long to) {
            while (frame < to) {
                const long long frames = std::min(chunkFrames, to - frame);
                MixBlock(out, DWORD(frames) * kMixFrameBytes);
                out += frames * kMixFrameBytes;
                frame += frames;
            }
        };
        for (Stop stop = nextStop(); stop.frame < end; stop = nextStop()) {
            mixTo(stop.frame);
            moveTo(stop);
        }
        mixTo(end);
    } else {
        const DWORD fullChunks = bytes / mixChunkSize;
        for (DWORD chunk = 0; chunk <= fullChunks; ++chunk) {
            const DWORD size = chunk < fullChunks ? mixChunkSize : bytes % mixChunkSize;
            MixBlock(buffer + chunk * mixChunkSize, size);
        }
    }

    if (setup->sequencer.transport == TRANSPORT_RECORDING && metronomeSwitch == 1)
        MixMetronome(record);
    return 1;
}
