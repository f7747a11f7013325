// A tiny plug-in for the host's tests: renders a signal the tests can compute, keeps a seed as its state,
// shows a plain editor window, and logs every call it receives to the file named by TONAHOST_TEST_LOG.
// Called on the host's threads.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/mmio.h"
#include "platform/window.h"
#include "protocol/HostProtocol.h"
#include "tests/host/plugins/TestSignal.h"

namespace {

// Per-instance state: only the seed that TestSample mixes into every sample.
struct TestInstance {
    std::uint32_t seed;
};

constexpr const char* kEditorClass = "TestSynthEditor";
// The first four bytes of every saved state; a load checks them before taking the seed.
constexpr BYTE kStateMagic[4] = {'T', 'S', 'T', 'P'};
// A single editor window for the whole library, shared by every instance and reused across shows.
HWND editor = nullptr;

// Appends one line per call and closes the file each time, so each line is on disk before the next
// call. Nothing is written when the variable is unset or the record is null.
void Log(LONG operation, const HostRecord* record) {
    const char* path = std::getenv("TONAHOST_TEST_LOG");
    if (path == nullptr || record == nullptr)
        return;
    std::FILE* file = std::fopen(path, "a");
    if (file == nullptr)
        return;
    const PCMWAVEFORMAT& format = record->wfFormat;
    // Logs the record's address with %p, which lets the tests check that the host keeps a single
    // record.
    std::fprintf(file, "op=%d record=%p pos=%d count=%d channel=%d format=%u,%u,%u,%u,%u,%u tempo=%g\n",
                 int(operation), static_cast<const void*>(record), int(record->nPosition),
                 int(record->nSamples), int(record->nChannel), unsigned(format.wf.wFormatTag),
                 unsigned(format.wf.nChannels), unsigned(format.wf.nSamplesPerSec),
                 unsigned(format.wf.nAvgBytesPerSec), unsigned(format.wf.nBlockAlign),
                 unsigned(format.wBitsPerSample), double(record->fTempo));
    std::fclose(file);
}

// Paints the whole editor area in kEditorColour, whatever region is invalid.
LRESULT EditorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HBRUSH brush = CreateSolidBrush(kEditorColour);
        const RECT all{0, 0, kEditorWidth, kEditorHeight};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Registers the class and creates the child window on the first show only; later shows reuse the
// window. Returns 0 if creation fails, and otherwise hands the window back in hwndEditor.
WORD ShowEditor(HostRecord& record) {
    if (editor == nullptr) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &EditorProcedure;
        windowClass.lpszClassName = kEditorClass;
        RegisterClassA(&windowClass);
        editor = CreateWindowExA(0, kEditorClass, "TestSynth", WS_CHILD, 0, 0, kEditorWidth, kEditorHeight,
                                 record.hwndHost, nullptr, nullptr, nullptr);
        if (editor == nullptr)
            return 0;
    }
    ShowWindow(editor, SW_SHOWNORMAL);
    // Forces a WM_PAINT, so the window is filled again on every show.
    InvalidateRect(editor, nullptr, TRUE);
    record.hwndEditor = editor;
    return 1;
}

// Unregisters the class even if no window was ever made.
void DestroyEditor() {
    if (editor != nullptr) {
        DestroyWindow(editor);
        editor = nullptr;
    }
    UnregisterClassA(kEditorClass, nullptr);
}

// Unloading takes the editor away, as the instruments do.
struct Unload {
    // A static object, so its destructor runs when the library is unloaded and takes the editor
    // with it.
    ~Unload() { DestroyEditor(); }
} unload;

void Notify(const HostRecord& record, int code) {
    if (record.lpfnCallback == nullptr)
        return;
    // The record pointer is passed on without const, because the callback parameters hold a plain
    // HostRecord*.
    HostCallbackParams params{0, record.dwHostId, const_cast<HostRecord*>(&record)};
    record.lpfnCallback(code, &params);
}

WORD Dispatch(LONG operation, HostRecord* record) {
    // Answered before the null-record check, so a query needs no record or instance.
    if (operation == SYNOP_QUERY) {
        const char* channels = std::getenv("TONAHOST_TEST_CHANNELS");
        return channels != nullptr && std::strcmp(channels, "1") == 0 ? 1 : 2;
    }
    if (record == nullptr)
        return 0;
    // Null until SYNOP_OPEN_INSTANCE and again after close; the render case checks for that.
    auto* instance = static_cast<TestInstance*>(record->lpInstance);
    switch (operation) {
    case SYNOP_OPEN_INSTANCE: {
        const char* seed = std::getenv("TONAHOST_TEST_SEED");
        record->lpInstance =
            new (std::nothrow) TestInstance{seed != nullptr ? std::uint32_t(std::atoi(seed)) : 0u};
        return record->lpInstance != nullptr ? 1 : 0;
    }
    case SYNOP_CLOSE_INSTANCE:
        delete instance;
        record->lpInstance = nullptr;
        return 1;
    case SYNOP_RENDER:
        if (instance == nullptr || record->lpBuffer == nullptr)
            return 0;
        for (LONG i = 0; i < record->nSamples; ++i)
            record->lpBuffer[i] = TestSample(instance->seed, record->nPosition + i, record->nChannel);
        return 1;
    case SYNOP_SAVE_STATE: {
        // Any value of the variable makes the save fail, even an empty one.
        if (std::getenv("TONAHOST_TEST_FAIL_SAVE") != nullptr)
            return 0;
        // The layout is magic then seed, little-endian. Seed 77 gives 'T','S','T','P',77,0,0,0.
        BYTE bytes[8];
        std::memcpy(bytes, kStateMagic, 4);
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = BYTE(instance->seed >> (8 * i));
        return mmioWrite(record->hmmioState, bytes, 8) == 8 ? 1 : 0;
    }
    case SYNOP_LOAD_STATE: {
        BYTE bytes[8];
        // A short read or the wrong magic answers 0 and leaves the current seed in place.
        if (mmioRead(record->hmmioState, bytes, 8) != 8 || std::memcmp(bytes, kStateMagic, 4) != 0)
            return 0;
        // Cleared before the bytes are OR-ed in, so nothing of the old seed survives.
        instance->seed = 0;
        for (int i = 0; i < 4; ++i)
            instance->seed |= std::uint32_t(bytes[4 + i]) << (8 * i);
        return 1;
    }
    case SYNOP_START:
        // The verbose test looks for the SYNCB_CHANGED notice that this sends on every start.
        Notify(*record, SYNCB_CHANGED);
        return 1;
    case SYNOP_SHOW_EDITOR:
        return ShowEditor(*record);
    case SYNOP_HIDE_EDITOR:
        if (editor != nullptr)
            ShowWindow(editor, SW_HIDE);
        // Cleared even when no editor window exists.
        record->hwndEditor = nullptr;
        return 1;
    case SYNOP_DRAW_PREVIEW: {
        HBRUSH brush = CreateSolidBrush(kPreviewColour);
        // A bar half the preview's width and 2 pixels tall, at the preview's top-left corner.
        const RECT bar{record->preview.x, record->preview.y, record->preview.x + record->preview.width / 2,
                       record->preview.y + 2};
        FillRect(record->hdcPreview, &bar, brush);
        DeleteObject(brush);
        return 1;
    }
    default:
        // Operations it does not handle still succeed.
        return 1;
    }
}

} // namespace

// The exported entry point. Each call is logged before it is dispatched, so failing operations
// appear in the log too.
extern "C" LONG TonalithSynthesizer(LONG operation, HostRecord* record) {
    Log(operation, record);
    return Dispatch(operation, record);
}
