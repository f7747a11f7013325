// The host's two threads on one instance: its audio thread renders block after block while its main thread
// turns the editor's knobs, edits steps and runs the pattern commands, or loads, saves, copies, previews,
// shows and hides the instance. Run under ThreadSanitizer (scripts/test --thread) these show that the render
// shares nothing with the main thread but the hand-overs.
#include "HostRecords.h"
#include "bassline/BasslinePlugin.h"
#include "bassline/BuiltinPatterns.h"
#include "bassline/FormLayout.h"
#include "bassline/ui/BitmapCanvas.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

constexpr int kBlock = 256;
// The main thread goes on at least until the audio thread has rendered this many blocks meanwhile.
constexpr int kOverlappingBlocks = 20;

class AudioThread : public ::testing::Test {
  protected:
    void SetUp() override {
        RecordedCallbacks().clear();
        record = NewRecord(1);
        plugin.Dispatch(SYNOP_OPEN_INSTANCE, record.get());
        plugin.Dispatch(SYNOP_SHOW_EDITOR, record.get());
    }
    void TearDown() override {
        StopRendering();
        plugin.Dispatch(SYNOP_CLOSE_INSTANCE, record.get());
    }

    // Renders the instance in host blocks until StopRendering, from a thread of its own; returns once the
    // first block is out.
    void StartRendering() {
        audio = std::thread([this] {
            std::vector<std::int16_t> buffer(kBlock);
            for (LONG position = 0; !stop.load(); position += kBlock) {
                record->lpBuffer = buffer.data();
                record->nSamples = kBlock;
                record->nPosition = position;
                plugin.Dispatch(SYNOP_RENDER, record.get());
                for (const std::int16_t sample : buffer)
                    if (sample > 32000 || sample < -32000)
                        outOfRange.store(true);
                blocks.fetch_add(1);
            }
        });
        while (blocks.load() == 0)
            std::this_thread::yield();
    }
    void StopRendering() {
        stop.store(true);
        if (audio.joinable())
            audio.join();
    }

    BasslinePlugin plugin;
    std::unique_ptr<HostRecord> record;
    std::thread audio;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> outOfRange{false};
};

TEST_F(AudioThread, EditorTurnsKnobsAndEditsStepsWhileItRenders) {
    TFormMirvelSynth& form = *plugin.Form();
    StartRendering();
    for (int i = 0; i < 300 || blocks.load() < kOverlappingBlocks; ++i) {
        form.KnobCutoff().SetPosition(i % 101);
        form.KnobReso().SetPosition((i * 7) % 101);
        form.KnobDecay().SetPosition((i * 3) % 101);
        form.KnobTune().SetPosition(i % 25);
        if (i % 2 == 0)
            form.but_squareMouseDown();
        else
            form.but_sawMouseDown();
        const int column = i % kGridColumns, row = i % kGridRows;
        form.stepseqMouseDown(TMouseButton::mbLeft, ssLeft, kColumnX[column] + 2, kRowY[row] + 2);
        form.stepseqMouseMove(ssLeft, kColumnX[(column + 1) % kGridColumns] + 2, kRowY[row] + 2);
        form.stepseqMouseUp();
        if (i % 50 == 0)
            form.Random1Click();
        if (i % 50 == 25)
            form.Clear1Click();
    }
    StopRendering();
    EXPECT_FALSE(outOfRange.load());
}

TEST_F(AudioThread, HostRequestsOfTheMainThreadRunWhileItRenders) {
    TSynthState loaded;
    ResetEngine(loaded);
    TBitmapCanvas preview(200, 60);
    record->hdcPreview = preview.DC();
    record->preview.width = 200;
    record->preview.height = 60;
    record->preview.endSample = 16 * 5512;
    StartRendering();
    for (int i = 0; i < 40 || blocks.load() < kOverlappingBlocks; ++i) {
        ApplyPatternText(loaded, kBuiltinPatterns[i % kBuiltinPatternCount]);
        loaded.cutoff = 0.01 * i;
        MemoryStream image(SnapshotOf(loaded));
        record->hmmioState = image.handle;
        plugin.Dispatch(SYNOP_LOAD_STATE, record.get());
        MemoryStream saved;
        record->hmmioState = saved.handle;
        plugin.Dispatch(SYNOP_SAVE_STATE, record.get());
        record->hmmioState = nullptr;
        EXPECT_EQ(saved.Bytes(), SnapshotOf(loaded)) << "the load is what a save gives back";

        std::unique_ptr<HostRecord> copy = NewRecord(2);
        copy->lpInstance = record->lpInstance;
        plugin.Dispatch(SYNOP_OPEN_INSTANCE, copy.get());
        EXPECT_NE(copy->lpInstance, record->lpInstance);
        plugin.Dispatch(SYNOP_CLOSE_INSTANCE, copy.get());

        plugin.Dispatch(SYNOP_DRAW_PREVIEW, record.get());
        plugin.Dispatch(SYNOP_HIDE_EDITOR, record.get());
        plugin.Dispatch(SYNOP_SHOW_EDITOR, record.get());
    }
    StopRendering();
    EXPECT_FALSE(outOfRange.load());
}

} // namespace
