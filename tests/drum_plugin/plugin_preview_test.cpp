// The pattern thumbnail drawn into a host's memory DC: bars where the tick mapping puts them, nothing outside
// the area, and nothing at all for degenerate requests.
#include <climits>
#include <cmath>

#include "platform/gdi.h"
#include "plugin_rig.h"

using namespace drumrig;

namespace {

// A pixel of exactly this colour counts as a drawn bar.
constexpr COLORREF kBar = RGB(50, 100, 150);
// The 800 × 60 canvas is larger than the 614 × 38 area at (100, 10), so columns and rows on every
// side of the area can be checked.
constexpr int kCanvasWidth = 800;
constexpr int kCanvasHeight = 60;
constexpr int kLoop = 6144;

class DrumPreviewTest : public ::testing::Test {
  protected:
    MessageBoxSpy boxes;
    Plugin plugin;
    std::unique_ptr<HostRecord> record = MakeRecord();
    // The bitmap is selected into this DC in SetUp. TearDown closes the instance first and then
    // releases both.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = MakeCanvas();

    // A 32-bit top-down DIB section, so that the colours read back are the colours drawn.
    static HBITMAP MakeCanvas() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kCanvasWidth;
        // A negative height makes the bitmap top-down, so y 0 is the top row when read back with
        // GetPixel.
        info.bmiHeader.biHeight = -kCanvasHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    }

    void SetUp() override {
        SelectObject(dc, bitmap);
        ASSERT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, record.get()), 1);
        // The instance is opened before the DC and area are filled in. The draw call reads them
        // from the record.
        record->hdcPreview = dc;
        record->preview = PreviewArea{};
        record->preview.x = 100;
        record->preview.y = 10;
        record->preview.width = 614;
        record->preview.height = 38; // rows 2 pixels apart
    }
    void TearDown() override {
        plugin.Call(SYNOP_CLOSE_INSTANCE, record.get());
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // Samples per tick at 44100 Hz and 120 bpm, as the plug-in maps them.
    static double TicksPerSample() { return 1000000.0 / (44100.0 * std::trunc(60000000.0 / (384 * 120.0))); }
    // Rounds up. For example, tick 6144 gives 6144 × 57.4182 = 352,777.4, so sample 352,778.
    static LONG SampleOfTick(int tick) { return LONG(std::ceil(tick / TicksPerSample())); }
    bool IsBar(int x, int y) const { return GetPixel(dc, x, y) == kBar; }
    // Counts bar pixels in columns [from, to), clipped to the canvas.
    int BarsInColumns(int from, int to) const {
        int n = 0;
        for (int x = std::max(0, from); x < std::min(kCanvasWidth, to); ++x)
            for (int y = 0; y < kCanvasHeight; ++y)
                n += IsBar(x, y);
        return n;
    }
    // Row r is 2 pixels high and starts 3 pixels below the area's top. With y = 10, key 36 (row 0)
    // lies at y 13 and 14.
    int RowY(int row) const { return record->preview.y + 3 + 2 * row; }
};

TEST_F(DrumPreviewTest, OneLoopDrawsEachNoteOnceAtItsTick) {
    record->preview.startSample = 0;
    record->preview.endSample = SampleOfTick(kLoop);
    ASSERT_EQ(plugin.Call(SYNOP_DRAW_PREVIEW, record.get()), 1);
    // p is ticks per pixel, 6144 / 614 = 10.0065. For example, a note at tick 1536 lands at x =
    // 100 + int(153.5) = 253.
    const float p = float(kLoop) / 614.0f;
    for (const DefaultNote& note : DefaultPattern()) {
        const int x = record->preview.x + int(float(note.tick) / p);
        EXPECT_TRUE(IsBar(x, RowY(note.key - 36))) << "tick " << note.tick << " key " << note.key;
        // The second pixel row of the same note.
        EXPECT_TRUE(IsBar(x, RowY(note.key - 36) + 1));
    }
    EXPECT_EQ(BarsInColumns(0, record->preview.x), 0);
    // Column x + 614 itself is left unchecked. Nothing may appear from the next column on.
    EXPECT_EQ(BarsInColumns(record->preview.x + 614 + 1, kCanvasWidth), 0);
}

