// A scripted scene of synthetic waves (looped, one-shot and plain; several splits and tracks; pans,
// velocities and tunes; filter and distortion; releases part-way) rendered through MixChunk: the same for
// every way of cutting it into chunks, and equal to a plain per-frame rendering written from the formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "mixer_test_support.h"

namespace {

using namespace mixer_test;

// Parameters copied onto a Split by SceneWaves. Pan runs 0..800 with 400 at centre. A release of 0
// ends a voice at once. The reference reads playMode 1 as key-tracked pitch and playMode 2 as
// pitch from the tune alone.
struct SceneSplit {
    int frames;
    int loopFrame; // -1: no loop
    bool oneShot;
    DWORD playMode;
    double tune;
    double secondTune;
    DWORD waveRate;
    int volume;
    int pan;
    int release;
    int mixerTrack;
    DWORD waveFlags; // beyond loop and one-shot
};

// ReleaseNote names a note by its index among the note-ons in time order. SilenceAll fades every
// voice out, and StopAll cuts every voice at once.
enum class Action { NoteOn, ReleaseNote, ReleaseSplit, SilenceAll, StopAll, Retune, Volume, Cutoff };

struct Event {
    int frame;
    Action action;
    int split = 0; // split, note index (ReleaseNote) or track (Cutoff)
    DWORD key = 60;
    DWORD velocity = 127;
    double value = 0; // tune, volume or cutoff
};

// A cutoff of 16384 leaves the filter off. Any distortion above 0 switches distortion on.
struct SceneTrack {
    int track;
    int cutoff; // 16384: off
    float q;
    int distortion;
};

struct Scene {
    std::vector<SceneSplit> splits;
    std::vector<Event> events;
    std::vector<SceneTrack> tracks;
    int frames;
};

// With the filter, track 4 starts at cutoff 5000 and sweeps to 12000 at frame 6000. Without it, no
// filter runs anywhere, which the partition test needs.
Scene MakeScene(bool withFilter) {
    Scene scene;
    //          frames loop oneShot mode tune  tune2 rate   volume pan  rel track flags
    scene.splits = {
        {3000, 500, false, 1, 0.0, 0.0, 44100, 32768, 400, 10, 0, 0}, // looped, at its pitch
        {1500, -1, true, 1, 0.0, 0.0, 44100, 30000, 200, 0, 1, 0},    // one-shot, left of centre
        {2500, -1, false, 2, -5.5, 0.0, 44100, 32767, 400, 10, 2, 0}, // fixed, unity kernel
        {200, 150, false, 1, 0.25, 0.0, 44100, 32768, 800, 50, 3, 0}, // short loop, right only
        {4000, 0, false, 1, 0.0, 0.0, 48000, 28000, 600, 20, 4, 0},   // filter and distortion
        {1000, -1, false, 1, 0.3, -0.1, 44100, 32768, 0, 10, 5, 0},   // distortion, left only
        {3000, 500, false, 2, 2.0, 0.0, 44100, 32768, 400, 10, 20, WAVE_FLAG_NO_KEY_TRACKING}, // track 15
        {2000, 1999, false, 1, 0.0, 0.0, 22050, 20000, 500, 5, 0, 0}, // second voice on track 0
        {700, 10, false, 1, 0.0, 0.0, 44100, 32768, 400, 10, 6, 0},   // tiny loop, high pitch
    };
    using A = Action;
    // ReleaseNote indices count note-ons: 0 is split 0's first note, 3 is split 4's, 5 is split
    // 3's at 700, and 17 is split 3's at 5600.
    scene.events = {
        {0, A::NoteOn, 0, 60, 127},    {0, A::NoteOn, 1, 67, 100},      {0, A::NoteOn, 2, 60, 127},
        {0, A::NoteOn, 4, 63, 90},     {0, A::NoteOn, 8, 110, 127},     {700, A::NoteOn, 3, 48, 127},
        {700, A::NoteOn, 5, 62, 64},   {700, A::NoteOn, 7, 60, 127},    {1300, A::ReleaseNote, 0},
        {1600, A::NoteOn, 6, 30, 127}, {1600, A::NoteOn, 1, 67, 127},   {2100, A::ReleaseNote, 5},
        {2100, A::ReleaseNote, 3},     {2600, A::Retune, 2, 0, 0, 3.0}, {2900, A::Volume, 7, 0, 0, 10000},
        {3300, A::NoteOn, 0, 55, 120}, {3300, A::NoteOn, 5, 72, 127},   {3300, A::NoteOn, 4, 60, 127},
        {3800, A::SilenceAll},         {4200, A::NoteOn, 4, 66, 100},   {4200, A::NoteOn, 2, 60, 50},
        {4200, A::NoteOn, 7, 64, 127}, {5200, A::ReleaseSplit, 7},      {5500, A::StopAll},
        {5600, A::NoteOn, 1, 67, 127}, {5600, A::NoteOn, 3, 60, 127},   {5600, A::NoteOn, 4, 60, 127},
        {7000, A::ReleaseNote, 17},    {9100, A::NoteOn, 0, 61, 127},   {9100, A::NoteOn, 6, 20, 127},
        {10400, A::SilenceAll},
    };
    if (withFilter)
        scene.events.push_back({6000, A::Cutoff, 4, 0, 0, 12000});
    // The sort is stable, so note-ons in the same frame keep their listed order, and the note
    // indices above stay valid. The appended cutoff lands between 5600 and 7000.
    std::stable_sort(scene.events.begin(), scene.events.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    // Track 5 gets distortion 16384, which the reference turns into an amount of 1.0, with no
    // filter.
    scene.tracks = {{4, withFilter ? 5000 : 16384, 6.0f, 6000}, {5, 16384, 1.0f, 16384}};
    scene.frames = 12000;
    return scene;
}

// Holds each split's wave samples beside its Split, so the reference reads the same data the mixer
// plays. Each wave is made with a different seed (i + 11).
struct SceneWaves {
    std::vector<std::vector<SHORT>> waves;
    std::vector<Split> splits;

    explicit SceneWaves(const Scene& scene) {
        waves.reserve(scene.splits.size());
        for (std::size_t i = 0; i < scene.splits.size(); ++i) {
            const SceneSplit& s = scene.splits[i];
            waves.push_back(MakeWave(s.frames, static_cast<std::uint32_t>(i + 11), s.loopFrame));
        }
        for (std::size_t i = 0; i < scene.splits.size(); ++i) {
            const SceneSplit& s = scene.splits[i];
            // The split number is its index, which RetuneSplitVoices and UpdateSplitVoiceVolume
            // take.
            Split split = MakeSplit(waves[i], static_cast<DWORD>(i));
            if (s.loopFrame >= 0)
                SetLoop(split, s.loopFrame);
            if (s.oneShot)
                split.waveFlags |= WAVE_FLAG_ONE_SHOT;
            split.waveFlags |= s.waveFlags;
            split.playMode = s.playMode;
            split.tune = s.tune;
            split.secondTune = s.secondTune;
            split.waveRate = s.waveRate;
            split.volume = s.volume;
            split.pan = s.pan;
            split.releaseTime = s.release;
            split.mixerTrack = s.mixerTrack;
            splits.push_back(split);
        }
    }
};

// Chunk boundaries: every event frame, plus the cuts the partition adds.
std::vector<int> Boundaries(const Scene& scene, std::vector<int> cuts) {
    for (const Event& e : scene.events)
        cuts.push_back(e.frame);
    // 0 and the scene end are always boundaries. Sorting and removing duplicates leaves no empty
    // chunk, even where a cut meets an event frame.
    cuts.push_back(0);
    cuts.push_back(scene.frames);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

std::vector<int> EveryN(const Scene& scene, int n) {
    std::vector<int> cuts;
    for (int f = 0; f < scene.frames; f += n)
        cuts.push_back(f);
    return Boundaries(scene, cuts);
}

std::vector<int> Random(const Scene& scene, std::uint32_t seed, int most) {
    Lcg random(seed);
    std::vector<int> cuts;
    // Random chunk lengths from 1 up to most frames, fixed by the seed.
    for (int f = 0; f < scene.frames; f += random.Range(1, most))
        cuts.push_back(f);
    return Boundaries(scene, cuts);
}

// Every event frame is a boundary, so each event is applied just before the chunk that starts at
// its frame. Events are taken in sorted order.
std::vector<SHORT> RenderWithMixer(const Scene& scene, const std::vector<int>& boundaries) {
    SceneWaves data(scene);
    auto mixer = MakeMixer();
    for (const SceneTrack& t : scene.tracks) {
        // The track is read, changed and written back. Setting tr_LastCutoff equal to the cutoff
        // means the first chunk starts with no sweep.
        MixTrack stored = mixer->GetTrack(static_cast<DWORD>(t.track));
        stored.tr_Cutoff = stored.tr_LastCutoff = t.cutoff;
        stored.tr_Q = t.q;
        stored.tr_Distortion = t.distortion;
        mixer->RestoreTrack(static_cast<DWORD>(t.track), stored);
    }
    // The serial goes with each release, so that the release is tied to this note, not just to the
    // voice number. A refused note stores voice -1 and serial 0.
    std::vector<std::pair<SHORT, DWORD>> notes; // voice and serial of each note-on
    std::vector<SHORT> out(static_cast<std::size_t>(scene.frames) * 2);
    std::size_t next = 0;
    for (std::size_t b = 0; b + 1 < boundaries.size(); ++b) {
        for (; next < scene.events.size() && scene.events[next].frame == boundaries[b]; ++next) {
            const Event& e = scene.events[next];
            // For ReleaseNote and Cutoff the field is not a split. The min only keeps the index in
            // range, and the split picked is unused.
            Split& split = data.splits[static_cast<std::size_t>(std::min<int>(e.split, 8))];
            switch (e.action) {
            case Action::NoteOn: {
                SHORT voice = -1;
                mixer->KeyboardPlayWave(&split, &voice, e.key, e.velocity, 1);
                notes.emplace_back(voice, voice >= 0 ? mixer->GetVoiceSerial(static_cast<DWORD>(voice)) : 0);
                break;
            }
            case Action::ReleaseNote:
                mixer->ReleaseVoice(static_cast<DWORD>(notes.at(static_cast<std::size_t>(e.split)).first),
                                    notes.at(static_cast<std::size_t>(e.split)).second);
                break;
            case Action::ReleaseSplit:
                mixer->ReleaseSplitVoices(&split, 0);
                break;
            case Action::SilenceAll:
                mixer->SilenceAllVoices(0);
                break;
            case Action::StopAll:
                mixer->SilenceAllVoices(1);
                break;
            case Action::Retune:
                split.tune = e.value;
                mixer->RetuneSplitVoices(split.number);
                break;
            case Action::Volume:
                split.volume = static_cast<LONG>(e.value);
                mixer->UpdateSplitVoiceVolume(split.number);
                break;
            case Action::Cutoff:
                mixer->SetTrackCutoff(e.split, static_cast<int>(e.value));
                break;
            }
        }
        const int frames = boundaries[b + 1] - boundaries[b];
        // The length is in bytes: 2 channels × 2 bytes per frame. Chunk b writes from frame
        // boundaries[b].
        mixer->MixChunk(reinterpret_cast<BYTE*>(out.data() + static_cast<std::size_t>(boundaries[b]) * 2),
                        frames * 4);
    }
    return out;
}

// ---- The per-frame reference ----

int Saturate(int v) {
    return std::clamp(v, -32768, 32767);
}

// A voice that stops producing stays active until its chunk ends, then RenderChunk frees it. This
// affects which slot the next note-on takes. The gain and its decrement are 32.32 fixed point, and
// left counts the fade samples still to go.
struct RefVoice {
    bool active = false;  // holds its number
    bool playing = false; // produces frames
    bool endsWithChunk = false;
    int split = 0;
    int track = 0;
    int key = 0;
    int velocity = 0;
    int volume = 0;
    float ratio = 1.0f;
    std::uint64_t frame = 0; // source frame
    std::uint32_t fraction = 0;
    int previous[2] = {0, 0};
    bool releasing = false;
    float releaseStep = 0;
    std::int64_t gain = 0;
    std::int64_t decrement = 0;
    std::int64_t left = 0;
};

class Reference {
  public:
    explicit Reference(const Scene& scene) : scene_(scene), data_(scene) {
        std::fill(std::begin(cutoff_), std::end(cutoff_), 16384);
        std::fill(std::begin(lastCutoff_), std::end(lastCutoff_), 16384);
        std::fill(std::begin(q_), std::end(q_), 1.0f);
        for (const SceneTrack& t : scene.tracks) {
            cutoff_[t.track] = lastCutoff_[t.track] = t.cutoff;
            q_[t.track] = t.q;
            distortion_[t.track] = t.distortion;
        }
    }

    // Walks the boundaries and events exactly as RenderWithMixer does, so both see the same
    // chunking.
    std::vector<SHORT> Render(const std::vector<int>& boundaries) {
        std::vector<SHORT> out(static_cast<std::size_t>(scene_.frames) * 2, 0);
        std::size_t next = 0;
        for (std::size_t b = 0; b + 1 < boundaries.size(); ++b) {
            for (; next < scene_.events.size() && scene_.events[next].frame == boundaries[b]; ++next)
                Apply(scene_.events[next]);
            RenderChunk(out.data() + static_cast<std::size_t>(boundaries[b]) * 2,
                        boundaries[b + 1] - boundaries[b]);
        }
        return out;
    }

  private:
    const Split& SplitOf(const RefVoice& v) const { return data_.splits[static_cast<std::size_t>(v.split)]; }
    const SHORT* Wave(const RefVoice& v) const {
        return data_.waves[static_cast<std::size_t>(v.split)].data();
    }
    // waveSize and loopStart are in bytes, and 4 bytes make one stereo frame.
    std::uint64_t End(const RefVoice& v) const { return SplitOf(v).waveSize / 4; }
    std::uint64_t LoopStart(const RefVoice& v) const { return SplitOf(v).loopStart / 4; }
    bool Loops(const RefVoice& v) const {
        const Split& s = SplitOf(v);
        return (s.waveFlags & WAVE_FLAG_LOOP) && !(s.waveFlags & WAVE_FLAG_ONE_SHOT) && LoopStart(v) < End(v);
    }
    // The float ratio is truncated to a 16.16 step once per frame.
    std::uint32_t Step(const RefVoice& v) const { return static_cast<std::uint32_t>(v.ratio * 65536.0f); }
    bool NextFits(const RefVoice& v) const {
        // True while the next step's position is at or before the last frame's 16.16 position.
        return v.frame * 65536 + v.fraction + Step(v) <= End(v) * 65536;
    }
    // Velocity scales volume linearly, with the division truncating. For example, volume 30000 at
    // velocity 100 gives 30000 - 810000 / 127 = 30000 - 6377 = 23623.
    static int Effective(int volume, int velocity) { return volume - (127 - velocity) * volume / 127; }

    void Apply(const Event& e) {
        Split& split = data_.splits[static_cast<std::size_t>(std::min(e.split, 8))];
        switch (e.action) {
        case Action::NoteOn: {
            // The note takes the lowest free slot of 64, and notes_ records that slot under the
            // note's index.
            auto free = std::find_if(voices_, voices_ + 64, [](const RefVoice& v) { return !v.active; });
            notes_.push_back(static_cast<int>(free - voices_));
            RefVoice& v = *free;
            v = RefVoice{};
            v.active = v.playing = true;
            v.split = e.split;
            // Track numbers are clamped, so split 6's track 20 plays on track 15.
            v.track = std::clamp(split.mixerTrack, 0, 15);
            v.key = static_cast<int>(e.key);
            v.velocity = static_cast<int>(e.velocity);
            v.volume = Effective(split.volume, v.velocity);
            const double rate = split.waveRate;
            // In mode 2 the pitch ignores the key. With WAVE_FLAG_NO_KEY_TRACKING the ratio stays
            // at 1.0. Split 2's tune of -5.5 gives about 0.728.
            if (split.playMode == 2 && !(split.waveFlags & WAVE_FLAG_NO_KEY_TRACKING))
                v.ratio = static_cast<float>(std::pow(1.059463, split.tune) * rate / 44100);
            else if (split.playMode == 1)
                v.ratio = static_cast<float>(
                    std::trunc(std::pow(1.059463, (v.key - split.rootKey) + split.secondTune + split.tune) *
                               rate) /
                    44100);
            break;
        }
        case Action::ReleaseNote:
            Release(voices_[notes_.at(static_cast<std::size_t>(e.split))], false);
            break;
        case Action::ReleaseSplit:
        case Action::SilenceAll:
        case Action::StopAll:
            for (RefVoice& v : voices_)
                if (v.active && (e.action != Action::ReleaseSplit || v.split == e.split))
                    Release(v, e.action == Action::StopAll);
            break;
        case Action::Retune:
            split.tune = e.value;
            // Retuning uses the key formula without the whole-hertz truncation, for every active
            // voice of the split.
            for (RefVoice& v : voices_)
                if (v.active && v.split == e.split)
                    v.ratio = static_cast<float>(
                        std::pow(1.059463, (v.key - split.rootKey) + split.secondTune + split.tune) *
                        split.waveRate / 44100);
            break;
        case Action::Volume:
            split.volume = static_cast<LONG>(e.value);
            for (RefVoice& v : voices_)
                if (v.active && v.split == e.split)
                    v.volume = Effective(split.volume, v.velocity);
            break;
        case Action::Cutoff:
            // Only the target changes. lastCutoff_ keeps the old value, so the next Filter call
            // sweeps from old to new.
            cutoff_[e.split] = static_cast<int>(e.value);
            break;
        }
    }

    // A note's voice may have been given to another note since: then it is not released.
    void Release(RefVoice& v, bool stop) {
        if (!v.active)
            return;
        const int release = SplitOf(v).releaseTime;
        // An immediate end frees the slot now, so the voice gives no frames even earlier in this
        // chunk.
        if (release == 0 || stop) {
            v = RefVoice{};
            return;
        }
        // The fade lasts about release × 200 samples. For example, a release of 10 gives a step of
        // -1/2000.
        const auto step = static_cast<float>(-1.0 / (release * 200.0));
        if (v.releasing)
            return; // the same step: the fade goes on
        v.releasing = true;
        v.releaseStep = step;
        const auto k = static_cast<int>(1.0f / -step);
        const int a = 65536;
        // b is what is left of 1.0 after k steps, in 16.16. Spreading a - b over k samples brings
        // the gain down to about b.
        const int b = static_cast<int>((1.0f + static_cast<float>(k) * step) * 65536);
        const double d = static_cast<double>(a - b) / k;
        const auto whole = static_cast<std::int64_t>(d);
        // The per-sample decrement is in 32.32: the whole part goes above bit 32, and the fraction
        // is scaled by 2^32.
        v.decrement =
            whole * (1LL << 32) + static_cast<std::int64_t>((d - static_cast<double>(whole)) * 4294967296.0);
        v.gain = static_cast<std::int64_t>(a) << 32;
        v.left = k;
    }

    // The next frame of a playing voice, before its fade.
    void Produce(RefVoice& v, int (&frame)[2]) {
        const SHORT* w = Wave(v);
        const std::uint64_t end = End(v);
        const std::uint64_t loop = LoopStart(v);
        std::uint64_t position = v.frame * 65536 + v.fraction + Step(v);
        // The step passes the end. Produce is only reached when the voice loops or the step fits,
        // so this is a loop wrap that keeps the fraction plus the step.
        if (position > end * 65536) {
            v.frame = loop;
            position = loop * 65536 + v.fraction + Step(v);
            if (position > end * 65536) {
                // The step overruns even the loop, as when a high pitch meets a short loop, so the
                // position is taken modulo the loop length. The previous frame wraps to end - 1
                // when the position lands on the loop start.
                position = loop * 65536 + (v.fraction + Step(v)) % ((end - loop) * 65536);
                const std::uint64_t at = position >> 16;
                const std::uint64_t before = at > loop ? at - 1 : end - 1;
                v.previous[0] = w[2 * before];
                v.previous[1] = w[2 * before + 1];
                v.frame = at;
                v.fraction = static_cast<std::uint32_t>(position & 0xFFFF);
                for (int c = 0; c < 2; ++c)
                    frame[c] =
                        v.previous[c] + (((w[2 * at + c] - v.previous[c]) * std::int64_t{v.fraction}) >> 16);
                return;
            }
        }
        const std::uint64_t at = position >> 16;
        // After an advance, the previous frame is the one just before the new position, even when
        // the step skipped several frames.
        if (at > v.frame) {
            v.previous[0] = w[2 * (at - 1)];
            v.previous[1] = w[2 * (at - 1) + 1];
        }
        v.frame = at;
        v.fraction = static_cast<std::uint32_t>(position & 0xFFFF);
        for (int c = 0; c < 2; ++c)
            frame[c] = v.previous[c] + (((w[2 * at + c] - v.previous[c]) * std::int64_t{v.fraction}) >> 16);
    }

    // One frame of a voice as it reaches its track: read, faded, ended.
    void VoiceFrame(RefVoice& v, int (&frame)[2]) {
        frame[0] = frame[1] = 0;
        if (!v.playing)
            return;
        if (!NextFits(v) && !Loops(v)) {
            v.playing = false;
            v.endsWithChunk = true;
            return;
        }
        Produce(v, frame);
        for (int c = 0; c < 2 && v.releasing; ++c) {
            if (v.left > 0) {
                // The unsaturated interpolation is cut to 16 bits, then scaled by the integer part
                // of the 16.16 gain. The fade counts down per channel sample, not per frame.
                frame[c] = static_cast<SHORT>((static_cast<SHORT>(frame[c]) * (v.gain >> 32)) >> 16);
                v.gain -= v.decrement;
                --v.left;
            } else {
                frame[c] = 0;
                if (c == 0)
                    frame[1] = 0;
                v.playing = false;
                v.endsWithChunk = true;
                break;
            }
        }
        // The check follows the produced frame, so the voice stops right after its last frame that
        // fits.
        if (v.playing && !NextFits(v) && !Loops(v)) {
            v.playing = false;
            v.endsWithChunk = true;
        }
    }

    void RenderChunk(SHORT* out, int frames) {
        // Only tracks with an active voice at the chunk start are mixed, filtered and distorted.
        // Idle tracks keep their filter state and lastCutoff_.
        bool trackActive[16] = {};
        for (const RefVoice& v : voices_)
            if (v.active)
                trackActive[v.track] = true;
        std::vector<int> track(static_cast<std::size_t>(frames) * 2);
        for (int t = 0; t < 16; ++t) {
            if (!trackActive[t])
                continue;
            std::fill(track.begin(), track.end(), 0);
            for (RefVoice& v : voices_) {
                if (!v.active || v.track != t)
                    continue;
                // Maps pan 0..800 to -32768..32768. For example, 200 gives -16384 and 600 gives
                // 16384.
                const int pan = ((std::clamp(SplitOf(v).pan, 0, 800) - 400) * 32768) / 400;
                for (int f = 0; f < frames; ++f) {
                    int frame[2];
                    VoiceFrame(v, frame);
                    for (int c = 0; c < 2; ++c)
                        track[static_cast<std::size_t>(2 * f + c)] =
                            Saturate(track[static_cast<std::size_t>(2 * f + c)] +
                                     KernelAdd(frame[c], v.volume, pan, c));
                }
                // Frees the slot only after the whole chunk, matching the RefVoice rule.
                if (v.endsWithChunk)
                    v = RefVoice{};
            }
            Filter(t, track);
            Distort(t, track);
            for (std::size_t i = 0; i < track.size(); ++i)
                out[i] = static_cast<SHORT>(Saturate(out[i] + track[i]));
        }
    }

    void Filter(int t, std::vector<int>& data) {
        const int to = cutoff_[t];
        const int from = lastCutoff_[t];
        lastCutoff_[t] = to;
        if (to >= 16384)
            return;
        const auto n = static_cast<DWORD>(data.size());
        double x = from / 16384.0;
        // The cutoff moves linearly from its last value to its target, once per 100 samples (50
        // frames) counted from the chunk start. So the result depends on where chunks begin.
        const double step = (to / 16384.0 - x) / (n * 0.01);
        for (DWORD start = 0; start < n; start += 100) {
            // Maps x in 0..1 to 100 Hz..10 kHz. Cutoff 5000 gives about 408 Hz, and 12000 gives
            // about 2916 Hz. The bandwidth is that frequency divided by Q.
            const double f = std::pow(10.0, 2 * x + 2);
            const int fi = static_cast<int>(f);
            const int bi = static_cast<int>(f / q_[t]);
            const Resonator k = ResonatorFor(44100, fi, bi);
            for (DWORD i = start; i < std::min(n, start + 100); ++i) {
                const int c = static_cast<int>(i % 2);
                // y1_ and y2_ hold each track's last two outputs per channel, and they carry over
                // from chunk to chunk.
                const double y = k.c1 * data[i] - k.c2 * y1_[t][c] - k.c3 * y2_[t][c];
                y2_[t][c] = y1_[t][c];
                y1_[t][c] = y;
                data[i] = static_cast<int>(std::clamp(y, -32767.0, 32767.0));
            }
            x += step;
        }
    }

    void Distort(int t, std::vector<int>& data) const {
        if (distortion_[t] <= 0)
            return;
        // Distortion 6000 gives an amount of about 0.366, and 16384 gives 1.0.
        const float a = static_cast<float>(distortion_[t]) / 16384.0f;
        for (int& s : data)
            s = DistortSample(s, a);
    }

    const Scene& scene_;
    SceneWaves data_;
    RefVoice voices_[64];
    std::vector<int> notes_;
    int cutoff_[16];
    int lastCutoff_[16];
    int distortion_[16] = {};
    float q_[16];
    double y1_[16][2] = {};
    double y2_[16][2] = {};
};

// Where two renderings first differ, for a readable failure.
testing::AssertionResult SameSamples(const std::vector<SHORT>& a, const std::vector<SHORT>& b) {
    if (a.size() != b.size())
        return testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return testing::AssertionFailure() << "first difference at frame " << i / 2 << " channel "
                                               << i % 2 << ": " << a[i] << " vs " << b[i];
    return testing::AssertionSuccess();
}

TEST(MixScene, SoundsAndClips) {
    const Scene scene = MakeScene(true);
    // Chunks of 5000 frames, plus a cut at each event frame.
    const std::vector<SHORT> out = RenderWithMixer(scene, EveryN(scene, 5000));
    const auto loud =
        std::count_if(out.begin(), out.end(), [](SHORT s) { return s == 32767 || s == -32768; });
    const auto silent = std::count(out.begin(), out.end(), SHORT{0});
    EXPECT_GT(loud, 0);                                          // the sums saturate
    EXPECT_LT(static_cast<std::size_t>(silent), out.size() / 4); // and there is sound nearly throughout
}

TEST(MixScene, EveryPartitionIntoChunksGivesTheSameOutputWithoutFilter) {
    const Scene scene = MakeScene(false);
    // The reference rendering cuts only at event frames. Odd lengths such as 4999, 3 and 1, and
    // random cuts, split chunks mid-loop and mid-fade.
    const std::vector<SHORT> whole = RenderWithMixer(scene, Boundaries(scene, {}));
    for (int n : {5000, 4999, 512, 100, 16, 3, 1})
        EXPECT_TRUE(SameSamples(RenderWithMixer(scene, EveryN(scene, n)), whole))
            << "chunks of " << n << " frames";
    for (std::uint32_t seed : {1u, 2u, 3u})
        EXPECT_TRUE(SameSamples(RenderWithMixer(scene, Random(scene, seed, 2000)), whole)) << "seed " << seed;
}

TEST(MixScene, AgreesWithThePerFrameReference) {
    for (bool withFilter : {false, true}) {
        const Scene scene = MakeScene(withFilter);
        for (const std::vector<int>& boundaries :
             {EveryN(scene, 5000), EveryN(scene, 333), Random(scene, 9, 900)}) {
            // A fresh Reference for each partition, because it keeps voice and filter state while
            // rendering.
            Reference reference(scene);
            EXPECT_TRUE(SameSamples(RenderWithMixer(scene, boundaries), reference.Render(boundaries)))
                << (withFilter ? "with" : "without") << " filter, " << boundaries.size() - 1 << " chunks";
        }
    }
}

} // namespace
