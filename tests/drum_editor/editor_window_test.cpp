// The editor window's set-up and painting: the layout read from the skin, the window placed by its
// background, the back buffer, the picture composed from the two skin images and the labels, through GDI and
// through DirectDraw alike, and a DirectDraw failure falling back to GDI.
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "drummachine/graphics/DirectDrawBitmap.h"
#include "editor_rig.h"

using namespace editorrig;
namespace fs = std::filesystem;

namespace {

// Counts the pixels of the rectangle that differ from the picture's.
template <typename Pixel> int Mismatches(const platform::Image& image, const RECT& rect, Pixel expected) {
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            count += image.ColorAt(x, y) != expected(x, y) ? 1 : 0;
    return count;
}

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool Inside(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A file of the shared skin folder written back as it was when the object goes, also when an assertion
// stopped the test: every later test of the process reads that skin.
class FileRestored {
  public:
    explicit FileRestored(fs::path path) : path_(std::move(path)) {
        std::stringstream content;
        content << std::ifstream(path_, std::ios::binary).rdbuf();
        content_ = content.str();
    }
    ~FileRestored() { std::ofstream(path_, std::ios::binary | std::ios::trunc) << content_; }
    FileRestored(const FileRestored&) = delete;
    FileRestored& operator=(const FileRestored&) = delete;

  private:
    fs::path path_;
    std::string content_;
};

TEST_F(EditorTest, LayoutValuesReadAsRectangles) {
    OpenEditor(false);
    for (const RectText& value : RectTexts()) {
        RECT read{-1, -1, -1, -1};
        EXPECT_EQ(app->ReadSkinRect("values", value.key, read), value.found) << value.key;
        EXPECT_EQ(read.left, value.expected.left) << value.key;
        EXPECT_EQ(read.top, value.expected.top) << value.key;
        EXPECT_EQ(read.right, value.expected.right) << value.key;
        EXPECT_EQ(read.bottom, value.expected.bottom) << value.key;
    }
}

// Layout values at the ends of the int range are held to a window coordinate's reach, so that nothing the
// editor computes from them overflows (the sanitizer build stops at an overflow): with every element
// stretched so, the window opens, binds an instance, paints and takes the mouse and the keys.
TEST_F(EditorTest, LayoutValuesAtTheIntLimitsMakeAWindowThatStillWorks) {
    const fs::path layout = SkinFolderFor(SIZE{804, 600}).root / "init" / "tmsurface.ini";
    const FileRestored restored(layout);
    // Sections whose pictures are made at their own size take the wide form only.
    const std::set<std::string> pictured{"distortionField", "cutOffField", "resoField",    "panField",
                                         "volumeField",     "veloField",   "shuffleField", "pitchBtn",
                                         "quantList",       "drumSets",    "trackNameWnd"};
    struct Case {
        const char* shows;
        const char* wide;
        const char* tall;
    } cases[] = {
        {"stretched across the int range", "-2147483648,0,2147483647,10", "0,-2147483648,10,2147483647"},
        {"at the far corner", "2147483647,2147483647,2147483647,2147483647",
         "-2147483648,-2147483648,-2147483648,-2147483648"},
        {"inside out", "2147483647,10,-2147483648,0", "10,2147483647,0,-2147483648"},
    };
    for (const Case& c : cases) {
        {
            std::ofstream out(layout, std::ios::trunc);
            for (const SkinElement& element : SkinLayout()) {
                const char* value = pictured.count(element.section) != 0 ? c.wide : c.tall;
                out << "[" << element.section << "]\nbbox=" << value << "\n";
                if (element.secondKey != nullptr)
                    out << element.secondKey << "=" << value << "\n";
            }
        }
        ASSERT_NO_FATAL_FAILURE(OpenEditor(false)) << c.shows;
        TestInstance instance;
        editor->AttachController(&instance.Controller());
        editor->AttachSetup(&instance.Setup());
        Screen();
        for (POINT at : {POINT{0, 0}, POINT{400, 300}, POINT{803, 599}, POINT{5, 590}})
            Click(at);
        const POINT from = ToScreen(POINT{400, 300});
        platform::InjectMouseMove(from);
        platform::InjectMouseButton(platform::MouseButton::Left, true, from);
        platform::InjectMouseMove(POINT{from.x + 120, from.y + 40});
        platform::InjectMouseButton(platform::MouseButton::Left, false, POINT{from.x + 120, from.y + 40});
        editor->SetFocus();
        for (UINT key : {UINT(VK_SPACE), UINT(VK_DELETE), UINT(VK_SPACE)}) {
            Key(key, true);
            Key(key, false);
        }
        editor->DropFileAt("/nonexistent.wav", 400, 300);
        EXPECT_TRUE(editor->IsCreated()) << c.shows;
        Screen();
        editor->AttachController(nullptr);
        editor->AttachSetup(nullptr);
        CloseEditor();
    }
}

// The window takes the background's size; the back buffer covers the client area as created and a larger
// background too, so that the whole window is painted.
TEST_F(EditorTest, WindowTakesTheBackgroundsSizeCentredOnTheDesktop) {
    struct Case {
        const char* shows;
        SIZE background;
        bool directDraw;
        SIZE backBuffer;
    } cases[] = {
        {"the full-size skin through GDI", {804, 600}, false, {804, 600}},
        {"the full-size skin through DirectDraw", {804, 600}, true, {804, 600}},
        {"a smaller skin through GDI", {700, 500}, false, {804, 600}},
        {"a larger skin through DirectDraw", {900, 650}, true, {900, 650}},
    };
    for (const Case& c : cases) {
        OpenEditor(c.directDraw, c.background);
        EXPECT_TRUE(editor->IsCreated()) << c.shows;
        EXPECT_EQ(editor->IsGdiMode(), !c.directDraw) << c.shows;
        RECT frame{};
        editor->GetWindowRect(&frame);
        const int left = (1024 - c.background.cx) / 2;
        const int top = (768 - c.background.cy) / 2;
        EXPECT_EQ(frame.left, left) << c.shows;
        EXPECT_EQ(frame.top, top) << c.shows;
        EXPECT_EQ(frame.right, left + c.background.cx) << c.shows;
        EXPECT_EQ(frame.bottom, top + c.background.cy) << c.shows;
        EXPECT_EQ(editor->BackBuffer().GetWidth(), c.backBuffer.cx) << c.shows;
        EXPECT_EQ(editor->BackBuffer().GetHeight(), c.backBuffer.cy) << c.shows;
        const platform::Image screen = Screen();
        const int right = c.background.cx - 1;
        const int bottom = c.background.cy - 1;
        EXPECT_EQ(screen.ColorAt(right, bottom), OffPixel(right, bottom)) << c.shows;
        EXPECT_TRUE(spy.boxes.empty()) << c.shows;
        CloseEditor();
    }
}

TEST_F(EditorTest, CreatedHiddenWithTheLayoutsAreas) {
    const SkinFolder& folder = SkinFolderFor(SIZE{804, 600});
    app = std::make_unique<CPulsatronApp>(folder.module);
    app->InitInstance();
    editor = std::make_unique<CEditorWnd>(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(editor->IsCreated());
    ASSERT_TRUE(editor->Create());
    EXPECT_TRUE(editor->IsCreated());
    EXPECT_FALSE(editor->IsWindowVisible());
    const RECT edit = LayoutRect("editWnd");
    EXPECT_TRUE(EqualRect(&editor->EditRect(), &edit));
    const RECT measure = LayoutRect("measureNumberWnd");
    EXPECT_TRUE(EqualRect(&editor->MeasureRect(), &measure));
    const RECT title = LayoutRect("titleWnd");
    EXPECT_TRUE(EqualRect(&editor->TitleRect(), &title));
    const ViewRange& view = editor->View();
    EXPECT_EQ(view.x, edit.left);
    EXPECT_EQ(view.width, edit.right - edit.left);
    EXPECT_EQ(view.startTick, 0);
    EXPECT_EQ(view.endTick, 1535);
    EXPECT_EQ(editor->PlayCursorX(), edit.left);
}

// Outside the controls, the grid and the label band the window is the off image (a label centred on the
// first beat reaches past the strip's left edge); a switch that is on shows the on image, one that is off
// the off image; the labels sit on their beats; the play cursor at rest stands at tick 0.
TEST_F(EditorTest, PaintsTheSkinImagesTheLabelsAndTheCursor) {
    for (bool directDraw : {false, true}) {
        OpenEditor(directDraw);
        const platform::Image screen = Screen();
        ASSERT_EQ(screen.width, 804);
        ASSERT_EQ(screen.height, 600);
        const RECT measure = LayoutRect("measureNumberWnd");
        const auto inElement = [](int x, int y) {
            for (const SkinElement& element : SkinLayout())
                if (std::string(element.section) != "titleWnd" && Inside(element.bbox, x, y))
                    return true;
            return false;
        };
        int wrong = 0;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x)
                if (!inElement(x, y) && (y < measure.top || y >= measure.bottom))
                    wrong += screen.ColorAt(x, y) != OffPixel(x, y) ? 1 : 0;
        EXPECT_EQ(wrong, 0) << "directDraw " << directDraw;
        EXPECT_EQ(Mismatches(screen, LayoutRect("barOne"), OnPixel), 0);
        EXPECT_EQ(Mismatches(screen, LayoutRect("linkSwitch"), OnPixel), 0);
        EXPECT_EQ(Mismatches(screen, LayoutRect("barTwo"), OffPixel), 0);
        EXPECT_EQ(Mismatches(screen, LayoutRect("playSwitch"), OffPixel), 0);

        EXPECT_EQ(WhiteColumns(screen), std::vector<int>{TickX(0, 0, 1535)});

        const int barTop = measure.top + (30 - kBarLabelSize.cy) / 2;
        const int bar = TickX(0, 0, 1535) - kBarLabelSize.cx / 2;
        EXPECT_EQ(Mismatches(screen, RECT{bar, barTop, bar + kBarLabelSize.cx, barTop + kBarLabelSize.cy},
                             [](int, int) { return BarLabelColour(0); }),
                  0);
        const int beatTop = measure.top + (30 - kBeatLabelSize.cy) / 2;
        for (int beat = 1; beat < 4; ++beat) {
            const int left = TickX(384 * beat, 0, 1535) - kBeatLabelSize.cx / 2;
            EXPECT_EQ(Mismatches(screen,
                                 RECT{left, beatTop, left + kBeatLabelSize.cx, beatTop + kBeatLabelSize.cy},
                                 [beat](int, int) { return BeatLabelColour(beat - 1); }),
                      0)
                << "beat " << beat;
        }
        CloseEditor();
    }
}

// With a view that starts past tick 0 (zoomed in, then paged on with the scroll bar) the labels begin at the
// next beat after the start and each one sits on its beat: the bar number on a bar's first beat, the beat's
// fraction on the others.
TEST_F(EditorTest, LabelsFollowAViewThatDoesNotStartAtZero) {
    OpenEditor(false);
    Click(Centre(LayoutRect("zoomInBtn")));
    const RECT bar = LayoutRect("sliderWnd");
    Click(POINT{bar.right - 3, (bar.top + bar.bottom) / 2});
    const platform::Image screen = Screen();
    const int start = editor->View().startTick;
    const int end = editor->View().endTick;
    ASSERT_GT(start, 0);
    const RECT measure = LayoutRect("measureNumberWnd");
    const int barTop = measure.top + (30 - kBarLabelSize.cy) / 2;
    const int beatTop = measure.top + (30 - kBeatLabelSize.cy) / 2;
    int labels = 0;
    for (int tick = start + 384 - start % 384; tick < end; tick += 384, ++labels) {
        const int beat = tick / 384;
        const bool barStart = beat % 4 == 0;
        const SIZE size = barStart ? kBarLabelSize : kBeatLabelSize;
        const int left = TickX(tick, start, end) - size.cx / 2;
        const int top = barStart ? barTop : beatTop;
        const COLORREF colour = barStart ? BarLabelColour(beat / 4) : BeatLabelColour(beat % 4 - 1);
        // Seen in the strip (a repaint of the strip alone leaves what a label reaches past it as it was).
        const RECT label{left, top, left + size.cx, top + size.cy};
        RECT seen{};
        IntersectRect(&seen, &label, &measure);
        EXPECT_EQ(Mismatches(screen, seen, [colour](int, int) { return colour; }), 0) << "tick " << tick;
        EXPECT_GT(seen.right - seen.left, size.cx / 2) << "tick " << tick;
    }
    EXPECT_GE(labels, 2);
    const int before = TickX(start - start % 384, start, end);
    EXPECT_LT(before, measure.left) << "the beat at or before the start has no label in the strip";
}

TEST_F(EditorTest, GdiAndDirectDrawGiveTheSamePicture) {
    OpenEditor(false);
    editor->SetFocus();
    const platform::Image gdi = Screen();
    CloseEditor();
    OpenEditor(true);
    editor->SetFocus();
    const platform::Image directDraw = Screen();
    ASSERT_EQ(gdi.width, directDraw.width);
    ASSERT_EQ(gdi.height, directDraw.height);
    EXPECT_TRUE(gdi.pixels == directDraw.pixels);
}

TEST_F(EditorTest, TheTitleShowsTheOnImageWhileFocused) {
    OpenEditor(true);
    const RECT title = LayoutRect("titleWnd");
    EXPECT_EQ(Mismatches(Screen(), title, OffPixel), 0);
    editor->SetFocus();
    EXPECT_TRUE(editor->IsFocused());
    EXPECT_EQ(Mismatches(Screen(), title, OnPixel), 0);
    ::SetFocus(nullptr);
    EXPECT_FALSE(editor->IsFocused());
    EXPECT_EQ(Mismatches(Screen(), title, OffPixel), 0);
}

// Only the invalid part reaches the screen: marks outside it survive the paint, and the part itself comes
// out as a full paint made it.
TEST_F(EditorTest, APaintCopiesOnlyTheInvalidPart) {
    OpenEditor(true);
    const platform::Image full = Screen();
    const RECT knob = LayoutRect("panKnob");
    HDC window = ::GetDC(editor->GetSafeHwnd());
    ::SetPixel(window, 5, 5, RGB(1, 2, 3));
    ::SetPixel(window, 760, 560, RGB(1, 2, 3));
    for (int x = knob.left; x < knob.right; ++x)
        ::SetPixel(window, x, knob.top + 3, RGB(1, 2, 3));
    ::ReleaseDC(editor->GetSafeHwnd(), window);
    ::InvalidateRect(editor->GetSafeHwnd(), &knob, TRUE);
    const platform::Image screen = Screen();
    EXPECT_EQ(screen.ColorAt(5, 5), RGB(1, 2, 3));
    EXPECT_EQ(screen.ColorAt(760, 560), RGB(1, 2, 3));
    EXPECT_EQ(Mismatches(screen, knob, [&full](int x, int y) { return full.ColorAt(x, y); }), 0);
}

TEST_F(EditorTest, ADirectDrawFailureIsShownAndTheWindowDrawsThroughGdi) {
    const SkinFolder& folder = SkinFolderFor(SIZE{804, 600});
    app = std::make_unique<CPulsatronApp>(folder.module);
    app->InitInstance();
    IDirectDraw4* directDraw = app->DirectDraw();
    ASSERT_NE(directDraw, nullptr);
    // Someone else holds the display's primary surface already.
    ASSERT_EQ(directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface4* taken = nullptr;
    ASSERT_EQ(directDraw->CreateSurface(&description, &taken, nullptr), DD_OK);
    IDirectDrawSurface4* second = nullptr;
    const HRESULT refused = directDraw->CreateSurface(&description, &second, nullptr);
    ASSERT_NE(refused, DD_OK);

    editor = std::make_unique<CEditorWnd>(nullptr, nullptr, nullptr, directDraw);
    ASSERT_TRUE(editor->Create());
    ASSERT_EQ(spy.boxes.size(), 1u);
    EXPECT_EQ(spy.boxes[0].text, DirectDrawErrorText(refused));
    EXPECT_EQ(spy.boxes[0].caption, "Tamboro");
    EXPECT_TRUE(editor->IsGdiMode());
    editor->ShowWindow(SW_SHOWNA);
    const RECT title = LayoutRect("titleWnd");
    EXPECT_EQ(Mismatches(Screen(), title, OffPixel), 0);
    editor.reset();
    taken->Release();
}

} // namespace
