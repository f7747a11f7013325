// The engine object's life (construction, destruction, the engine lock) and its forwarders to the voice
// mixer. Constructed and destroyed by the controller at open and close; the forwarders run on the host's
// thread.
#include "DivoDavuza/DivoDavuza.h"

#include <algorithm>
#include <new>

#include "DivoDavuza/Realtime.h"
#include "DivoDavuza/VoiceMixer.h"
#include "platform/kernel.h"

DivoDavuza::LockScope::LockScope(const DivoDavuza& engine) : lock_(engine.engineLock) {
    WaitForSingleObject(lock_, INFINITE);
}

DivoDavuza::LockScope::~LockScope() {
    ReleaseMutex(lock_);
}

DivoDavuza::DivoDavuza()
    : engineLock(CreateMutexA(nullptr, FALSE, nullptr)), mixer(new (std::nothrow) VoiceMixer()) {}

DivoDavuza::~DivoDavuza() {
    if (renderBuffer != nullptr)
        MyFreeGlobalPtr(renderBuffer, static_cast<int>(bufferCapacity), MEMTYPE_RENDER_BUFFER);
    if (secondBuffer != nullptr)
        MyFreeGlobalPtr(secondBuffer, static_cast<int>(bufferCapacity), MEMTYPE_RENDER_BUFFER);
    renderBuffer = nullptr;
    secondBuffer = nullptr;
    if (setup != nullptr)
        FreeNotePool();
    FreeClickSounds();
    mixer.reset();
    CloseHandle(engineLock);
}

int DivoDavuza::GetSplitCount() const {
    return static_cast<int>(std::min<DWORD>(splitCount, kMaxSplits));
}

int DivoDavuza::InitMixer(DWORD tracks, DWORD chunkBytes) {
    mixChunkSize = chunkBytes;
    if (tracks > kMaxMixerTracks || !mixer)
        return 0;
    return mixer->InitTracksAndVoices(tracks, chunkBytes) != 0 ? 1 : 0;
}

int DivoDavuza::InitOutputFormat(DWORD formatId, PCMWAVEFORMAT format) {
    return mixer ? mixer->SetOutputFormat(formatId, format) : 0;
}

void DivoDavuza::ReleaseAllVoices(int stop) {
    if (mixer)
        mixer->SilenceAllVoices(stop);
}

int DivoDavuza::GetActiveVoiceCount() {
    return mixer ? mixer->CountActiveVoices() : 0;
}
