// The patterns make-content writes as Standard MIDI Files: the default groove every new drum-machine instance
// starts with (Tamboro/default.mid), and a dense pattern for the render benchmark. Four bars of 16 steps on
// the keys 36 to 51, at 384 ticks per beat.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace content {

struct GrooveHit {
    int tick;     // from the start of the pattern
    int key;      // 36 .. 51
    int velocity; // 1 .. 127
};

inline constexpr int kGrooveTicksPerBeat = 384;
inline constexpr int kGrooveTicksPerStep = kGrooveTicksPerBeat / 4;
inline constexpr int kGrooveBars = 4;

std::vector<GrooveHit> DefaultGroove();
// Every split busy: for measuring how fast the engine renders.
std::vector<GrooveHit> DensePattern();

// Writes the hits (each a note-on and a note-off half a step later) as a MIDI file with the engine's
// ExportMidiPattern at 120 beats per minute. An error text when the file cannot be written.
std::optional<std::string> WritePatternFile(const std::vector<GrooveHit>& hits, const std::string& path);

} // namespace content
