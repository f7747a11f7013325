// The pattern grid's test bench: stand-in resources, the instance, the window and the bound grid.
#include "grid_rig.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "DivoDavuza/PatternSequencer.h"
#include "platform/framework.h"
#include "platform/kernel.h"
#include "platform/resource.h"

namespace grid_test {

namespace {

HMODULE TestModule() {
    static int anchor = 0;
    return reinterpret_cast<HMODULE>(&anchor);
}

// Writes the low size bytes of value starting at at, least significant byte first.
void Put(std::vector<BYTE>& bytes, std::size_t at, DWORD value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + std::size_t(i)] = BYTE(value >> (8 * i));
}

constexpr char kWindowClass[] = "GridTestWindow";

// Rows map to note numbers from 36 up; EngineNotes undoes this by subtracting 36.
int KeyOfRow(int row) {
    return 36 + row;
}

// Splits an absolute tick into a bar and a tick within the bar, leaving beat zero; e.g. 2000 gives
// bar 1, tick 464.
PatternEvent EventAt(int tick, BYTE status, int row, BYTE velocity) {
    PatternEvent event{};
    event.bar = WORD(tick / 1536);
    event.tick = WORD(tick % 1536);
    event.status = status;
    event.data1 = BYTE(KeyOfRow(row));
    event.data2 = velocity;
    return event;
}

// Counts beats too, at 384 ticks each, so events that use the beat field decode as well.
int TimeOf(const PatternEvent& event) {
    return int(event.bar) * 1536 + int(event.beat) * 384 + int(event.tick);
}

std::vector<Note> Sorted(std::vector<Note> notes) {
    std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
        return a.row != b.row ? a.row < b.row : a.start < b.start;
    });
    return notes;
}

} // namespace

// A packed DIB: a 40-byte header (size, width, positive height for bottom-up rows, one plane, 24
// bits per pixel, the rest zero) followed by rows padded to four bytes. For example, width 5 needs
// 15 bytes per row and takes 16.
std::vector<BYTE> SolidDib(int width, int height, COLORREF colour) {
    const int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> dib(40 + std::size_t(stride) * std::size_t(height), 0);
    Put(dib, 0, 40, 4);
    Put(dib, 4, DWORD(width), 4);
    Put(dib, 8, DWORD(height), 4);
    Put(dib, 12, 1, 2);
    Put(dib, 14, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixels are stored blue, green, red.
            BYTE* pixel = &dib[40 + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 3];
            pixel[0] = GetBValue(colour);
            pixel[1] = GetGValue(colour);
            pixel[2] = GetRValue(colour);
        }
    return dib;
}

// data_ holds three solid-colour bitmaps, then four 4-byte cursor entries. table_ points into
// those buffers with type 2 for bitmaps and 1 for cursors, so data_ must outlive the registration.
// The resource handle is switched to the test module so the grid's loads find them; the previous
// handle is kept for the destructor.
StandInResources::StandInResources() : previous_(AfxGetResourceHandle()) {
    const std::pair<UINT, COLORREF> images[] = {{kSelectedNoteBitmap, kSelectedNoteColour},
                                                {kNoteBitmap, kNoteColour},
                                                {kGridMarkerBitmap, kMarkerColour}};
    for (const auto& [id, colour] : images)
        data_.push_back(SolidDib(kImageWidth, kImageHeight, colour));
    const std::vector<BYTE> hotspot{1, 0, 1, 0};
    for (int i = 0; i < 4; ++i)
        data_.push_back(hotspot);
    for (std::size_t i = 0; i < 3; ++i)
        table_.push_back({2u, std::uint32_t(images[i].first), data_[i].data(), data_[i].size()});
    const UINT cursors[] = {kEditPointCursor, kGridCursor, kPanCursor, kPaintCursor};
    for (std::size_t i = 0; i < 4; ++i)
        table_.push_back({1u, std::uint32_t(cursors[i]), data_[3 + i].data(), data_[3 + i].size()});
    platform::RegisterModuleResources(TestModule(), table_.data(), table_.size());
    AfxSetResourceHandle(TestModule());
}

