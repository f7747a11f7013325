// Where the pattern's ticks fall on the song's frames for one render request. The pattern repeats from song
// frame 0, pass after pass; an event sounds from the frame at which the mix is cut for it: its time in bytes
// of the stereo mix, truncated, then raised to a whole frame, so that an event less than a byte (a quarter of
// a frame) after the start of a frame sounds from that frame. Every answer derives from FrameStartTick, so
// every event falls into exactly one block however the host cuts its blocks. Render thread.
#pragma once

#include "DivoDavuza/RenderService.h"

// A place in the repeating pattern: the pass (0 from the song's start) and the tick within it.
struct PatternPlace {
    long long pass = 0;
    double tick = 0.0;
};

class PatternTimeline {
  public:
    PatternTimeline(const HostTiming& timing, DWORD loopLength);

    // Whether the pattern can play over the song frames [first, end): a loop of at least two frames, and
    // ticks small enough to stay exact. A loop shorter than that (a tempo of millions of beats per minute)
    // cannot sound its events apart: the pattern rests.
    bool Playable(long long first, long long end) const;

    // The tick of the pass from which on events sound at this frame or later.
    double FrameStartTick(long long pass, long long frame) const;
    // The frame from which an event at this tick of the pass sounds.
    long long FrameOf(long long pass, double tick) const;
    // The frame of the pass's tick 0, where the pass before it wraps.
    long long PassStartFrame(long long pass) const { return FrameOf(pass, 0.0); }
    // Where a block that starts at this frame begins: in the pass that started before the frame (so that a
    // pass starting on the frame is the block's first wrap), at the tick from which events sound there.
    PatternPlace Locate(long long frame) const;

  private:
    double loopLength_;
    double ticksPerUnit_;         // ticks per beat x tempo
    double quarterFramesPerUnit_; // 240 x channels x samples per second
};
