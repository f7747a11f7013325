// The copy of the mixer-track table out of one engine and into another, used when an instance is opened as a
// copy of another. Runs at open, before the new instance can render.
#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/VoiceMixer.h"

int DivoDavuza::SaveTracks(MixTrack* out) const {
    if (!mixer)
        return 0;
    const DWORD count = mixer->GetTrackCount();
    for (DWORD i = 0; i < count; ++i)
        out[i] = mixer->GetTrack(i);
    return static_cast<int>(count);
}

int DivoDavuza::RestoreTracks(const MixTrack* in) {
    if (!mixer)
        return 0;
    const DWORD count = mixer->GetTrackCount();
    for (DWORD i = 0; i < count; ++i)
        mixer->RestoreTrack(i, in[i]);
    return static_cast<int>(count);
}