// Undoes the constructor in reverse order.
StandInResources::~StandInResources() {
    AfxSetResourceHandle(previous_);
    platform::UnregisterModuleResources(TestModule());
}

// Loads from the test module, so tests can compare the grid's cursor with it by handle.
HCURSOR StandInResources::Cursor(UINT id) {
    return LoadCursorA(TestModule(), MAKEINTRESOURCEA(WORD(id)));
}

// The class is registered once per process; the 800 by 450 popup matches the canvas size.
TestWindow::TestWindow() {
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassA(&windowClass) != 0;
    }();
    (void)registered;
    CreateEx(0, kWindowClass, "", WS_POPUP, 0, 0, 800, 450, nullptr, nullptr);
}

// Removes and counts each pending WM_PATTERN_SELECTION for this window, so the next call sees only
// new ones.
int TestWindow::TakeSelectionMessages() {
    int count = 0;
    MSG message;
    while (PeekMessageA(&message, m_hWnd, WM_PATTERN_SELECTION, WM_PATTERN_SELECTION, PM_REMOVE))
        ++count;
    return count;
}

// object_ stays null if creation or the IDirectDraw4 query fails; once queried, the first
// interface is released either way.
DirectDrawObject::DirectDrawObject() {
    IDirectDraw* first = nullptr;
    if (DirectDrawCreate(nullptr, &first, nullptr) != DD_OK || first == nullptr)
        return;
    first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&object_));
    first->Release();
    if (object_ != nullptr)
        object_->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
}

DirectDrawObject::~DirectDrawObject() {
    if (object_ != nullptr)
        object_->Release();
}

// Matches the window's 800 by 450. With no DirectDraw object the surface is made compatible with
// the screen DC, which is returned right after.
TestCanvas::TestCanvas(COLORREF fill, IDirectDraw4* directDraw) {
    if (directDraw != nullptr) {
        surface.CreateDirectDraw(directDraw, 800, 450);
    } else {
        HDC screen = ::GetDC(nullptr);
        surface.CreateGdi(CDC::FromHandle(screen), 800, 450);
        ::ReleaseDC(nullptr, screen);
    }
    Fill(RECT{0, 0, 800, 450}, fill);
}

// Each read borrows the surface's DC and hands it back.
COLORREF TestCanvas::At(int x, int y) {
    CDC* dc = surface.GetDC();
    const COLORREF colour = ::GetPixel(dc->m_hDC, x, y);
    surface.ReleaseDC(dc);
    return colour;
}

int TestCanvas::CountNot(COLORREF colour) {
    int count = 0;
    CDC* dc = surface.GetDC();
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 800; ++x)
            count += ::GetPixel(dc->m_hDC, x, y) != colour;
    surface.ReleaseDC(dc);
    return count;
}

void PrintTo(const Note& note, std::ostream* out) {
    *out << "{row " << note.row << ", " << note.start << "}";
}

// engine->setup must point at state before InitSetup. The grid takes the window, the rectangle and
// the view by address. Last tick 1535 fixes one 1536-tick bar, and Load({}) binds the instance
// with an empty pattern.
GridRig::GridRig(const RECT& gridRect, IDirectDraw4* directDraw)
    : rect(gridRect), state(std::make_unique<SetupState>()), engine(std::make_unique<DivoDavuza>()),
      grid(std::make_unique<CPatternGrid>()) {
    engine->setup = state.get();
    engine->InitSetup(kMaxSplits, ENGINE_MODE_DRUMS);
    grid->Init(&window, &rect, &window, &view, directDraw);
    grid->fixedLength = TRUE;
    grid->SetLastTick(1535);
    Load({});
}

