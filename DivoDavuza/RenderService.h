// What the render service and the metronome share about one host request: whether it can be served, and its
// conversions between song frames, mix bytes and pattern ticks. Render thread, under the engine lock.
#pragma once

#include "DivoDavuza/DivoDavuza.h"
#include "platform/waveformat.h"

struct HostRecord;

// The conversions of the render path for the setup tempo and the host's rate and channel count. Each is the
// documented formula over microseconds per tick (60,000,000 / (ticksPerBeat x tempo)) rearranged so that it
// rounds once: a song position on a tick comes out exactly on it.
struct HostTiming {
    double ticksPerBeat;
    double tempo; // whole beats per minute
    double samplesPerSecond;
    double channels;

    double MicrosecondsPerTick() const { return 60000000.0 / (ticksPerBeat * tempo); }
    // Pattern ticks at a song position (frames of the host's buffer).
    double PatternTicks(int position) const {
        return double(position) * ticksPerBeat * tempo / (60.0 * channels * samplesPerSecond);
    }
    // Ticks covered by bytes of the stereo 16-bit mix at the host's rate, and back.
    double BytesToTicks(double bytes) const {
        return bytes * ticksPerBeat * tempo / (240.0 * samplesPerSecond);
    }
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