TEST_F(DrumPreviewTest, RangeInTheThirdRepetitionStartsAtTheAreaEdge) {
    // Ticks 12,288 to 18,432, the third repetition of the loop. Its kick at tick 0 must land on
    // the area's left edge.
    record->preview.startSample = SampleOfTick(2 * kLoop);
    record->preview.endSample = SampleOfTick(3 * kLoop);
    ASSERT_EQ(plugin.Call(SYNOP_DRAW_PREVIEW, record.get()), 1);
    EXPECT_EQ(BarsInColumns(0, record->preview.x), 0);
    EXPECT_TRUE(IsBar(record->preview.x, RowY(0))) << "the kick at the loop's start";
}

TEST_F(DrumPreviewTest, RangeShorterThanTheLoopStaysInsideTheArea) {
    record->preview.startSample = 0;
    // Half a loop spread over the whole width. The bars must still stay inside.
    record->preview.endSample = SampleOfTick(kLoop / 2);
    ASSERT_EQ(plugin.Call(SYNOP_DRAW_PREVIEW, record.get()), 1);
    EXPECT_GT(BarsInColumns(record->preview.x, record->preview.x + 614), 0);
    EXPECT_EQ(BarsInColumns(record->preview.x + 614 + 1, kCanvasWidth), 0);
}

TEST_F(DrumPreviewTest, DegenerateRequestsDrawNothing) {
    // Each case changes one of tempo, rate or width away from the working values.
    struct Case {
        const char* shows;
        float tempo;
        DWORD rate;
        LONG width;
    } cases[] = {
        {"tempo 0", 0.0f, 44100, 614},
        {"negative tempo", -120.0f, 44100, 614},
        {"rate 0", 120.0f, 0, 614},
        {"width 0", 120.0f, 44100, 0},
        {"tempo so low the mapping overflows", 0.001f, 44100, 614},
    };
    for (const Case& c : cases) {
        record->fTempo = c.tempo;
        record->wfFormat.wf.nSamplesPerSec = c.rate;
        record->preview.width = c.width;
        record->preview.startSample = 0;
        // The same range for every case, so only the changed value can explain a blank canvas.
        record->preview.endSample = 400000;
        EXPECT_EQ(plugin.Call(SYNOP_DRAW_PREVIEW, record.get()), 1) << c.shows;
        EXPECT_EQ(BarsInColumns(0, kCanvasWidth), 0) << c.shows;
    }
    // A loop length of 0 from a host's state stream.
    record->fTempo = 120.0f;
    record->wfFormat.wf.nSamplesPerSec = 44100;
    record->preview.width = 614;
    // Set straight on the instance's state, and restored after the check to leave the state as
    // SetUp made it.
    StateOf(*record).info.loopLength = 0;
    EXPECT_EQ(plugin.Call(SYNOP_DRAW_PREVIEW, record.get()), 1);
    EXPECT_EQ(BarsInColumns(0, kCanvasWidth), 0);
    StateOf(*record).info.loopLength = kLoop;
}

