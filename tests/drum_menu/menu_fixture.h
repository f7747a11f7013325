// What the options-menu tests share: a module with menu 684 and a 53 x 12 separator picture 340 made here,
// an owner window that records its commands, a canvas to draw on, and the text drawing the menu must match.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework_wnd.h"
#include "platform/screenshot.h"

namespace menu_test {

// The separator picture: four quadrants of four palette colours (indices 1 to 4).
inline constexpr int kPictureWidth = 53;
inline constexpr int kPictureHeight = 12;
COLORREF PaletteColour(int index);
// Colour of the picture's pixel (x, y), y counted from the top.
COLORREF PictureColour(int x, int y);

struct OptionsItem {
    UINT id;
    const char* text; // empty for a separator
};
const std::vector<OptionsItem>& OptionsItems();

// Registers menu 684 and bitmap 340 (and menu 686, which has no submenu) for a test module and makes it the
// framework's resource module for the test's lifetime.
class MenuResources : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// A frameless window that records the command ids it gets.
class CommandWindow : public CWnd {
  public:
    CommandWindow();
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(DWORD(wParam)));
        return TRUE;
    }
};

// A 32-bit memory DC filled with one colour.
class Canvas {
  public:
    Canvas(int width, int height, COLORREF fill);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_; }
    platform::Image Pixels() const;

  private:
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Arial of the given pixel height, normal weight, antialiased, variable-pitch Swiss.
LOGFONT ArialFont(int height);
// Width and height of the text in that font.
SIZE Extent(const std::string& text, int height);
// The look an item must have: the band filled, then the text drawn transparently from the top-left corner
// (an '&' underlining the next character) in the colour and font height given.
void DrawExpectedItem(HDC dc, const RECT& rect, COLORREF band, COLORREF text, int height,
                      const std::string& shown);
// The pixels of the rectangle of an image, as an image of its own.
platform::Image Crop(const platform::Image& image, const RECT& rect);
// How many pixels of the image have the colour.
int CountColour(const platform::Image& image, COLORREF colour);

} // namespace menu_test
