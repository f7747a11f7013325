// LoadBitmap and LoadImage: bitmaps from resources or BMP files, as device bitmaps or DIB sections.
#include <cstring>

#include "../gdi/blit.h"
#include "../kernel/regular_file.h"
#include "bmp_reader.h"
#include "platform/window.h"

using namespace platform::gdi;
using namespace platform::resource;

namespace {

// A null data pointer from the resource makes DecodePackedDib fail; the rows are copied out into
// bitmap.rows.
bool DecodeResource(HINSTANCE instance, LPCSTR name, DecodedBitmap& bitmap) {
    HRSRC resource = FindResourceA(instance, name, RT_BITMAP);
    if (resource == nullptr)
        return false;
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(instance, resource)));
    return DecodePackedDib(data, SizeofResource(instance, resource), bitmap);
}

// A new bitmap holding the picture, as a DIB section in its own format or in the display format, stretched to
// width x height when those are not 0.
HBITMAP MakeBitmap(DecodedBitmap& decoded, bool dibSection, int width, int height) {
    PixelBuffer view;
    // The view reads decoded.rows in place, so decoded must stay alive until the pixels are copied
    // below.
    ViewDib(decoded.format, decoded.rows.data(), view);
    const int targetWidth = width > 0 ? width : decoded.format.width;
    const int targetHeight = height > 0 ? height : decoded.format.height;
    auto* bitmap = new Bitmap;
    if (dibSection) {
        DibFormat format = decoded.format;
        format.width = targetWidth;
        format.height = targetHeight;
        // Stride and image size are recomputed for the target size, so a stretched DIB section
        // does not keep the source's.
        format.stride = int(RowBytes(targetWidth, format.bitsPerPixel, 4));
        format.imageBytes = std::size_t(format.stride) * std::size_t(targetHeight);
        AllocateDib(format, bitmap->pixels);
        bitmap->dibSection = true;
        BITMAPINFOHEADER& h = bitmap->dibHeader;
        h.biSize = 40;
        h.biWidth = targetWidth;
        // A negative height records a top-down picture, as in any BITMAPINFOHEADER.
        h.biHeight = format.bottomUp ? targetHeight : -targetHeight;
        h.biPlanes = 1;
        h.biBitCount = WORD(format.bitsPerPixel);
        h.biCompression = decoded.format.compression;
        h.biSizeImage = DWORD(format.imageBytes);
        h.biClrUsed = format.bitsPerPixel <= 8 ? DWORD(format.palette.size()) : 0;
        bitmap->bitfields[0] = format.masks.red;
        bitmap->bitfields[1] = format.masks.green;
        bitmap->bitfields[2] = format.masks.blue;
    } else {
        // A device bitmap matches the display: 16-bit 565 pixels on a 16-bit display, 32-bit
        // pixels otherwise.
        const bool sixteen = platform::GetDisplayBitsPerPixel() == 16;
        bitmap->pixels.Allocate(targetWidth, targetHeight, sixteen ? 16 : 32,
                                sixteen ? PixelLayout::Rgb565 : PixelLayout::Xrgb32, 2, false);
    }
    PixelBuffer& target = bitmap->pixels;
    const SourceMapper mapper(view, target);
    const bool unscaled = targetWidth == decoded.format.width && targetHeight == decoded.format.height;
    // Row copying needs the source size, an identity or 24-to-32 mapping, and whole-byte pixels;
    // every other case goes pixel by pixel below.
    if (unscaled && (mapper.Identity() || mapper.Widens24To32()) && view.BitsPerPixel() >= 8) {
        // Whole rows: the common load of a picture in its own format or of a 24-bit one for the display.
        const std::size_t rowBytes = std::size_t(targetWidth) * std::size_t(view.BitsPerPixel() / 8);
        for (int y = 0; y < targetHeight; ++y) {
            if (mapper.Identity())
                std::memcpy(target.Row(y), view.Row(y), rowBytes);
            else
                WidenRow(view.Row(y), target.Row(y), targetWidth);
        }
        // The bitmap is registered before its handle is returned.
        RegisterObject(bitmap);
        return bitmap;
    }
    for (int y = 0; y < targetHeight; ++y) {
        // Nearest-neighbour sampling by integer division: shrinking 100 rows to 40, target row 3
        // reads source row 3 * 100 / 40 = 7.
        const int sy = int(long(y) * decoded.format.height / targetHeight);
        for (int x = 0; x < targetWidth; ++x) {
            const int sx = int(long(x) * decoded.format.width / targetWidth);
            target.SetNative(x, y, mapper(view.GetNative(sx, sy)));
        }
    }
    RegisterObject(bitmap);
    return bitmap;
}

} // namespace

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    DecodedBitmap decoded;
    // LoadBitmapA needs a module, while LoadImageA with a null instance still searches every
    // module through FindResourceA.
    if (instance == nullptr || !DecodeResource(instance, name, decoded))
        return nullptr;
    return MakeBitmap(decoded, false, 0, 0);
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags) {
    if (name == nullptr)
        return nullptr;
    // Cursors are passed to LoadCursorA with width, height and flags ignored.
    if (type == IMAGE_CURSOR)
        return LoadCursorA(instance, name);
    if (type != IMAGE_BITMAP || width < 0 || height < 0)
        return nullptr;
    DecodedBitmap decoded;
    if (flags & LR_LOADFROMFILE) {
        std::vector<std::uint8_t> bytes;
        // A file path must be a string: an integer resource id with LR_LOADFROMFILE fails.
        if (IS_INTRESOURCE(name) || !platform::detail::ReadRegularFile(name, bytes) ||
            !DecodeBmpFile(bytes.data(), bytes.size(), decoded))
            return nullptr;
    } else if (!DecodeResource(instance, name, decoded)) {
        return nullptr;
    }
    // A width or height of 0 keeps the picture's own size on that axis.
    return static_cast<HGDIOBJ>(MakeBitmap(decoded, (flags & LR_CREATEDIBSECTION) != 0, width, height));
}
