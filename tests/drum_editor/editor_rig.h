// The editor tests' world: a skin folder written here (layout file, two skin bitmaps, the label bitmaps as
// the module's resources) beside a copy of the anchor module, the application object made from that module,
// and the editor window created headless over it, with an instance to bind when a test needs one.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drummachine/app/CPulsatronApp.h"
#include "drummachine/editor/CEditorWnd.h"
#include "drummachine/host/PluginInstance.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "platform/screenshot.h"
#include "protocol/HostProtocol.h"

namespace editorrig {

// One placed element of the test skin.
struct SkinElement {
    const char* section;
    RECT bbox;
    const char* secondKey; // nullptr when the section has none
    RECT second;
};
const std::vector<SkinElement>& SkinLayout();
RECT LayoutRect(const char* section);
RECT LayoutSecondRect(const char* section);
// Values of the layout file's section "values", each under its own key, and the rectangle each reads as.
struct RectText {
    const char* key;
    const char* text; // nullptr: the key is missing
    RECT expected;
    BOOL found;
};
const std::vector<RectText>& RectTexts();

// The pictures: the off image (background) and on image (knobs) differ everywhere, and neither has white.
COLORREF OffPixel(int x, int y);
COLORREF OnPixel(int x, int y);
inline constexpr SIZE kBarLabelSize{31, 20};
inline constexpr SIZE kBeatLabelSize{24, 9};
COLORREF BarLabelColour(int index);  // bar 1 .. 4
COLORREF BeatLabelColour(int index); // 2/4, 3/4, 4/4

// Columns of the grid area that are white from top to bottom: the play cursor.
std::vector<int> WhiteColumns(const platform::Image& screen);
// Where the grid puts a tick of the view (start, end): 7 pixels of margin, half a note picture.
int TickX(int tick, int start, int end);

// A note of velocity 100 on each row, at beat r of row r, committed to the model's instance; the notes stay
// selected when asked (and the selection is told to the window then).
void PutNotes(CPatternModel& model, std::initializer_list<int> rows, bool keepSelected);

// A skin folder with a background of the given size; made once per size and process.
struct SkinFolder {
    std::filesystem::path root;
    HMODULE module = nullptr;
};
const SkinFolder& SkinFolderFor(SIZE background);

// The module's test resources without those of one id, while the object lives.
class ResourceHidden {
  public:
    ResourceHidden(HMODULE module, WORD id);
    ~ResourceHidden();

  private:
    HMODULE module_;
    std::vector<platform::ResourceEntry> kept_;
};

// Message boxes are listed instead of printed while the spy lives.
class MessageBoxSpy {
  public:
    MessageBoxSpy();
    ~MessageBoxSpy();
    std::vector<platform::MessageBoxRequest> boxes;

  private:
    platform::MessageBoxHandler previous_;
};

// An instance opened on its engine the way the host's open request does, with a callback that lists codes.
class TestInstance {
  public:
    explicit TestInstance(DWORD hostId = 7);
    ~TestInstance();
    PluginInstance& Block() { return *block_; }
    SetupState& Setup() { return block_->setup; }
    CInstanceController& Controller() { return block_->controller; }
    static std::vector<int>& Callbacks();

  private:
    std::unique_ptr<HostRecord> record_;
    std::unique_ptr<PluginInstance> block_;
};

class EditorTest : public ::testing::Test {
  protected:
    void TearDown() override;
    // The application over the skin folder, and the window created and shown; DirectDraw when asked for.
    void OpenEditor(bool directDraw, SIZE background = SIZE{804, 600});
    // The window and the application go, so that a test can open the editor again.
    void CloseEditor();
    // Everything waiting is handled (painting included), then the client area as it stands.
    platform::Image Screen();
    POINT ToScreen(POINT client) const;
    void Click(POINT client);
    void Key(UINT key, bool down);

    MessageBoxSpy spy;
    std::unique_ptr<CPulsatronApp> app;
    std::unique_ptr<CEditorWnd> editor;
};

} // namespace editorrig
