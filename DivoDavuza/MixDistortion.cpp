// The waveshaping distortion of a mixer track, in single precision as the instrument computes it.
// Render thread, inside MixChunk.
#include "DivoDavuza/MixDistortion.h"

#include <cmath>
#include <cstdlib>

void Distort(SHORT* data, DWORD samples, float amount, float kneeDb) {
    const float gain = std::pow(10.0f, amount);
    const float knee = 32768.0f * std::pow(10.0f, kneeDb * 0.05f);
    if (samples == 0 || data == nullptr || !(amount > 0.0f))
        return;
    const float dryWeight = (100.0f - amount) * 0.01f;
    const float bendWeight = amount * 0.01f;
    const float kneeInput = knee / gain;
    const DWORD count = samples / 2 * 2;
    for (DWORD i = 0; i < count; ++i) {
        const int s = data[i];
        const auto magnitude = static_cast<float>(std::abs(s));
        float y;
        if (magnitude < kneeInput) {
            y = magnitude * gain;
        } else {
            const float over = magnitude - kneeInput;
            y = knee + dryWeight * over +
                bendWeight * 32700.0f * (std::sqrt(over / (32768.0f - kneeInput) + 0.01f) - 0.1f);
        }
        if (y > 32767.0f)
            y = 32767.0f;
        data[i] = static_cast<SHORT>(s > 0 ? y : -y);
    }
}
