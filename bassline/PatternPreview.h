// Layout of the pattern thumbnail the host asks for (SYNOP_DRAW_PREVIEW): one LED per sounding step of the
// song range, in the row of its note. Called on the host's thread.
#pragma once

#include "bassline/FormLayout.h"
#include "bassline/Rounding.h"
#include "bassline/SynthEngine.h"
#include "protocol/HostProtocol.h"

#include <cstdint>
#include <limits>

struct PreviewLed {
    int x, y, width, height;
    int picture; // 0, 1, 2: the LED of octave 2, 3, 4
};

// Whether a span from start of that length lies within the coordinate range, its end included.
inline bool FitsCoordinates(std::int64_t start, int length) {
    return start >= std::numeric_limits<int>::min() && start + length <= std::numeric_limits<int>::max();
}

// Calls draw(const PreviewLed&) for every LED of the thumbnail, in step order. Nothing for an area narrower
// than 32 pixels or a song range shorter than one step. Ranges that start before 0 continue the pattern
// backwards. LEDs that would reach beyond the coordinate range are left out: no picture is that large.
template <class Draw> void ForEachPreviewLed(const PreviewArea& area, const TSynthState& state, Draw draw) {
    const std::int64_t stepLength = state.samplesPerStep;
    if (area.width < 32 || stepLength <= 0 || state.stepCount <= 0)
        return;
    const std::int64_t span = std::int64_t{area.endSample} - area.startSample;
    if (span < stepLength)
        return;
    const std::int64_t stepCount = state.stepCount <= kMaxSteps ? state.stepCount : kMaxSteps;
    std::int64_t firstStep = area.startSample / stepLength;
    if (area.startSample % stepLength < 0)
        --firstStep;
    const std::int64_t count = span / stepLength;
    const double columnWidth = area.width / (static_cast<double>(span) / static_cast<double>(stepLength));
    const double rowHeight = (static_cast<double>(area.height) - 6) / 12.0;
    const int ledWidth = RoundToInt(columnWidth);
    if (ledWidth < 1)
        return; // every light would be 0 pixels wide: nothing to draw, however many steps the range holds
    for (std::int64_t k = 0; k < count; ++k) {
        std::int64_t step = (k + firstStep) % stepCount;
        if (step < 0)
            step += stepCount;
        const StepNote& note = state.notes[step];
        const int index = NoteNameIndex(note[0], note[1]);
        if (index < 0 || note[2] < '2' || note[2] > '4')
            continue;
        const std::int64_t x = std::int64_t{area.x} + RoundToInt(static_cast<double>(k) * columnWidth);
        const std::int64_t y = std::int64_t{area.y} + RoundToInt((11 - index) * rowHeight);
        if (!FitsCoordinates(x, ledWidth) || !FitsCoordinates(y, kLedHeight))
            continue;
        draw(PreviewLed{static_cast<int>(x), static_cast<int>(y), ledWidth, kLedHeight, note[2] - '2'});
    }
}
