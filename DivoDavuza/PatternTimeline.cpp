// The pattern's timeline on the song's frames: frame start ticks, the frame of an event, where a block
// begins. Render thread, under the engine lock.
#include "DivoDavuza/PatternTimeline.h"

#include <cmath>

namespace {

// Below this the ticks of a pass and the pass's start (pass x loop length) are exact doubles.
constexpr double kExactTicks = 4503599627370496.0; // 2^52

} // namespace

PatternTimeline::PatternTimeline(const HostTiming& timing, DWORD loopLength)
    : loopLength_(loopLength), ticksPerUnit_(timing.ticksPerBeat * timing.tempo),
      quarterFramesPerUnit_(240.0 * timing.channels * timing.samplesPerSecond) {}

bool PatternTimeline::Playable(long long first, long long end) const {
    const double ticksPerFrame = 4.0 * ticksPerUnit_ / quarterFramesPerUnit_;
    return loopLength_ > 0 && 2.0 * ticksPerFrame <= loopLength_ &&
           std::abs(FrameStartTick(0, first)) < kExactTicks && std::abs(FrameStartTick(0, end)) < kExactTicks;
}

// An event sounds from frame x when its time lies in [x - 3/4, x + 1/4) frames (the cut truncates to a byte,
// then raises to a whole frame): frame x begins at x - 3/4 frames, counted in ticks from the pass's start.
double PatternTimeline::FrameStartTick(long long pass, long long frame) const {
    return double(4 * frame - 3) * ticksPerUnit_ / quarterFramesPerUnit_ - double(pass) * loopLength_;
}

long long PatternTimeline::FrameOf(long long pass, double tick) const {
    const double quarterFrames = (double(pass) * loopLength_ + tick) * quarterFramesPerUnit_ / ticksPerUnit_;
    long long frame = (long long)std::floor(quarterFrames / 4.0 + 0.75);
    // The estimate's roundings are settled against the frame start ticks themselves.
    while (FrameStartTick(pass, frame + 1) <= tick)
        ++frame;
    while (FrameStartTick(pass, frame) > tick)
        --frame;
    return frame;
}

PatternPlace PatternTimeline::Locate(long long frame) const {
    long long pass = (long long)std::floor(FrameStartTick(0, frame) / loopLength_);
    while (PassStartFrame(pass + 1) < frame)
        ++pass;
    while (PassStartFrame(pass) >= frame)
        --pass;
    return PatternPlace{pass, FrameStartTick(pass, frame)};
}