// The grid goes first, since it was given pointers to the window, view and instance. Then its
// posted messages are drained and the event buffer is freed before the engine is destroyed; the
// sequencer lock is closed last.
GridRig::~GridRig() {
    grid.reset();
    window.TakeSelectionMessages();
    engine->FreeEventBuffer(&state->sequencer);
    engine.reset();
    CloseHandle(state->sequencer.lock);
}

// Each note becomes a note-on (velocity 100) at its start and a note-off length ticks later: 24
// for all but the last, which takes lengthOfLast. stable_sort keeps insertion order at equal
// times. The copy happens under the sequencer lock with index and current reset; then SetInstance
// rebinds the grid and its selection messages are drained. E.g. {{0,0},{3,768}} with 10 gives
// events at 0, 24, 768 and 778.
void GridRig::Load(const std::vector<Note>& notes, int lengthOfLast) {
    std::vector<PatternEvent> events;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const int length = i + 1 == notes.size() ? lengthOfLast : 24;
        events.push_back(EventAt(notes[i].start, 0x90, notes[i].row, 100));
        events.push_back(EventAt(notes[i].start + length, 0x80, notes[i].row, 0));
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const PatternEvent& a, const PatternEvent& b) { return TimeOf(a) < TimeOf(b); });
    {
        PatternSequencer& sequencer = state->sequencer;
        SequencerLockScope lock(sequencer);
        std::copy(events.begin(), events.end(), sequencer.events);
        sequencer.count = DWORD(events.size());
        sequencer.index = 0;
        sequencer.current = sequencer.events;
    }
    grid->SetInstance(state.get());
    window.TakeSelectionMessages();
}

void GridRig::SetView(int start, int end) {
    view.startTick = start;
    view.endTick = end;
}

// Only note-ons with non-zero velocity count, as a zero-velocity note-on ends a note in MIDI; the
// row is the key minus 36.
std::vector<Note> GridRig::EngineNotes() const {
    std::vector<Note> notes;
    const PatternSequencer& sequencer = state->sequencer;
    SequencerLockScope lock(sequencer);
    for (DWORD i = 0; i < sequencer.count; ++i) {
        const PatternEvent& event = sequencer.events[i];
        if ((event.status & 0xF0) == 0x90 && event.data2 > 0)
            notes.push_back({int(event.data1) - 36, TimeOf(event)});
    }
    return Sorted(notes);
}

// Every note-on in sequencer order, zero velocity included.
std::vector<BYTE> GridRig::EngineVelocities() const {
    std::vector<BYTE> velocities;
    const PatternSequencer& sequencer = state->sequencer;
    SequencerLockScope lock(sequencer);
    for (DWORD i = 0; i < sequencer.count; ++i)
        if ((sequencer.events[i].status & 0xF0) == 0x90)
            velocities.push_back(sequencer.events[i].data2);
    return velocities;
}

std::vector<Note> GridRig::SelectedNotes() const {
    std::vector<Note> notes;
    for (const CPatternModel::SelectionEntry& entry : grid->model.GetSelection())
        notes.push_back({entry.row, entry.note->start});
    return Sorted(notes);
}

// The span over the axis width, without the drawing mapping's one-pixel reduction.
float GridRig::InputTicksPerPixel() const {
    return float(view.endTick - view.startTick) / float(rect.right - kHalfMarker - rect.left);
}

// Pixels from the axis origin times ticks per pixel, truncated, plus the view start.
int GridRig::PointerTick(int x) const {
    return int(std::trunc(float(x - kHalfMarker - rect.left) * InputTicksPerPixel())) + view.startTick;
}

// Scans every column and keeps the first whose pointer tick is nearest; a tick outside the view
// gets the nearer edge column.
int GridRig::XForTick(int tick) const {
    int best = rect.left;
    for (int x = rect.left; x < rect.right; ++x)
        if (std::abs(PointerTick(x) - tick) < std::abs(PointerTick(best) - tick))
            best = x;
    return best;
}

} // namespace grid_test
