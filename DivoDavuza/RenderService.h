// What the render service and the metronome share about one host request: whether it can be served, and its
// timing. Render thread, under the engine lock.
#pragma once

#include "DivoDavuza/DivoDavuza.h"
#include "platform/waveformat.h"

struct HostRecord;

// The setup tempo and the host's rate and channel count as the render path converts with them (the pattern's
// timeline, the metronome's beat). Each conversion is the documented formula over microseconds per tick
// (60,000,000 / (ticksPerBeat x tempo)) rearranged so that it rounds once.
struct HostTiming {
    double ticksPerBeat;
    double tempo; // whole beats per minute
    double samplesPerSecond;
    double channels;

    // Bytes of the stereo 16-bit mix at the host's rate that the ticks cover.
    double TicksToBytes(double ticks) const {
        return ticks * 240.0 * samplesPerSecond / (ticksPerBeat * tempo);
    }
};

HostTiming GetHostTiming(const DivoDavuza& engine, const HostRecord& record);

// Sets the setup tempo to the host's tempo in whole beats per minute and answers true, or leaves it and
// answers false for a tempo the engine cannot play at (below 1, infinite or NaN).
bool TakeHostTempo(DivoDavuza& engine, const HostRecord& record);

// A host format the position arithmetic can divide by: at least one channel and one sample per second.
bool HostFormatUsable(const PCMWAVEFORMAT& format);
