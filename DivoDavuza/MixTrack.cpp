// The stored image of a mixer track (chunk TRCK, 144 bytes, little-endian) and the ranges its persistent
// fields are held to when a stored record is taken over. Called by the setup readers and writers and at open.
#include "DivoDavuza/MixTrack.h"

#include <algorithm>
#include <cmath>

#include "DivoDavuza/LittleEndian.h"
#include "DivoDavuza/MixDistortion.h"

namespace {

// Applies one field operation to every stored field of the image at its offset; the pointer at 0 is
// handled by the callers.
template <class Field> void ForEachStoredField(MixTrack& t, Field&& field) {
    field(4, t.tr_BufferSize);
    field(8, t.tr_Position);
    field(12, t.tr_Reserved12);
    field(16, t.tr_Active);
    field(20, t.tr_Index);
    field(24, t.tr_VoiceCount);
    field(28, t.tr_Volume);
    field(32, t.tr_Pan);
    field(36, t.tr_Reserved36);
    field(40, t.tr_Cutoff);
    field(44, t.tr_LastCutoff);
    field(48, t.tr_Reson.rf_Frequency);
    field(52, t.tr_Reson.rf_Bandwidth);
    field(56, t.tr_Reson.rf_C1);
    field(64, t.tr_Reson.rf_C2);
    field(72, t.tr_Reson.rf_C3);
    field(80, t.tr_Reson.rf_Y1[0]);
    field(88, t.tr_Reson.rf_Y1[1]);
    field(96, t.tr_Reson.rf_Y2[0]);
    field(104, t.tr_Reson.rf_Y2[1]);
    field(112, t.tr_Reserved112[0]);
    field(116, t.tr_Reserved112[1]);
    field(120, t.tr_FormatId);
    field(124, t.tr_Reserved124);
    field(128, t.tr_Q);
    field(132, t.tr_Reserved132);
    field(136, t.tr_Distortion);
    field(140, t.tr_LastDistortion);
}

} // namespace

void EncodeMixTrack(const MixTrack& track, std::span<BYTE, kMixTrackImageSize> image) {
    PutLittleEndian(image, 0, DWORD{0});
    ForEachStoredField(const_cast<MixTrack&>(track),
                       [&](std::size_t offset, const auto& value) { PutLittleEndian(image, offset, value); });
}

void DecodeMixTrack(MixTrack& track, std::span<const BYTE, kMixTrackImageSize> image) {
    ForEachStoredField(track,
                       [&](std::size_t offset, auto& value) { GetLittleEndian(image, offset, value); });
}

int ClampTrackVolume(int volume) {
    return std::clamp(volume, 0, kTrackVolumeMax);
}

int ClampCutoff(int cutoff) {
    return std::clamp(cutoff, kCutoffMin, kCutoffOff);
}

float ClampResonance(float q) {
    return std::isnan(q) ? kResonanceMin : std::clamp(q, kResonanceMin, kResonanceMax);
}

int ClampDistortion(int amount) {
    return std::clamp(amount, 0, kDistortionMax);
}

void RestoreTrackSettings(MixTrack& track, const MixTrack& stored) {
    track.tr_Volume = ClampTrackVolume(stored.tr_Volume);
    track.tr_Reserved36 = stored.tr_Reserved36;
    track.tr_Cutoff = ClampCutoff(stored.tr_Cutoff);
    track.tr_LastCutoff = ClampCutoff(stored.tr_LastCutoff);
    track.tr_Reserved124 = stored.tr_Reserved124;
    track.tr_Q = ClampResonance(stored.tr_Q);
    track.tr_Reserved132 = stored.tr_Reserved132;
    track.tr_Distortion = ClampDistortion(stored.tr_Distortion);
    track.tr_LastDistortion = ClampDistortion(stored.tr_LastDistortion);
}
