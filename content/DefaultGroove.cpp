// The default groove: a four-bar pop-funk beat. Kick and snare carry it, the hats breathe with accents, the
// shaker fills the sixteenths softly, and the fourth bar ends with a tom fill into the crash of the next
// round.
#include "content/DefaultGroove.h"

#include <algorithm>

#include "DivoDavuza/PatternSequencer.h"
#include "content/ScratchEngine.h"

namespace content {
namespace {

enum Key {
    kKick = 36,
    kRim,
    kSnare,
    kClap,
    kShaker,
    kTomLow,
    kHatClosed,
    kClave,
    kTambourine,
    kTomMid,
    kHatOpen,
    kConga,
    kTomHigh,
    kCrash,
    kCowbell,
    kRide
};

void Add(std::vector<GrooveHit>& hits, int bar, int step, int key, int velocity) {
    hits.push_back({(bar * 16 + step) * kGrooveTicksPerStep, key, velocity});
}

void Sort(std::vector<GrooveHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const GrooveHit& a, const GrooveHit& b) { return a.tick < b.tick; });
}

} // namespace

std::vector<GrooveHit> DefaultGroove() {
    std::vector<GrooveHit> hits;
    for (int bar = 0; bar < kGrooveBars; ++bar) {
        const bool last = bar == kGrooveBars - 1;
        // Kick: one, the "and" of two, three, and a push into bar two and four.
        for (int step : {0, 6, 8})
            Add(hits, bar, step, kKick, step == 0 ? 120 : 105);
        if (bar % 2 == 1)
            Add(hits, bar, 11, kKick, 90);
        // Snare on two and four, a ghost note before four.
        Add(hits, bar, 4, kSnare, 115);
        Add(hits, bar, 12, kSnare, 118);
        Add(hits, bar, 10, kSnare, 40);
        // Closed hats on the eighths, accented on the beat; an open hat on the last "and" of bars two and
        // four.
        for (int step = 0; step < 16; step += 2) {
            if (last && step >= 12)
                break; // the fill takes over
            if (bar % 2 == 1 && step == 14)
                Add(hits, bar, step, kHatOpen, 90);
            else
                Add(hits, bar, step, kHatClosed, step % 4 == 0 ? 100 : 70);
        }
        // Shaker on the off sixteenths, soft.
        for (int step = 1; step < 16; step += 2)
            Add(hits, bar, step, kShaker, 45 + (step % 4 == 3 ? 15 : 0));
        // Percussion answer in bar three: conga and cowbell.
        if (bar == 2) {
            Add(hits, bar, 3, kConga, 80);
            Add(hits, bar, 7, kConga, 70);
            Add(hits, bar, 14, kCowbell, 75);
        }
        // Tambourine on four in bars two and four, clap layered on the last backbeat.
        if (bar % 2 == 1)
            Add(hits, bar, 12, kTambourine, 80);
        if (last)
            Add(hits, bar, 12, kClap, 100);
    }
    // Crash on the very first beat; the fill: high, mid, low toms on the last beat.
    Add(hits, 0, 0, kCrash, 110);
    Add(hits, 3, 13, kTomHigh, 100);
    Add(hits, 3, 14, kTomMid, 105);
    Add(hits, 3, 15, kTomLow, 110);
    // Rim and clave as a quiet clave pattern in bar two.
    for (int step : {0, 3, 6, 10, 12})
        Add(hits, 1, step, kClave, 55);
    Add(hits, 1, 8, kRim, 60);
    // Ride bell in the third bar instead of brightness from the hats.
    for (int step = 0; step < 16; step += 4)
        Add(hits, 2, step, kRide, 70);
    Sort(hits);
    return hits;
}

std::vector<GrooveHit> DensePattern() {
    std::vector<GrooveHit> hits;
    for (int bar = 0; bar < kGrooveBars; ++bar)
        for (int step = 0; step < 16; ++step)
            for (int key = kKick; key <= kRide; ++key)
                if ((step + key) % 2 == 0 || key == kHatClosed || key == kShaker)
                    Add(hits, bar, step, key, 64 + (step % 4) * 16);
    Sort(hits);
    return hits;
}

std::optional<std::string> WritePatternFile(const std::vector<GrooveHit>& hits, const std::string& path) {
    // Each hit a note-on and, half a step later, its note-off, in time order, as the pattern model commits.
    struct Message {
        int tick;
        BYTE status;
        BYTE key;
        BYTE velocity;
    };
    std::vector<Message> messages;
    for (const GrooveHit& hit : hits) {
        messages.push_back({hit.tick, 0x90, BYTE(hit.key), BYTE(hit.velocity)});
        messages.push_back({hit.tick + kGrooveTicksPerStep / 2, 0x80, BYTE(hit.key), 0});
    }
    std::stable_sort(messages.begin(), messages.end(),
                     [](const Message& a, const Message& b) { return a.tick < b.tick; });
    if (messages.size() > kMaxPatternEvents)
        return "the pattern for '" + path + "' has more events than the engine holds";

    ScratchEngine scratch("", "");
    PatternSequencer& sequencer = scratch.State().sequencer;
    if (!scratch.Ready() || sequencer.events == nullptr)
        return "no engine for '" + path + "'";
    scratch.State().info.tempo = 120.0;
    {
        SequencerLockScope lock(sequencer);
        const int ticksPerBar = kGrooveTicksPerBeat * kBeatsPerBar;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            const Message& m = messages[i];
            sequencer.events[i] = PatternEvent{
                WORD(m.tick / ticksPerBar), 0, WORD(m.tick % ticksPerBar), 0, m.status, m.key, m.velocity, 0};
        }
        sequencer.count = DWORD(messages.size());
    }
    if (scratch.Engine().ExportMidiPattern(path.c_str(), &sequencer) == 0)
        return "cannot write '" + path + "'";
    return std::nullopt;
}

} // namespace content
