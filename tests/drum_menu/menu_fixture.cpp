// The options-menu tests' resources, owner window, canvas and expected item drawing.
#include "menu_fixture.h"

#include <cstdint>
#include <cstring>

#include "platform/resource.h"

namespace menu_test {
namespace {

// A fixed handle value, used only as the key under which SetUp registers the resources and as the
// MFC resource handle; nothing here dereferences it.
HMODULE TestModule() {
    return reinterpret_cast<HMODULE>(0x6840);
}

// Menu script registered as menu 684. Its items, separators included, come in the same order as
// OptionsItems, whose separators are the {0, ""} rows.
constexpr char kOptionsMenu[] = "POPUP \"Options\"\n"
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
// Registered as menu 686: a single item with no POPUP around it.
constexpr char kMenuWithoutSubmenu[] = "ITEM 32855 &Load DrumKit\n";

// Writes the low 'size' bytes of value in little-endian order; for example, 40 with size 4 gives
// the bytes 40, 0, 0, 0.
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

int PictureIndex(int x, int y) {
    // Gives a palette index by quadrant: 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right.
    // Index 0 is never used.
    return 1 + (x < kPictureWidth / 2 ? 0 : 1) + (y < kPictureHeight / 2 ? 0 : 2);
}

// A packed 4-bit DIB as a bitmap resource holds it: header, 16 colours, rows from the bottom up.
std::vector<std::uint8_t> SeparatorPicture() {
    // Each row takes 4 bits per pixel, rounded up to whole 32-bit words; a width of 10, for
    // example, needs 40 bits, which round up to 64 bits, or 8 bytes a row.
    constexpr std::size_t stride = ((kPictureWidth * 4 + 31) / 32) * 4;
    // Pixels follow the 40-byte header and 16 four-byte palette entries, starting at offset 104.
    constexpr std::size_t rowsAt = 40 + 16 * 4;
    std::vector<std::uint8_t> bytes(rowsAt + stride * kPictureHeight, 0);
    // Header: size 40, the width, a positive height for bottom-up rows, 1 plane and 4 bits per
    // pixel, with compression left 0 (uncompressed) and then the image size.
    Put(bytes, 0, 40, 4);
    Put(bytes, 4, kPictureWidth, 4);
    Put(bytes, 8, kPictureHeight, 4);
    Put(bytes, 12, 1, 2);
    Put(bytes, 14, 4, 2);
    Put(bytes, 20, std::uint32_t(stride * kPictureHeight), 4);
    // Palette entries are stored in blue, green, red order, with the reserved byte left 0.
    for (int i = 0; i < 16; ++i) {
        const COLORREF colour = PaletteColour(i);
        bytes[40 + 4 * std::size_t(i)] = GetBValue(colour);
        bytes[41 + 4 * std::size_t(i)] = GetGValue(colour);
        bytes[42 + 4 * std::size_t(i)] = GetRValue(colour);
    }
    for (int y = 0; y < kPictureHeight; ++y) {
        // Picture row y is stored at kPictureHeight - 1 - y from the start, as bottom-up DIBs
        // store rows.
        const std::size_t row = rowsAt + std::size_t(kPictureHeight - 1 - y) * stride;
        for (int x = 0; x < kPictureWidth; ++x) {
            const auto index = std::uint8_t(PictureIndex(x, y));
            // Two pixels share a byte, the even x in the high nibble; the zero-filled buffer lets
            // |= set each nibble once.
            bytes[row + std::size_t(x) / 2] |= (x % 2 == 0) ? std::uint8_t(index << 4) : index;
        }
    }
    return bytes;
}

} // namespace

COLORREF PaletteColour(int index) {
    // Colours that vary with the index; PictureColour reads them through the same quadrant rule
    // the picture is built with.
    return RGB(BYTE(15 * index), BYTE(250 - 13 * index), BYTE(40 + 9 * index));
}

COLORREF PictureColour(int x, int y) {
    return PaletteColour(PictureIndex(x, y));
}

const std::vector<OptionsItem>& OptionsItems() {
    static const std::vector<OptionsItem> items{{32855, "&Load DrumKit"},
                                                {32856, "&Save DrumKit"},
                                                {0, ""},
                                                {1283, "&Import Rhythm..."},
                                                {1284, "&Export Rhythm..."},
                                                {32857, "&Clear Rhythm"},
                                                {0, ""},
                                                {32859, "&Metronom"},
                                                {0, ""},
                                                {57664, "&About Tamboro ..."}};
    return items;
}

void MenuResources::SetUp() {
    // Static, so the picture is built once and the data the table points at lives for the whole
    // run, across tests that register it again.
    static const std::vector<std::uint8_t> picture = SeparatorPicture();
    // Types 4 and 2 are the standard menu and bitmap resource types; the sizes leave out each
    // script's terminating NUL.
    static const platform::ResourceEntry table[] = {
        {4u, 684u, kOptionsMenu, sizeof(kOptionsMenu) - 1},
        {4u, 686u, kMenuWithoutSubmenu, sizeof(kMenuWithoutSubmenu) - 1},
        {2u, 340u, picture.data(), picture.size()},
    };
    platform::RegisterModuleResources(TestModule(), table, std::size(table));
    // Makes MFC resource loading go through the registered module.
    AfxSetResourceHandle(TestModule());
}

void MenuResources::TearDown() {
    // Clears any popup menu handler a test set, then the resource handle, before the resources are
    // unregistered.
    platform::SetPopupMenuHandler({});
    AfxSetResourceHandle(nullptr);
    platform::UnregisterModuleResources(TestModule());
}

CommandWindow::CommandWindow() {
    // The static's initialiser registers the class once per process; each later construction only
    // checks the stored result.
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "MenuTestOwner";
        return RegisterClassA(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    // Creates a visible 200 x 100 popup at (20, 20) that uses the default window procedure.
    EXPECT_TRUE(CreateEx(0, "MenuTestOwner", "", WS_POPUP | WS_VISIBLE, 20, 20, 200, 100, nullptr, nullptr));
}

Canvas::Canvas(int width, int height, COLORREF fill) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    // A negative height makes a top-down DIB, so row 0 is the top.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    // Keeps the old object so the destructor can put it back before deleting.
    old_ = SelectObject(dc_, bitmap_);
    const RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
}

Canvas::~Canvas() {
    // Deselects the bitmap before DeleteDC and DeleteObject, since GDI does not delete an object
    // still selected into a DC.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
}

platform::Image Canvas::Pixels() const {
    platform::Image image;
    // A failed capture fails the test through the EXPECT but still returns the image.
    EXPECT_TRUE(platform::CaptureDC(dc_, image));
    return image;
}

LOGFONT ArialFont(int height) {
    LOGFONT font{};
    // A negative height asks for the character height in pixels, not the cell height.
    font.lfHeight = -height;
    // The pixel-exact comparison in the item tests holds only while every field here agrees with
    // the font the menu draws its items with.
    font.lfWeight = 400;
    font.lfOutPrecision = 1;
    font.lfClipPrecision = 2;
    font.lfQuality = 4;
    font.lfPitchAndFamily = 0x22;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

SIZE Extent(const std::string& text, int height) {
    // Measures with the same Arial font as DrawExpectedItem, in a memory DC compatible with the
    // screen; a failed measurement fails the test and returns 0 x 0.
    HDC dc = CreateCompatibleDC(nullptr);
    const LOGFONT logFont = ArialFont(height);
    HFONT font = CreateFontIndirect(&logFont);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{0, 0};
    EXPECT_TRUE(GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size));
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return size;
}

void DrawExpectedItem(HDC dc, const RECT& rect, COLORREF band, COLORREF text, int height,
                      const std::string& shown) {
    HBRUSH brush = CreateSolidBrush(band);
    // The band fills the whole item before any text is drawn.
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    const LOGFONT logFont = ArialFont(height);
    HFONT font = CreateFontIndirect(&logFont);
    HGDIOBJ old = SelectObject(dc, font);
    // A transparent background lets the band show between the glyphs.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    RECT area = rect;
    // A length of -1 means a NUL-terminated string. DT_LEFT | DT_TOP put the text at the item's
    // top-left corner with no margin, and without DT_NOPREFIX the & is not drawn but underlines
    // the next letter.
    DrawTextA(dc, shown.c_str(), -1, &area, DT_LEFT | DT_TOP);
    SelectObject(dc, old);
    DeleteObject(font);
}

// Copies the rectangle row by row into a new image of its size; the rectangle must lie inside the
// image.
platform::Image Crop(const platform::Image& image, const RECT& rect) {
    platform::Image part;
    part.width = rect.right - rect.left;
    part.height = rect.bottom - rect.top;
    for (LONG y = rect.top; y < rect.bottom; ++y)
        for (LONG x = rect.left; x < rect.right; ++x)
            part.pixels.push_back(image.At(x, y));
    return part;
}

// Counts exact colour matches over the whole image.
int CountColour(const platform::Image& image, COLORREF colour) {
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            count += image.ColorAt(x, y) == colour;
    return count;
}

} // namespace menu_test
