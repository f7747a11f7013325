// The editor tests' skin folder, pictures, instance and window (see editor_rig.h).
#include "editor_rig.h"

#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <map>

#include "platform/kernel.h"
#include "platform/resource.h"
#include "platform/window.h"

#include "ScratchFolder.h"

namespace editorrig {
namespace fs = std::filesystem;

namespace {

// Appends the lowest bytes of the value, least significant first; for example value 40 with 4
// bytes appends 40, 0, 0, 0, as every field of a BMP header is stored.
void PutLittleEndian(std::vector<unsigned char>& out, unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A 24-bit bottom-up picture: the 40-byte header and the rows, as a resource holds it.
template <typename Pixel> std::vector<unsigned char> PackedDib(int width, int height, Pixel pixel) {
    // Holds a BITMAPINFOHEADER followed by the pixel rows, with no colour table, which 24-bit
    // pictures do not need.
    std::vector<unsigned char> dib;
    // Each row is padded to a multiple of 4 bytes: width 53 takes 159 bytes, rounded to 160; width
    // 14 takes 42, rounded to 44.
    const unsigned rowBytes = (unsigned(width) * 3 + 3) & ~3u;
    // The header fields in order: header size 40, width, positive height (bottom-up rows), 1
    // plane, 24 bits per pixel, compression 0 (uncompressed), pixel data size, two resolutions of
    // 2835 pixels per metre, and zero for both colour counts.
    PutLittleEndian(dib, 40, 4);
    PutLittleEndian(dib, unsigned(width), 4);
    PutLittleEndian(dib, unsigned(height), 4);
    PutLittleEndian(dib, 1, 2);
    PutLittleEndian(dib, 24, 2);
    PutLittleEndian(dib, 0, 4);
    PutLittleEndian(dib, rowBytes * unsigned(height), 4);
    PutLittleEndian(dib, 2835, 4);
    PutLittleEndian(dib, 2835, 4);
    PutLittleEndian(dib, 0, 4);
    PutLittleEndian(dib, 0, 4);
    // Rows are written last to first because a positive height means bottom-up, while the pixel
    // callback is always given top-down coordinates.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = pixel(x, y);
            // The bytes go blue, green, red, the order a 24-bit BMP stores them in.
            dib.insert(dib.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
        }
        // Zero bytes fill each row up to rowBytes.
        for (unsigned pad = unsigned(width) * 3; pad < rowBytes; ++pad)
            dib.push_back(0);
    }
    return dib;
}

// Writes a .bmp file: the 14-byte file header, then the same packed picture the resources use.
template <typename Pixel> void WriteBmp(const fs::path& path, int width, int height, Pixel pixel) {
    const std::vector<unsigned char> dib = PackedDib(width, height, pixel);
    std::vector<unsigned char> file{'B', 'M'};
    // The file header is 'BM', the whole file size, 4 reserved zero bytes, and the pixel offset 14
    // + 40, because no colour table sits between the header and the pixels.
    PutLittleEndian(file, unsigned(14 + dib.size()), 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, 14 + 40, 4);
    file.insert(file.end(), dib.begin(), dib.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}

// Writes one section per skin element with its bbox and optional second rectangle, for example
// "[drumSets]", "bbox=520,10,700,30", "openR=520,10,700,30". A [values] section follows.
void WriteLayout(const fs::path& path) {
    std::ofstream out(path);
    auto put = [&](const char* key, const RECT& r) {
        out << key << "=" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "\n";
    };
    for (const SkinElement& element : SkinLayout()) {
        out << "[" << element.section << "]\n";
        put("bbox", element.bbox);
        if (element.secondKey != nullptr)
            put(element.secondKey, element.second);
    }
    out << "[values]\n";
    // Entries with no text are left out, so their key is absent from the file.
    for (const RectText& value : RectTexts())
        if (value.text != nullptr)
            out << value.key << "=" << value.text << "\n";
}

// The label pictures stay registered as the module's resources for the whole run.
struct LabelResources {
    // The picture bytes must outlive the registered entries, which point into them.
    std::vector<std::vector<unsigned char>> pictures;
    std::vector<platform::ResourceEntry> entries;
};

// The map is function-local static, so each module's resources and their bytes last for the whole
// run.
std::map<HMODULE, LabelResources>& Labels() {
    static std::map<HMODULE, LabelResources> labels;
    return labels;
}

// Pictures and ids are pushed in step, so picture i gets ids[i]. Type 2 is the standard bitmap
// resource type, 4 is the menu type and 5 is the dialog type.
void RegisterLabels(HMODULE module, LabelResources& labels) {
    const WORD barIds[] = {696, 697, 698, 693};
    const WORD beatIds[] = {699, 694, 695};
    std::vector<WORD> ids;
    for (int i = 0; i < 4; ++i) {
        const COLORREF c = BarLabelColour(i);
        labels.pictures.push_back(PackedDib(kBarLabelSize.cx, kBarLabelSize.cy, [c](int, int) { return c; }));
        ids.push_back(barIds[i]);
    }
    for (int i = 0; i < 3; ++i) {
        const COLORREF c = BeatLabelColour(i);
        labels.pictures.push_back(
            PackedDib(kBeatLabelSize.cx, kBeatLabelSize.cy, [c](int, int) { return c; }));
        ids.push_back(beatIds[i]);
    }
    // The grid's note pictures (selected note, note, empty marker), 14 x 22 each.
    const WORD noteIds[] = {678, 679, 680};
    const COLORREF noteColours[] = {RGB(255, 128, 0), RGB(128, 64, 0), RGB(60, 60, 60)};
    for (int i = 0; i < 3; ++i) {
        const COLORREF c = noteColours[i];
        labels.pictures.push_back(PackedDib(14, 22, [c](int, int) { return c; }));
        ids.push_back(noteIds[i]);
    }
    // The menu's separator picture.
    labels.pictures.push_back(PackedDib(53, 12, [](int, int) { return RGB(90, 90, 90); }));
    ids.push_back(340);
    // Entries are made only after every picture has been pushed, when the picture buffers no
    // longer change.
    for (std::size_t i = 0; i < ids.size(); ++i)
        labels.entries.push_back({platform::ResourceKey(2u), platform::ResourceKey(ids[i]),
                                  labels.pictures[i].data(), labels.pictures[i].size()});
    // The text is static so the registered pointer stays valid, and its size leaves out the
    // terminating NUL.
    static const char kMenu[] = "POPUP Options\n"
                                "ITEM 32855 &Load DrumKit\n"
                                "ITEM 32856 &Save DrumKit\n"
                                "SEPARATOR\n"
                                "ITEM 1283 &Import Rhythm...\n"
                                "ITEM 1284 &Export Rhythm...\n"
                                "ITEM 32857 &Clear Rhythm\n"
                                "SEPARATOR\n"
                                "ITEM 32859 &Metronom\n"
                                "SEPARATOR\n"
                                "ITEM 57664 &About Tamboro ...\n"
                                "END\n";
    static const char kAbout[] = "CAPTION About Tamboro\nCONTROL 1 OK\n";
    labels.entries.push_back(
        {platform::ResourceKey(4u), platform::ResourceKey(684u), kMenu, sizeof kMenu - 1});
    labels.entries.push_back(
        {platform::ResourceKey(5u), platform::ResourceKey(112u), kAbout, sizeof kAbout - 1});
    // Registers the module's full resource set; ResourceHidden later re-registers this same
    // vector.
    platform::RegisterModuleResources(module, labels.entries.data(), labels.entries.size());
}

// Builds a skin folder. It holds a copy of the anchor library, the init, Tamboro and config
// folders, the layout file, and the off and on backgrounds of the requested size. The copy is then
// loaded to find the module base it answers to.
SkinFolder MakeSkinFolder(SIZE background) {
    // Removed when the process ends; the anchor module loaded from one stays loaded until then.
    static std::vector<std::unique_ptr<testsupport::ScratchFolder>> made;
    // The scratch folders are kept in a static vector, so none is removed before the process ends.
    made.push_back(std::make_unique<testsupport::ScratchFolder>("drum_editor"));
    SkinFolder folder;
    folder.root = made.back()->Path();
    fs::copy_file(DRUM_EDITOR_ANCHOR_PATH, folder.root / "Tamboro.Syn");
    fs::create_directories(folder.root / "init");
    fs::create_directories(folder.root / "Tamboro");
    fs::create_directories(folder.root / "config");
    ::setenv("XDG_CONFIG_HOME", (folder.root / "config").c_str(), 1);
    WriteLayout(folder.root / "init" / "tmsurface.ini");
    WriteBmp(folder.root / "init" / "Tamboro_bg.bmp", background.cx, background.cy, OffPixel);
    WriteBmp(folder.root / "init" / "Tamboro_knobs.bmp", background.cx, background.cy, OnPixel);
    // The library is never closed, so the module handle stays usable for every later test.
    void* handle = ::dlopen((folder.root / "Tamboro.Syn").c_str(), RTLD_NOW | RTLD_LOCAL);
    void* symbol = handle != nullptr ? ::dlsym(handle, "DrumEditorAnchor") : nullptr;
    Dl_info info{};
    if (symbol == nullptr || ::dladdr(symbol, &info) == 0) {
        ADD_FAILURE() << "anchor module not loaded: " << ::dlerror();
        return folder;
    }
    // The module handle is the base address the anchor symbol was loaded at. On failure, module
    // keeps its default and OpenEditor's ASSERT_NE stops the test.
    folder.module = static_cast<HMODULE>(info.dli_fbase);
    RegisterLabels(folder.module, Labels()[folder.module]);
    return folder;
}

// Every code the engine reports through the host callback is collected in one shared list.
void RecordCallback(int code, HostCallbackParams*) {
    TestInstance::Callbacks().push_back(code);
}

} // namespace

// Built once. Both the layout file and the tests' click positions come from it, so the two always
// agree.
const std::vector<SkinElement>& SkinLayout() {
    // Sixteen grid rows of 24 pixels, taller than a note picture; no two elements overlap.
    static const std::vector<SkinElement> layout{
        {"barOne", {220, 10, 250, 30}, nullptr, {}},
        {"barTwo", {255, 10, 285, 30}, nullptr, {}},
        {"barFour", {290, 10, 320, 30}, nullptr, {}},
        {"linkSwitch", {325, 10, 355, 30}, nullptr, {}},
        {"stopBtn", {400, 10, 430, 30}, nullptr, {}},
        {"playSwitch", {435, 10, 465, 30}, nullptr, {}},
        {"recSwitch", {470, 10, 500, 30}, nullptr, {}},
        {"onSwitch", {760, 10, 790, 30}, nullptr, {}},
        {"optionSwitch", {720, 10, 750, 30}, nullptr, {}},
        {"randVolBtn", {20, 460, 50, 480}, nullptr, {}},
        {"randRythBtn", {55, 460, 85, 480}, nullptr, {}},
        {"zoomInBtn", {20, 490, 50, 510}, nullptr, {}},
        {"zoomOutBtn", {55, 490, 85, 510}, nullptr, {}},
        {"shuffleSlider", {140, 480, 300, 495}, "thumb", {10, 560, 20, 575}},
        {"veloSlider", {320, 480, 480, 495}, "thumb", {30, 560, 40, 575}},
        {"volumeSlider", {500, 475, 515, 590}, "thumb", {50, 560, 65, 570}},
        {"distortionKnob", {540, 480, 564, 504}, nullptr, {}},
        {"cutoffKnob", {600, 480, 624, 504}, nullptr, {}},
        {"resoKnob", {660, 480, 684, 504}, nullptr, {}},
        {"panKnob", {720, 480, 744, 504}, nullptr, {}},
        {"pitchBtn", {540, 545, 600, 565}, "darea", {590, 545, 600, 565}},
        {"distortionField", {540, 510, 580, 530}, nullptr, {}},
        {"cutOffField", {600, 510, 640, 530}, nullptr, {}},
        {"resoField", {660, 510, 700, 530}, nullptr, {}},
        {"panField", {720, 510, 760, 530}, nullptr, {}},
        {"volumeField", {420, 545, 460, 565}, nullptr, {}},
        {"veloField", {320, 500, 360, 520}, nullptr, {}},
        {"shuffleField", {140, 500, 180, 520}, nullptr, {}},
        {"quantList", {620, 570, 680, 590}, "openR", {620, 570, 680, 590}},
        {"drumSets", {520, 10, 700, 30}, "openR", {520, 10, 700, 30}},
        {"trackNameWnd", {20, 70, 120, 454}, nullptr, {}},
        {"measureNumberWnd", {140, 40, 780, 70}, nullptr, {}},
        {"editWnd", {140, 70, 780, 454}, nullptr, {}},
        {"titleWnd", {10, 10, 200, 40}, nullptr, {}},
        {"sliderWnd", {140, 456, 780, 470}, "thumb", {100, 560, 140, 574}},
    };
    return layout;
}

// Each entry is a key, the text written under [values], the rectangle expected from parsing it,
// and whether parsing should succeed. Entries with null text are not written at all.
const std::vector<RectText>& RectTexts() {
    static const std::vector<RectText> texts{
        {"fourNumbers", "10,20,30,40", {10, 20, 30, 40}, TRUE},
        {"threeNumbers", "10,20,30", {10, 20, 30, 0}, TRUE},
        {"twoNumbers", "10,20", {10, 20, 0, 0}, TRUE},
        {"fiveNumbers", "1,2,3,4,5", {1, 2, 3, 4}, TRUE},
        {"blanksAndSigns", "-5, 7 ,9,11", {-5, 7, 9, 11}, TRUE},
        {"emptyPiecesSkipped", ",5,,6,7", {5, 6, 7, 0}, TRUE},
        {"intLimitsHeldToTheWindowsReach",
         "-2147483648,2147483647,-32768,32768",
         {-32767, 32767, -32767, 32767},
         TRUE},
        {"beyondIntHeldToTheWindowsReach", "-99999999999,99999999999", {-32767, 32767, 0, 0}, TRUE},
        {"missingKey", nullptr, {0, 0, 10, 10}, FALSE},
        {"emptyValue", "", {0, 0, 10, 10}, FALSE},
    };
    return texts;
}

// Linear search by section name. An unknown name records a non-fatal failure and returns an
// all-zero rectangle.
RECT LayoutSecondRect(const char* section) {
    for (const SkinElement& element : SkinLayout())
        if (std::string(element.section) == section)
            return element.second;
    ADD_FAILURE() << "no section " << section;
    return RECT{};
}

RECT LayoutRect(const char* section) {
    for (const SkinElement& element : SkinLayout())
        if (std::string(element.section) == section)
            return element.bbox;
    ADD_FAILURE() << "no section " << section;
    return RECT{};
}

// Value fields draw their digits over a black ground in both images (the digits' black is transparent where
// DirectDraw copies them, and copied where GDI does).
static bool InValueField(int x, int y) {
    // Computed on the first call only. The pitch button counts just up to the left edge of its
    // "darea" rectangle, here 540 to 590.
    static const std::vector<RECT> numbers = [] {
        std::vector<RECT> rects;
        for (const char* field : {"distortionField", "cutOffField", "resoField", "panField", "volumeField",
                                  "veloField", "shuffleField"})
            rects.push_back(LayoutRect(field));
        RECT pitch = LayoutRect("pitchBtn");
        pitch.right = LayoutSecondRect("pitchBtn").left;
        rects.push_back(pitch);
        return rects;
    }();
    for (const RECT& r : numbers)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

// Outside value fields, the colour varies with x and y, so a picture drawn at the wrong place
// differs from the expected one.
COLORREF OffPixel(int x, int y) {
    return InValueField(x, y) ? RGB(0, 0, 0) : RGB(16 + x % 64, 16 + y % 64, 40);
}

COLORREF OnPixel(int x, int y) {
    return InValueField(x, y) ? RGB(0, 0, 0) : RGB(200, 100 + x % 50, 100 + y % 50);
}

// Index 0 to 3 gives green 20, 60, 100 and 140, so each bar label picture is told apart by one
// channel.
COLORREF BarLabelColour(int index) {
    return RGB(250, 20 + 40 * index, 0);
}

COLORREF BeatLabelColour(int index) {
    return RGB(0, 250, 20 + 40 * index);
}

// One folder is made and cached per background size. XDG_CONFIG_HOME is set again on every call,
// because the folder of another size may have set it last.
const SkinFolder& SkinFolderFor(SIZE background) {
    static std::map<std::pair<long, long>, SkinFolder> folders;
    const auto key = std::make_pair(long(background.cx), long(background.cy));
    auto found = folders.find(key);
    if (found == folders.end())
        found = folders.emplace(key, MakeSkinFolder(background)).first;
    ::setenv("XDG_CONFIG_HOME", (found->second.root / "config").c_str(), 1);
    return found->second;
}

// Re-registers the module's entries without any whose numeric name equals id, whatever their type;
// named entries are always kept. kept_ must live as long as this registration.
ResourceHidden::ResourceHidden(HMODULE module, WORD id) : module_(module) {
    for (const platform::ResourceEntry& entry : Labels()[module].entries)
        if (entry.name.text != nullptr || entry.name.id != id)
            kept_.push_back(entry);
    platform::RegisterModuleResources(module, kept_.data(), kept_.size());
}

// Restores the full set registered by RegisterLabels.
ResourceHidden::~ResourceHidden() {
    const std::vector<platform::ResourceEntry>& all = Labels()[module_].entries;
    platform::RegisterModuleResources(module_, all.data(), all.size());
}

// Records every message box request and answers it with the platform's default for that box type,
// so no box waits for a user. The previous handler is restored on destruction.
MessageBoxSpy::MessageBoxSpy()
    : previous_(platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
          boxes.push_back(request);
          return platform::DefaultMessageBoxAnswer(request.type);
      })) {}

MessageBoxSpy::~MessageBoxSpy() {
    platform::SetMessageBoxHandler(previous_);
}

// Returns the x of each editWnd column whose every pixel is pure white; the inner loop stops at
// the first other colour.
std::vector<int> WhiteColumns(const platform::Image& screen) {
    const RECT edit = LayoutRect("editWnd");
    std::vector<int> columns;
    for (int x = edit.left; x < edit.right; ++x) {
        bool white = true;
        for (int y = edit.top; y < edit.bottom && white; ++y)
            white = screen.ColorAt(x, y) == RGB(255, 255, 255);
        if (white)
            columns.push_back(x);
    }
    return columns;
}

// Maps start..end onto the edit width less 8 pixels, starting 7 pixels in. For example, with edit
// 140..780, start 0 and end 1264, there are 632 pixels and 2 ticks per pixel, so tick 384 gives
// 140 + 7 + 192 = 339.
int TickX(int tick, int start, int end) {
    const RECT edit = LayoutRect("editWnd");
    const float ticksPerPixel = float(end - start) / float(edit.right - edit.left - 7 - 1);
    return int(std::trunc(float(tick - start) / ticksPerPixel)) + edit.left + 7;
}

// Each row gets a note at tick 384 × row, 24 ticks long, on that row. Every note is selected and
// committed with the same notify flag. On a null note, ASSERT_NE returns from this function early.
void PutNotes(CPatternModel& model, std::initializer_list<int> rows, bool keepSelected) {
    const int notify = keepSelected ? 1 : 0;
    for (int row : rows) {
        GridNote* note = model.AddNote(384 * row, 384 * row + 24, row, 0, 100);
        ASSERT_NE(note, nullptr);
        model.Select(note, row, notify);
    }
    model.CommitAll(notify);
    if (!keepSelected)
        model.ClearSelection();
}

// Static and shared by every instance; each TestInstance constructor empties it.
std::vector<int>& TestInstance::Callbacks() {
    static std::vector<int> codes;
    return codes;
}

// The format is mono 16-bit PCM at 44100 Hz: block size 2, so 88200 bytes per second.
TestInstance::TestInstance(DWORD hostId)
    : record_(std::make_unique<HostRecord>()), block_(std::make_unique<PluginInstance>()) {
    record_->dwHostId = hostId;
    record_->lpfnCallback = RecordCallback;
    record_->wfFormat = PCMWAVEFORMAT{{1, 1, 44100, 88200, 2}, 16};
    record_->fTempo = 120.0f;
    record_->lpInstance = block_.get();
    EXPECT_EQ(block_->controller.OpenEngine(record_.get()), 1);
    // Cleared after the engine opens, so the callbacks a test checks start from here.
    Callbacks().clear();
}

// The lock handle is read before the block goes, since the block holds it, and closed only after.
TestInstance::~TestInstance() {
    block_->controller.Engine()->ResetSplits();
    block_->controller.Engine()->FreeEventBuffer(&block_->setup.sequencer);
    HANDLE lock = block_->setup.sequencer.lock;
    block_.reset();
    CloseHandle(lock);
}

void EditorTest::OpenEditor(bool directDraw, SIZE background) {
    const SkinFolder& folder = SkinFolderFor(background);
    ASSERT_NE(folder.module, nullptr);
    app = std::make_unique<CPulsatronApp>(folder.module);
    app->InitInstance();
    // The message text is streamed only when the assertion fails, that is, only when at least one
    // box was recorded.
    ASSERT_TRUE(spy.boxes.empty()) << spy.boxes.front().text;
    ASSERT_TRUE(!directDraw || app->DirectDraw() != nullptr);
    editor =
        std::make_unique<CEditorWnd>(nullptr, nullptr, nullptr, directDraw ? app->DirectDraw() : nullptr);
    ASSERT_TRUE(editor->Create());
    editor->ShowWindow(SW_SHOWNA);
    // Pumping lets the window's show and first paint messages run before the test acts.
    platform::PumpMessages();
}

void EditorTest::TearDown() {
    CloseEditor();
}

// The editor is destroyed before the application exits, and ExitInstance runs only if
// InitInstance's application exists.
void EditorTest::CloseEditor() {
    editor.reset();
    if (app) {
        app->ExitInstance();
        app.reset();
    }
}

// Pending messages are pumped first, so the capture shows every repaint the last action caused.
platform::Image EditorTest::Screen() {
    platform::PumpMessages();
    platform::Image image;
    EXPECT_TRUE(platform::CaptureWindow(editor->GetSafeHwnd(), image, true));
    return image;
}

POINT EditorTest::ToScreen(POINT client) const {
    ::ClientToScreen(editor->GetSafeHwnd(), &client);
    return client;
}

// Move, press and release all go to one screen point, then the queue is pumped so the control has
// handled the click when this returns.
void EditorTest::Click(POINT client) {
    const POINT at = ToScreen(client);
    platform::InjectMouseMove(at);
    platform::InjectMouseButton(platform::MouseButton::Left, true, at);
    platform::InjectMouseButton(platform::MouseButton::Left, false, at);
    platform::PumpMessages();
}

// Pumps after the key so its handler has run before the test checks the result.
void EditorTest::Key(UINT key, bool down) {
    platform::InjectKey(key, down);
    platform::PumpMessages();
}

} // namespace editorrig
