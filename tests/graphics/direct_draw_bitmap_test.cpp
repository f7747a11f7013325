// Loading bitmaps into DirectDraw surfaces, copying bitmaps onto them, matching colours to pixel values, and
// the DirectDraw error texts.
#include <string>

#include "CaseNames.h"
#include "bmp_fixture.h"
#include "ddraw_fixture.h"
#include "drummachine/graphics/DirectDrawBitmap.h"
#include "platform/debug.h"
#include "platform/resource.h"
#include "test_canvas.h"

using namespace graphics_test;

namespace {

using casenames::PrintTo;

// One match row: the display depth the surface is made at, the colour to match and the pixel value
// expected.
struct MatchCase {
    const char* name;
    int displayBits;
    COLORREF colour;
    DWORD expected;
};

class ColourMatch : public DirectDrawTest, public testing::WithParamInterface<MatchCase> {};

TEST_P(ColourMatch, AnswersThePixelValueAndLeavesPixelZeroAsItWas) {
    const MatchCase& c = GetParam();
    // The surface keeps the depth it was created with after the display goes back to 32 bits.
    platform::SetDisplayBitsPerPixel(c.displayBits);
    IDirectDrawSurface4* surface = Offscreen(3, 2);
    platform::SetDisplayBitsPerPixel(32);
    // Pixel (0, 0) gets a known colour so the test can check that MatchSurfaceColor leaves it as
    // it was.
    Paint(surface, {0, 0, 1, 1}, RGB(8, 16, 24));
    const COLORREF before = PixelAt(surface, 0, 0);
    EXPECT_EQ(MatchSurfaceColor(surface, c.colour), c.expected);
    EXPECT_EQ(PixelAt(surface, 0, 0), before);
    surface->Release();
}

// Packs a colour as 5-6-5 by dropping low bits: RGB(25, 38, 55) gives 3, 9 and 6, so (3 << 11) |
// (9 << 5) | 6 = 0x1926.
constexpr DWORD Rgb565(int r, int g, int b) {
    return DWORD(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// On 32-bit surfaces the value is 0x00RRGGBB, e.g. RGB(25, 38, 55) gives 0x192637. On 16-bit
// surfaces white fills all 16 bits, and the other colours follow Rgb565.
INSTANTIATE_TEST_SUITE_P(Colours, ColourMatch,
                         testing::Values(MatchCase{"Black32", 32, RGB(0, 0, 0), 0},
                                         MatchCase{"White32", 32, RGB(255, 255, 255), 0xFFFFFF},
                                         MatchCase{"Magenta32", 32, RGB(255, 0, 255), 0xFF00FF},
                                         MatchCase{"Skin32", 32, RGB(25, 38, 55), 0x192637},
                                         MatchCase{"White16", 16, RGB(255, 255, 255), 0xFFFF},
                                         MatchCase{"Magenta16", 16, RGB(255, 0, 255), Rgb565(255, 0, 255)},
                                         MatchCase{"Skin16", 16, RGB(25, 38, 55), Rgb565(25, 38, 55)}),
                         casenames::RowName());

TEST_F(DirectDrawTest, MatchingTheInvalidColourOnlyReadsAndAnUnreachableSurfaceGivesInvalid) {
    platform::SetDisplayBitsPerPixel(16);
    IDirectDrawSurface4* surface = Offscreen(2, 1);
    platform::SetDisplayBitsPerPixel(32);
    Paint(surface, {0, 0, 2, 1}, RGB(255, 0, 0));
    // The word read holds both pixels; a 16-bit surface keeps only the first.
    EXPECT_EQ(MatchSurfaceColor(surface, CLR_INVALID), 0xF800u);
    HDC dc = nullptr;
    surface->GetDC(&dc);
    // With the surface's DC already out, the match answers CLR_INVALID and the pixel stays red.
    EXPECT_EQ(MatchSurfaceColor(surface, RGB(0, 0, 255)), CLR_INVALID);
    surface->ReleaseDC(dc);
    EXPECT_EQ(PixelAt(surface, 0, 0), RGB(255, 0, 0));
    surface->Release();
}

TEST_F(DirectDrawTest, CopyStretchesTheBitmapOverTheWholeSurface) {
    // A 2×2 picture with red at (0, 0) and blue at (1, 1) is copied into a compatible bitmap. That
    // bitmap is then deselected so CopyBitmapToSurface can select it.
    TestCanvas picture(2, 2);
    SetPixel(picture.dc(), 0, 0, RGB(255, 0, 0));
    SetPixel(picture.dc(), 1, 1, RGB(0, 0, 255));
    HBITMAP bitmap = CreateCompatibleBitmap(picture.dc(), 2, 2);
    HDC copyDC = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(copyDC, bitmap);
    BitBlt(copyDC, 0, 0, 2, 2, picture.dc(), 0, 0, SRCCOPY);
    SelectObject(copyDC, old);
    IDirectDrawSurface4* surface = Offscreen(4, 4);
    // Zero width and height take the whole bitmap and stretch it 2× over the 4×4 surface. Each
    // bitmap pixel covers a 2×2 block, so (1, 1) is red, (2, 2) is blue and (3, 0) takes the
    // bitmap's top-right pixel.
    ASSERT_EQ(CopyBitmapToSurface(surface, bitmap, 0, 0, 0, 0), DD_OK);
    EXPECT_EQ(PixelAt(surface, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(surface, 2, 2), RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(surface, 3, 0), RGB(0, 0, 0));
    // Only the 1×1 part at (1, 1), the blue pixel, is stretched over the whole surface.
    ASSERT_EQ(CopyBitmapToSurface(surface, bitmap, 1, 1, 1, 1), DD_OK);
    EXPECT_EQ(PixelAt(surface, 0, 0), RGB(0, 0, 255));
    // A null surface or a null bitmap answers E_FAIL.
    EXPECT_EQ(CopyBitmapToSurface(nullptr, bitmap, 0, 0, 0, 0), E_FAIL);
    EXPECT_EQ(CopyBitmapToSurface(surface, nullptr, 0, 0, 0, 0), E_FAIL);
    // A bitmap that cannot be selected (it is in another DC) copies nothing and says so.
    SelectObject(copyDC, bitmap);
    EXPECT_EQ(CopyBitmapToSurface(surface, bitmap, 0, 0, 0, 0), E_FAIL);
    SelectObject(copyDC, old);
    // A surface whose DC is out answers that GetDC failure and keeps its picture.
    HDC dc = nullptr;
    surface->GetDC(&dc);
    EXPECT_EQ(CopyBitmapToSurface(surface, bitmap, 0, 0, 0, 0), DDERR_DCALREADYCREATED);
    surface->ReleaseDC(dc);
    EXPECT_EQ(PixelAt(surface, 0, 0), RGB(0, 0, 255));
    DeleteDC(copyDC);
    DeleteObject(bitmap);
    surface->Release();
}

TEST_F(DirectDrawTest, LoadBitmapSurfaceTakesAResourceThenAFileElseNothing) {
    const Picture picture = Pattern(6, 3, 24);
    const std::vector<std::uint8_t> file = EncodeBmp(picture);
    // The resource holds the file without its 14-byte file header, and the whole file is also
    // written to disk.
    const std::vector<std::uint8_t> dib(file.begin() + 14, file.end());
    HMODULE module = reinterpret_cast<HMODULE>(0x4400);
    const platform::ResourceEntry table[] = {{2u, 696u, dib.data(), dib.size()}};
    platform::RegisterModuleResources(module, table, 1);
    TempFolder folder;
    const std::string path = folder.Write("skin.bmp", file);
    std::string debug;
    // Debug output is collected to check that the two successful loads write nothing and the
    // failed one writes a single line.
    platform::SetDebugOutputHandler([&](const std::string& text) { debug += text; });

    // The same call loads from the resource id and from the file path, giving the same
    // 6-pixel-wide picture either way.
    for (LPCSTR name : {MAKEINTRESOURCEA(696), path.c_str()}) {
        IDirectDrawSurface4* surface = LoadBitmapSurface(dd, name, 0, 0, module);
        ASSERT_NE(surface, nullptr);
        DDSURFACEDESC2 description{};
        description.dwSize = kDDSurfaceDesc2Size32;
        surface->GetSurfaceDesc(&description);
        EXPECT_EQ(description.dwWidth, 6u);
        EXPECT_EQ(PixelAt(surface, 5, 2), picture.ColourAt(5, 2));
        surface->Release();
    }
    // 697 is neither a resource in module nor a file, so null comes back along with the one debug
    // line.
    EXPECT_EQ(LoadBitmapSurface(dd, MAKEINTRESOURCEA(697), 0, 0, module), nullptr);
    EXPECT_EQ(debug, "Could not find bitmap!\n");
    platform::SetDebugOutputHandler({});
    platform::UnregisterModuleResources(module);
}

// One code and the sentence DirectDrawErrorText must give for it.
struct TextCase {
    HRESULT code;
    const char* text;
};

TEST(DirectDrawErrorText, NamedCodesGiveTheirSentencesAndOthersTheUnknownText) {
    const TextCase cases[] = {
        {DD_OK, "The request completed successfully."},
        {DDERR_GENERIC, "There is an undefined error condition."},
        {DDERR_UNSUPPORTED, "The operation is not supported."},
        {DDERR_INVALIDPARAMS, "One or more of the parameters passed to the method are incorrect."},
        {DDERR_OUTOFMEMORY, "DirectDraw does not have enough memory to perform the operation."},
        {DDERR_OUTOFVIDEOMEMORY, "DirectDraw does not have enough display memory to perform the operation."},
        {DDERR_INVALIDOBJECT, "DirectDraw received a pointer that was an invalid DirectDraw object."},
        {DDERR_INVALIDCAPS,
         "One or more of the capability bits passed to the callback function are incorrect."},
        {DDERR_NOCOOPERATIVELEVELSET,
         "A create function is called without the IDirectDraw2::SetCooperativeLevel method being called."},
        {DDERR_EXCLUSIVEMODEALREADYSET,
         "An attempt was made to set the cooperative level when it was already set to exclusive."},
        {DDERR_HWNDALREADYSET,
         "The DirectDraw cooperative level window handle has already been set. It cannot be "
         "reset while the process has surfaces or palettes created."},
        {DDERR_HWNDSUBCLASSED,
         "DirectDraw is prevented from restoring state because the DirectDraw cooperative "
         "level window handle has been subclassed."},
        {DDERR_PRIMARYSURFACEALREADYEXISTS, "This process has already created a primary surface."},
        {DDERR_NODIRECTDRAWHW, "Hardware-only DirectDraw object creation is not possible; the driver does "
                               "not support any hardware."},
        {DDERR_SURFACELOST, "Access to the surface is refused because the surface memory is gone. The "
                            "DirectDrawSurface object representing this surface should have the "
                            "IDirectDrawSurface3::Restore method called on it."},
        {DDERR_DEVICEDOESNTOWNSURFACE,
         "Surfaces created by one direct draw device cannot be used directly by another direct draw device."},
        {MAKE_DDHRESULT(1), "unknown direct draw error code"},
        {MAKE_DDHRESULT(181), "unknown direct draw error code"},
        {S_OK + 1, "unknown direct draw error code"},
    };
    // Codes that have no sentence of their own, including S_OK + 1, all get the same unknown text.
    for (const TextCase& c : cases)
        EXPECT_STREQ(DirectDrawErrorText(c.code), c.text) << std::hex << c.code;
}

} // namespace
