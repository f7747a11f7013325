// The pattern thumbnail the host asks for: the instance's pattern as 2-pixel bars, one row per split,
// repeated every loop over the requested song range. Host thread.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "drummachine/app/CPulsatronApp.h"
#include "drummachine/host/PluginInstance.h"
#include "drummachine/pattern/CPatternModel.h"
#include "platform/framework_gdi.h"

namespace {

constexpr COLORREF kBarColour = RGB(50, 100, 150);
// Areas and song positions may reach the 32-bit limits, which puts bars far beyond any device context: pixel
// positions are worked out in 64 bits and cut to this distance before they reach the drawing calls.
constexpr int64_t kFarPixel = int64_t(1) << 29;

struct TickMapping {
    int64_t startTick;
    int64_t endTick;
    float ticksPerPixel;
    float rowHeight;
};

// false when tempo, rate, loop or area leave nothing sensible to draw.
bool MapTicks(const HostRecord& record, WORD ticksPerBeat, TickMapping& map) {
    const PreviewArea& area = record.preview;
    const DWORD rate = record.wfFormat.wf.nSamplesPerSec;
    if (!(record.fTempo >= 1.0f) || rate == 0 || ticksPerBeat == 0 || area.startSample < 0 ||
        area.endSample < 0)
        return false;
    const double microsPerTick = std::trunc(60000000.0 / (double(ticksPerBeat) * record.fTempo));
    if (microsPerTick < 1.0)
        return false;
    const uint32_t product = static_cast<uint32_t>(uint64_t(rate) * uint64_t(microsPerTick));
    if (product == 0)
        return false;
    const double ticksPerSample = 1000000.0 / product;
    map.startTick = int64_t(area.startSample * ticksPerSample);
    map.endTick = int64_t(area.endSample * ticksPerSample);
    map.ticksPerPixel = float(map.endTick - map.startTick) / float(area.width);
    map.rowHeight = float(int64_t(area.height) - 6) * 0.0625f;
    return map.ticksPerPixel > 0.0f;
}

// A pixel distance truncated toward zero, as a conversion to int would, but never beyond kFarPixel.
int64_t Pixels(float distance) {
    return distance >= float(kFarPixel)    ? kFarPixel
           : distance <= -float(kFarPixel) ? -kFarPixel
                                           : int64_t(distance);
}

// A bar 2 pixels high from x to x + width at y; what lies beyond kFarPixel is left out.
void FillBar(CDC& dc, int64_t x, int64_t y, int64_t width) {
    const int64_t left = std::clamp(x, -kFarPixel, kFarPixel);
    const int64_t right = std::clamp(x + width, -kFarPixel, kFarPixel);
    if (right > left && y > -kFarPixel && y < kFarPixel)
        dc.FillSolidRect(int(left), int(y), int(right - left), 2, kBarColour);
}

int64_t RowTop(const PreviewArea& area, const TickMapping& map, int row) {
    return int64_t(area.y) + 3 + Pixels(float(row) * map.rowHeight);
}

void DrawSegment(CDC& dc, const HostRecord& record, const CPatternModel& model, const TickMapping& map,
                 int64_t t, int64_t s, int64_t e) {
    const PreviewArea& area = record.preview;
    const float p = map.ticksPerPixel;
    for (int row = 0; row < kPatternRows; ++row) {
        const int64_t y = RowTop(area, map, row);
        const auto& notes = model.GetRow(row);
        std::size_t i = 0;
        while (i < notes.size() && notes[i]->end < s)
            ++i;
        for (; i < notes.size() && notes[i]->start <= e; ++i) {
            const int64_t start = notes[i]->start;
            const int64_t end = notes[i]->end;
            const int64_t x = area.x + Pixels(float(std::max<int64_t>(0, start - s) + t - map.startTick) / p);
            const int64_t w = std::max<int64_t>(1, Pixels(float(std::min(end, e) - std::max(start, s)) / p));
            FillBar(dc, x, y, w);
        }
    }
}

// A loop no longer than a pixel repeats within every pixel of the area, so each row with a note in the loop
// is one bar across the area. Walking the repetitions one by one could take for ever: a stored state may
// hold a loop of a single tick.
void DrawRowsAcross(CDC& dc, const HostRecord& record, const CPatternModel& model, const TickMapping& map,
                    int64_t loop) {
    const PreviewArea& area = record.preview;
    for (int row = 0; row < kPatternRows; ++row) {
        const auto& notes = model.GetRow(row);
        if (!notes.empty() && notes.front()->start <= loop)
            FillBar(dc, area.x, RowTop(area, map, row), area.width);
    }
}

} // namespace

LONG CPulsatronApp::OnDrawPreview(HostRecord* record) {
    if (record == nullptr)
        return 0;
    PluginInstance* block = LiveInstance(record);
    if (block == nullptr || record->preview.width <= 0)
        return 1;
    auto model = std::unique_ptr<CPatternModel>(new (std::nothrow) CPatternModel());
    if (!model)
        return 1;
    // The loop and the pattern as one setup: no load or edit in between.
    int64_t loop = 0;
    TickMapping map{};
    {
        const auto setupLock = block->controller.LockSetup();
        loop = block->setup.info.loopLength;
        if (loop <= 0 || !MapTicks(*record, block->setup.sequencer.ticksPerBeat, map))
            return 1;
        model->AttachForReading(&block->setup);
    }
    if (map.startTick >= map.endTick)
        return 1;

    CDC dc;
    dc.Attach(record->hdcPreview);
    if (double(map.ticksPerPixel) >= double(loop)) {
        DrawRowsAcross(dc, *record, *model, map, loop);
        dc.Detach();
        return 1;
    }
    int64_t t = map.startTick;
    int64_t s = t % loop;
    int64_t e = std::min(loop, s + (map.endTick - map.startTick));
    while (t < map.endTick) {
        DrawSegment(dc, *record, *model, map, t, s, e);
        t += e - s;
        s = t % loop;
        e = std::min(t - s + loop, map.endTick) % loop;
        if (e <= s)
            e += loop;
    }
    dc.Detach();
    return 1;
}
