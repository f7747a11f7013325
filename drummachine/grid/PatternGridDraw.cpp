// The pattern grid's picture: bar and beat lines, the quantize markers, the notes and the rubber band,
// limited to the ticks of the clip rectangle. Editor window thread (the window's paint).
#include <algorithm>

#include "drummachine/graphics/TruncToInt.h"
#include "drummachine/grid/CPatternGrid.h"

namespace {

// Beat lines closer than this many pixels are left out.
constexpr double kMinBeatPixels = 6.0;

} // namespace

// The axis starts half a marker in from the left edge, the same axis the mouse code uses, so that
// hits match what is drawn.
void CPatternGrid::Draw(CDrawSurface* target, const RECT* clip) {
    if (target == nullptr || clip == nullptr || view_ == nullptr)
        return;
    const int start = view_->startTick;
    const int end = view_->endTick;
    const int axisLeft = rect_.left + halfMarkerWidth_;
    const int axisWidth = rect_.right - axisLeft - 1;
    // An empty view or an area without width has no mapping to pixels.
    if (end <= start || axisWidth <= 0)
        return;
    // For example, a view from 0 to 1920 over 192 pixels gives 10 ticks per pixel, and originX
    // puts the start tick at axisLeft.
    const float ticksPerPixel = float(end - start) / float(axisWidth);
    const int originX = axisLeft - TruncToInt(float(start) / ticksPerPixel);
    auto xOf = [&](int tick) { return TruncToInt(float(tick) / ticksPerPixel) + originX; };
    const TimingBlock timing = model.GetTiming();
    const int ticksPerBeat = timing.ticksPerBeat;
    // Half a marker's width in ticks widens the clip's tick span, so that images centred just
    // outside the clip still draw their overlapping half.
    const int margin = TruncToInt(float(markerImage_.GetWidth()) * ticksPerPixel * 0.5f);

    int from = TruncToInt(float(clip->left - axisLeft - 2) * ticksPerPixel) - margin + start;
    from = std::max(from, start);
    int to = TruncToInt(float(std::min(int(clip->right), int(rect_.right) - 1) - axisLeft) * ticksPerPixel) +
             margin + start;
    to = std::min(to, end);

    // At 480 ticks per beat and 10 ticks per pixel, beats are 48 pixels apart and are drawn; bar
    // lines are drawn at any spacing.
    const bool drawBeats = float(ticksPerBeat) / ticksPerPixel >= kMinBeatPixels;
    // Rounds down to a beat, then steps up one beat if that falls before the view. Beat numbers
    // count from tick 0, so every beatsPerBar-th one is a bar line.
    int t = from - from % ticksPerBeat;
    if (t < start)
        t += ticksPerBeat;
    for (int beat = t / ticksPerBeat; t < to; t += ticksPerBeat, ++beat) {
        const int x = xOf(t);
        const RECT line{x, rect_.top, x + 1, rect_.bottom};
        if (beat % timing.beatsPerBar == 0)
            target->FillSolid(&line, kBarLineColour);
        else if (drawBeats)
            target->FillSolid(&line, kBeatLineColour);
    }

    if (model.IsQuantizeOn()) {
        const int step = Step();
        int first = model.Quantize(from);
        if (first < from)
            first += step;
        // Markers sit at each quantize step inside the span, vertically centred in every row that
        // starts above the bottom.
        int y = rect_.top + rowHeight_ / 2 - markerImage_.GetHeight() / 2;
        for (int row = 0; row < kPatternRows && y < rect_.bottom; ++row, y += rowHeight_) {
            for (int tick = first; tick < to; tick += step) {
                const POINT at{xOf(tick) - markerImage_.GetWidth() / 2, y};
                markerImage_.BlitSurface(*target, &at, nullptr, nullptr);
            }
        }
    }

    int centreY = rect_.top + rowHeight_ / 2;
    for (int row = 0; row < kPatternRows && centreY < rect_.bottom; ++row, centreY += rowHeight_) {
        for (const auto& note : model.GetRow(row)) {
            if (note->end < from)
                continue;
            // The break treats each row as ordered by ascending start.
            if (note->start > to)
                break;
            CDrawSurface& image = note->IsSelected() ? selectedNoteImage_ : noteImage_;
            const POINT at{xOf(note->start) - image.GetWidth() / 2, centreY - image.GetHeight() / 2};
            image.BlitSurface(*target, &at, nullptr, nullptr);
        }
    }

    // The band is framed last, so its outline lies over the notes.
    if (mode_ == GridModeRubberBand)
        target->FrameSolid(&band_, kRubberBandColour);
}