TEST_F(DrumPreviewTest, AreasAtTheEndsOfTheIntegerRangeDrawOnlyWhereTheyLie) {
    const LONG oneLoop = SampleOfTick(kLoop);
    const POINT kick{100, 13}; // row 0 at the area's left edge, 3 pixels below its top
    const POINT none{-1, -1};
    struct Case {
        const char* shows;
        LONG x, y, width, height, endSample;
        POINT bar; // the kick's bar on the canvas, or none: nothing on the canvas
    } cases[] = {
        {"the widest area", 100, 10, INT_MAX, 38, oneLoop, kick},
        {"an area reaching up to the largest x", 100, 10, INT_MAX - 100, 38, oneLoop, kick},
        {"the tallest area", 100, 10, 614, INT_MAX, oneLoop, kick},
        {"the most negative height", 100, 10, 614, INT_MIN, oneLoop, kick},
        {"the last sample the host can name", 100, 10, 614, 38, INT_MAX, kick},
        {"an area at the largest x", INT_MAX - 300, 10, 614, 38, oneLoop, none},
        {"an area at the largest y", 100, INT_MAX - 1, 614, 38, oneLoop, none},
        {"an area from the smallest x", INT_MIN, 10, INT_MAX, 38, oneLoop, none},
        {"an area from the smallest y", 100, INT_MIN, 614, INT_MAX, oneLoop, none},
    };
    for (const Case& c : cases) {
        // Blacked before each case, so a bar from an earlier case cannot pass for this one.
        PatBlt(dc, 0, 0, kCanvasWidth, kCanvasHeight, BLACKNESS);
        record->preview.x = c.x;
        record->preview.y = c.y;
        record->preview.width = c.width;
        record->preview.height = c.height;
        record->preview.startSample = 0;
        record->preview.endSample = c.endSample;
        EXPECT_EQ(plugin.Call(SYNOP_DRAW_PREVIEW, record.get()), 1) << c.shows;
        // A negative bar x marks the cases where the area lies wholly off the canvas and nothing
        // may show.
        if (c.bar.x < 0)
            EXPECT_EQ(BarsInColumns(0, kCanvasWidth), 0) << c.shows;
        else
            EXPECT_TRUE(IsBar(c.bar.x, c.bar.y)) << c.shows;
    }
}

// A stored state may hold a loop of a few ticks: a loop no longer than a pixel is drawn at once as one bar
// across the area in each row with a note inside the loop, however many repetitions the range holds (here
// about 10^12 ticks: one microsecond per tick at 1000 samples per second).
TEST_F(DrumPreviewTest, ALoopShorterThanAPixelFillsTheRowsThatSoundInIt) {
    // trunc(60,000,000 / (384 × 150,000)) = trunc(1.04) = 1 microsecond per tick. At 1000 samples
    // per second that is 1000 ticks per sample, so INT_MAX samples are about 2.1 × 10^12 ticks.
    record->fTempo = 150000.0f;
    record->wfFormat.wf.nSamplesPerSec = 1000;
    // Loops of 1 and 96 ticks. Both are far under one pixel, about 3.5 × 10^9 ticks over 614
    // pixels.
    for (const DWORD loop : {1u, 96u}) {
        PatBlt(dc, 0, 0, kCanvasWidth, kCanvasHeight, BLACKNESS);
        StateOf(*record).info.loopLength = loop;
        record->preview.startSample = 0;
        record->preview.endSample = INT_MAX;
        ASSERT_EQ(plugin.Call(SYNOP_DRAW_PREVIEW, record.get()), 1);
        for (int row = 0; row < 16; ++row) {
            bool sounds = false;
            for (const DefaultNote& note : DefaultPattern())
                sounds = sounds || (note.key - 36 == row && DWORD(note.tick) <= loop);
            // The left edge, the middle and the last column of the area.
            for (const int x : {record->preview.x, record->preview.x + 307, record->preview.x + 613})
                EXPECT_EQ(IsBar(x, RowY(row)), sounds) << "loop " << loop << " row " << row << " x " << x;
        }
        EXPECT_EQ(BarsInColumns(0, record->preview.x), 0);
        // Unlike the one-loop test, column x + 614 is checked here too.
        EXPECT_EQ(BarsInColumns(record->preview.x + 614, kCanvasWidth), 0);
    }
    // Restores the loop length SetUp's instance had.
    StateOf(*record).info.loopLength = kLoop;
}

} // namespace
