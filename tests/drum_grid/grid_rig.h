// The pattern grid's test bench: stand-in images (678-680, 14 x 22, one colour each) and cursors registered
// for a module of the tests' own, an instance set up as the plug-in opens it (splits on keys 36 to 51), a
// hidden window that takes the grid's invalidations and selection messages, and the grid bound to it all.
#pragma once

#include <memory>
#include <vector>

#include "DivoDavuza/DivoDavuza.h"
#include "drummachine/grid/CPatternGrid.h"

namespace grid_test {

inline constexpr COLORREF kSelectedNoteColour = RGB(250, 40, 200);
inline constexpr COLORREF kNoteColour = RGB(30, 60, 240);
inline constexpr COLORREF kMarkerColour = RGB(90, 90, 90);
inline constexpr int kImageWidth = 14;
inline constexpr int kImageHeight = 22;
inline constexpr int kHalfMarker = kImageWidth / 2;

// A packed 24-bit DIB of one colour, as a bitmap resource holds it.
std::vector<BYTE> SolidDib(int width, int height, COLORREF colour);

// Registers the stand-in images and cursors for a module of the tests and makes it the resource module.
class StandInResources {
  public:
    StandInResources();
    ~StandInResources();
    StandInResources(const StandInResources&) = delete;
    StandInResources& operator=(const StandInResources&) = delete;
    static HCURSOR Cursor(UINT id);

  private:
    std::vector<std::vector<BYTE>> data_;
    std::vector<platform::ResourceEntry> table_;
    HINSTANCE previous_;
};

class TestWindow : public CWnd {
  public:
    TestWindow();
    int TakeSelectionMessages(); // selection messages posted since the last call
};

// A DirectDraw object for the grid's images and the canvas, released with this.
class DirectDrawObject {
  public:
    DirectDrawObject();
    ~DirectDrawObject();
    DirectDrawObject(const DirectDrawObject&) = delete;
    DirectDrawObject& operator=(const DirectDrawObject&) = delete;
    IDirectDraw4* Get() const { return object_; }

  private:
    IDirectDraw4* object_ = nullptr;
};

// An 800 x 450 drawing surface (GDI, or DirectDraw when an object is given), filled with one colour, whose
// pixels the tests read.
class TestCanvas {
  public:
    explicit TestCanvas(COLORREF fill = RGB(0, 0, 0), IDirectDraw4* directDraw = nullptr);
    void Fill(const RECT& rect, COLORREF colour) { surface.FillSolid(&rect, colour); }
    COLORREF At(int x, int y);
    int CountNot(COLORREF colour); // pixels of another colour
    CDrawSurface surface;
};

struct Note {
    int row;
    int start;
    bool operator==(const Note&) const = default;
};
void PrintTo(const Note& note, std::ostream* out);

class GridRig {
  public:
    // The grid area; 24-pixel rows, an input axis of 768 pixels and a drawn axis of 767.
    static constexpr RECT kRect{10, 30, 10 + 775, 30 + 16 * 24};

    explicit GridRig(const RECT& rect = kRect, IDirectDraw4* directDraw = nullptr);
    ~GridRig();
    GridRig(const GridRig&) = delete;
    GridRig& operator=(const GridRig&) = delete;

    // Puts notes (24 ticks long, velocity 100) into the engine's buffer and binds the grid to the instance.
    void Load(const std::vector<Note>& notes, int lengthOfLast = 24);
    void SetView(int start, int end);
    std::vector<Note> EngineNotes() const; // the note-ons of the engine's buffer, by row then start
    std::vector<BYTE> EngineVelocities() const;
    std::vector<Note> SelectedNotes() const; // the model's selection, by row then start

    // Pointer mapping by the grid's rules: x for the tick nearest to 'tick' at the current view.
    float InputTicksPerPixel() const;
    int PointerTick(int x) const;
    int XForTick(int tick) const;
    int RowCentreY(int row) const { return rect.top + row * 24 + 12; }
    int GapY(int row) const { return rect.top + (row + 1) * 24; } // below row's hit strip

    StandInResources resources;
    RECT rect;
    std::unique_ptr<SetupState> state;
    std::unique_ptr<DivoDavuza> engine;
    TestWindow window;
    ViewRange view;
    std::unique_ptr<CPatternGrid> grid;
};

} // namespace grid_test
