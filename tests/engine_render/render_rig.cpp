// The render rig: engine set-up, synthetic split waves, patterns and host-like render requests.
#include "render_rig.h"

#include <algorithm>

#include "DivoDavuza/VoiceReader.h"
#include "platform/kernel.h"

// The tick is split into a bar of kTicksPerBar (1536) ticks and a tick within that bar; for
// example, tick 1600 gives bar 1, tick 64. Status 0x90 is a MIDI note-on on channel 0, and the key
// comes from SplitKey.
PatternEvent NoteOnAt(DWORD tick, int split, BYTE velocity) {
    PatternEvent event{};
    event.bar = WORD(tick / kTicksPerBar);
    event.tick = WORD(tick % kTicksPerBar);
    event.status = 0x90;
    event.data1 = BYTE(SplitKey(split));
    event.data2 = velocity;
    return event;
}

// The note-off is built from a note-on with velocity 0, so its bar, tick and key match that
// note's; only the status changes to 0x80.
PatternEvent NoteOffAt(DWORD tick, int split) {
    PatternEvent event = NoteOnAt(tick, split, 0);
    event.status = 0x80;
    return event;
}

std::vector<SHORT> ImpulseWave(SHORT value, int frames) {
    std::vector<SHORT> wave(size_t(frames) * 2, 0);
    wave[0] = value;
    wave[1] = value;
    return wave;
}

RenderRig::RenderRig(float tempo)
    : state(std::make_unique<SetupState>()), engine(std::make_unique<DivoDavuza>()) {
    // Holds one wave slot per split, so SetWave can store the samples that a split points into.
    waves_.resize(kMaxSplits);
    engine->setup = state.get();
    engine->InitSetup(kMaxSplits, ENGINE_MODE_DRUMS);
    for (Split& split : state->splits) // every split takes part in note matching, with or without a wave
        split.inUse = 1;
    engine->InitMixer(kMaxMixerTracks, 20000);
    // The host's buffer is one 16-bit channel at kHostRate, so the byte rate is 44100 * 2 = 88200
    // and each frame takes 2 bytes.
    record.wfFormat.wf.wFormatTag = WAVE_FORMAT_PCM;
    record.wfFormat.wf.nChannels = 1;
    record.wfFormat.wf.nSamplesPerSec = kHostRate;
    record.wfFormat.wf.nAvgBytesPerSec = kHostRate * 2;
    record.wfFormat.wf.nBlockAlign = 2;
    record.wfFormat.wBitsPerSample = 16;
    record.fTempo = tempo;
    engine->InitOutput(&record);
}

RenderRig::~RenderRig() {
    // The splits are cleared first so that no split still points into waves_ when the rig is
    // destroyed.
    for (Split& split : state->splits) { // the waves belong to the rig
        split.waveData = nullptr;
        split.waveSize = 0;
        split.waveState = WAVE_STATE_NONE;
    }
    // The event buffer is freed through the engine, so this must come before engine.reset(); the
    // sequencer lock handle is closed last.
    engine->FreeEventBuffer(&state->sequencer);
    engine.reset();
    CloseHandle(state->sequencer.lock);
}

void RenderRig::SetWave(int index, std::vector<SHORT> interleaved) {
    // The size is taken before the padding, so waveSize counts only the caller's frames and not
    // the spare zeros.
    const DWORD bytes = DWORD(interleaved.size() * sizeof(SHORT));
    waves_[index] = std::move(interleaved);
    waves_[index].resize(waves_[index].size() + kWaveSpareBytes / sizeof(SHORT), 0); // as the reader expects
    Split& split = state->splits[index];
    split.inUse = 1;
    split.waveData = reinterpret_cast<BYTE*>(waves_[index].data());
    split.waveSize = bytes;
    split.waveState = WAVE_STATE_LOADED;
    split.waveRate = kHostRate;
    split.releaseTime = 0;
}

void RenderRig::SetPattern(const std::vector<PatternEvent>& events) {
    PatternSequencer& sequencer = state->sequencer;
    SequencerLockScope lock(sequencer);
    // All slots are cleared first so that no events from a longer earlier pattern remain past
    // count; reading then starts again at the first event.
    std::fill_n(sequencer.events, kMaxPatternEvents, PatternEvent{});
    std::copy(events.begin(), events.end(), sequencer.events);
    sequencer.count = DWORD(events.size());
    sequencer.index = 0;
    sequencer.current = sequencer.events;
}

void RenderRig::StartRecording() {
    DivoDavuza::LockScope lock(*engine);
    engine->StartTransport();
    state->sequencer.transport = TRANSPORT_RECORDING;
}

RenderRig::Reply RenderRig::Request(int channel, int position, int samples) {
    Reply reply;
    // The buffer is never smaller than kMinimumBuffer: a request for 1 sample still gets 64. It is
    // prefilled with kUntouched so tests can see which samples the engine wrote.
    reply.samples.assign(size_t(std::max(samples, kMinimumBuffer)), kUntouched);
    record.nChannel = channel;
    record.nPosition = position;
    record.nSamples = samples;
    record.lpBuffer = reply.samples.data();
    DivoDavuza::LockScope lock(*engine);
    // A message that changes nothing: a block rendered for this request plays and drains it.
    engine->messageQueue[0] = 0xC0;
    engine->messageCount = 1;
    reply.answer = engine->PrepareRenderBuffers(&record) ? engine->RenderForHost(&record) : 0;
    // Only a freshly rendered block drains the queued message, so a count of zero marks a render.
    // The count is then reset so the next request starts from a clean queue.
    reply.rendered = engine->messageCount == 0;
    engine->messageCount = 0;
    // The reply's storage leaves with the return value, so record keeps no pointer to it.
    record.lpBuffer = nullptr;
    return reply;
}

std::vector<SHORT> RenderRig::RenderStream(int totalFrames, int blockFrames) {
    return RenderStream(totalFrames, std::vector<int>{blockFrames});
}

// Block sizes repeat in turn, and the last block is cut to what remains; for example, 1000 frames
// with the cycle {441} gives blocks of 441, 441 and 118.
std::vector<SHORT> RenderRig::RenderStream(int totalFrames, const std::vector<int>& blockCycle) {
    std::vector<SHORT> stream(size_t(totalFrames) * 2, 0);
    size_t next = 0;
    for (int position = 0; position < totalFrames;) {
        const int n = std::min(blockCycle[next++ % blockCycle.size()], totalFrames - position);
        RenderBlock(position, n, stream.data() + size_t(position) * 2);
        position += n;
    }
    return stream;
}

// Each reply is mono; left goes to the even slots and right to the odd slots of the interleaved
// output.
void RenderRig::RenderBlock(int position, int frames, SHORT* interleaved) {
    for (int channel = 0; channel < 2; ++channel) {
        const Reply reply = Request(channel, position, frames);
        for (int i = 0; i < frames; ++i)
            interleaved[size_t(i) * 2 + size_t(channel)] = reply.samples[size_t(i)];
    }
}
