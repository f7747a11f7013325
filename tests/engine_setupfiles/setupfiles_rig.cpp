// The setup-file test support: scratch folders, WAVE and byte files, the message-box log and the engine rig.
#include "setupfiles_rig.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/kernel.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

// Makes every folder up to the file's parent (create_directories does nothing for folders that
// exist), so callers can write to the path at once.
std::string ScratchFolder::Path(const std::string& relative) const {
    const fs::path path = *this / relative;
    fs::create_directories(path.parent_path());
    return path.string();
}

namespace {

// Appends the low bytes of value, least significant first: 44100 with 4 bytes gives AC 44 00 00.
void PutWord(std::vector<BYTE>& out, DWORD value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(BYTE(value >> (8 * i)));
}

void PutId(std::vector<BYTE>& out, const char* id) {
    out.insert(out.end(), id, id + 4);
}

} // namespace

// The RIFF size counts "WAVE" (4), the fmt chunk with its header (24), the data header (8) and the
// data. 40 stereo frames give 80 samples, 160 data bytes, a RIFF size of 196 and a 204-byte file.
// The fmt tag lands at byte 20, after the 12-byte RIFF header and the 8-byte fmt header. Byte rate
// is rate × channels × 2 (176400 for stereo 44100), and the block is channels × 2 bytes.
void WriteWaveFile(const std::string& path, const std::vector<SHORT>& samples, int channels, DWORD rate) {
    const DWORD dataBytes = DWORD(samples.size() * 2);
    std::vector<BYTE> file;
    PutId(file, "RIFF");
    PutWord(file, 4 + 24 + 8 + dataBytes, 4);
    PutId(file, "WAVE");
    PutId(file, "fmt ");
    PutWord(file, 16, 4);
    PutWord(file, 1, 2);
    PutWord(file, DWORD(channels), 2);
    PutWord(file, rate, 4);
    PutWord(file, rate * DWORD(channels) * 2, 4);
    PutWord(file, DWORD(channels) * 2, 2);
    PutWord(file, 16, 2);
    PutId(file, "data");
    PutWord(file, dataBytes, 4);
    for (SHORT sample : samples)
        PutWord(file, WORD(sample), 2);
    WriteBytes(path, file);
}

// Gives frames × 2 values, both channels of a frame in turn, each one more than the last;
// RampSamples(25, 10) gives 10 to 59.
std::vector<SHORT> RampSamples(int frames, SHORT first) {
    std::vector<SHORT> samples;
    for (int i = 0; i < frames * 2; ++i)
        samples.push_back(SHORT(first + i));
    return samples;
}

// 4000 samples give 8000 data bytes. Cutting 1000 leaves a data chunk that declares 8000 bytes but
// holds 7000.
void WriteCutShortWave(const std::string& path) {
    WriteWaveFile(path, std::vector<SHORT>(4000, 100), 2, 44100);
    std::vector<BYTE> bytes = ReadBytes(path);
    bytes.resize(bytes.size() - 1000);
    WriteBytes(path, bytes);
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened gives an empty vector, since the stream iterator starts at its end.
std::vector<BYTE> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Answering IDOK lets the engine carry on as if OK was pressed. The previous handler is kept so
// the destructor can put it back, which lets logs nest.
MessageBoxLog::MessageBoxLog() {
    previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
        shown.push_back(request);
        if (onShow)
            onShow(request);
        return IDOK;
    });
}

MessageBoxLog::~MessageBoxLog() {
    platform::SetMessageBoxHandler(previous_);
}

// contentFolder is declared first, so it is set before the engine copies it. setup must point at
// the state before InitSetup. The wave folder starts at the scratch root; the relocation tests
// compare against that value. The output record is mono 16-bit 44100 Hz: 88200 bytes a second,
// 2-byte blocks.
EngineRig::EngineRig(const ScratchFolder& folder)
    : contentFolder(folder.Path("out/Tamboro/")), state(std::make_unique<SetupState>()),
      engine(std::make_unique<DivoDavuza>()) {
    engine->setup = state.get();
    platform::CopyPath(engine->contentFolder, MAX_PATH, contentFolder);
    platform::CopyPath(engine->modulePath, MAX_PATH, folder.Path("out/Tamboro.Syn"));
    platform::CopyPath(engine->waveFolder, MAX_PATH, folder.Root());
    engine->InitSetup(kMaxSplits, ENGINE_MODE_DRUMS);
    engine->InitMixer(kMaxMixerTracks, 20000);
    record.wfFormat.wf.wFormatTag = WAVE_FORMAT_PCM;
    record.wfFormat.wf.nChannels = 1;
    record.wfFormat.wf.nSamplesPerSec = 44100;
    record.wfFormat.wf.nAvgBytesPerSec = 88200;
    record.wfFormat.wf.nBlockAlign = 2;
    record.wfFormat.wBitsPerSample = 16;
    record.fTempo = 120.0f;
    engine->InitOutput(&record);
}

// Waves and the event buffer are freed while the engine still exists. The sequencer's lock handle
// lives in the state and is closed only after the engine is gone.
EngineRig::~EngineRig() {
    engine->ResetSplits();
    engine->FreeEventBuffer(&state->sequencer);
    engine.reset();
    CloseHandle(state->sequencer.lock);
}

// Flags 20 load the wave as a dropped wave is. The rig then marks the split in use and loaded, as
// the drop does.
void EngineRig::LoadWave(int i, const std::string& path) {
    Split& s = split(i);
    if (!engine->LoadWaveIntoSplit(&s, 20, path.c_str()))
        throw std::runtime_error("wave not loaded: " + path);
    s.inUse = 1;
    s.waveState = WAVE_STATE_LOADED;
}

// Rewinds the play position to the first event, so the sequencer does not keep an index or pointer
// into the old pattern.
void EngineRig::SetPattern(const std::vector<PatternEvent>& events) {
    PatternSequencer& sequencer = state->sequencer;
    WaitForSingleObject(sequencer.lock, INFINITE);
    std::copy(events.begin(), events.end(), sequencer.events);
    sequencer.count = DWORD(events.size());
    sequencer.index = 0;
    sequencer.current = sequencer.events;
    ReleaseMutex(sequencer.lock);
}

std::vector<PatternEvent> EngineRig::Pattern() const {
    const PatternSequencer& sequencer = state->sequencer;
    WaitForSingleObject(sequencer.lock, INFINITE);
    std::vector<PatternEvent> events(sequencer.events, sequencer.events + sequencer.count);
    ReleaseMutex(sequencer.lock);
    return events;
}

// The buffer pointer is cleared after rendering so the record does not keep a pointer into the
// caller's vector. If PrepareRenderBuffers fails, the answer is 0 and nothing is rendered.
int EngineRig::Render(int channel, int position, std::vector<SHORT>& samples) {
    record.nChannel = channel;
    record.nPosition = position;
    record.nSamples = LONG(samples.size());
    record.lpBuffer = samples.data();
    DivoDavuza::LockScope lock(*engine);
    const int answer = engine->PrepareRenderBuffers(&record) ? engine->RenderForHost(&record) : 0;
    record.lpBuffer = nullptr;
    return answer;
}

// Zero-initialised, so the fields not set here are 0.
PatternEvent NoteEvent(WORD bar, WORD tick, BYTE status, BYTE key, BYTE velocity) {
    PatternEvent event{};
    event.bar = bar;
    event.tick = tick;
    event.status = status;
    event.data1 = key;
    event.data2 = velocity;
    return event;
}
