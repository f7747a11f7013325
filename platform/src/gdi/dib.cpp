// Device-independent bitmaps: header checks, DIB sections, compatible and plain bitmaps, and the transfers
// between DIB rows and bitmaps or DCs (StretchDIBits, SetDIBitsToDevice, GetDIBits, SetDIBits).
#include "dib.h"

#include <algorithm>
#include <cstring>

#include "blit.h"

namespace platform::gdi {

namespace {

// Bound for the width and for the absolute height in ParseDibInfo; a negative biHeight may go down
// to -65535.
constexpr int kMaxDimension = 65535;

// The colour table of a DIB header: entries right after the header (biSize bytes in).
const RGBQUAD* ColourTable(const BITMAPINFO* info) {
    // The offset is biSize rather than a fixed 40, so a longer header (up to 1024 bytes, checked
    // in ParseDibInfo) still finds its table; BI_BITFIELDS masks are read from the same place.
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(info) +
                                            info->bmiHeader.biSize);
}

} // namespace

// Checks in a fixed order and fills format as it goes, so some fields may already be written when
// it returns false; callers use format only after a true result.
bool ParseDibInfo(const BITMAPINFO* info, UINT usage, DibFormat& format) {
    if (info == nullptr || usage != DIB_RGB_COLORS)
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Below 40 bytes the header cannot hold a BITMAPINFOHEADER, and the 1024 cap bounds how far
    // past the header the colour table is read.
    if (h.biSize < 40 || h.biSize > 1024 || h.biPlanes != 1)
        return false;
    // The sign of biHeight carries the row order, so both directions are bounded; a height of zero
    // is rejected.
    if (h.biWidth <= 0 || h.biWidth > kMaxDimension || h.biHeight == 0 || h.biHeight < -kMaxDimension ||
        h.biHeight > kMaxDimension)
        return false;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32)))
        return false;
    format.width = h.biWidth;
    // A positive biHeight means bottom-up storage; e.g. biHeight -480 gives height 480 with
    // bottomUp false.
    format.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    format.bottomUp = h.biHeight > 0;
    format.bitsPerPixel = bits;
    format.compression = h.biCompression;
    // DIB rows are padded to whole DWORDs; e.g. width 3 at 24 bits needs 9 bytes and is stored in
    // 12.
    format.stride = static_cast<int>(RowBytes(format.width, bits, 4));
    // Multiplying as size_t keeps large images from overflowing int: 65535 rows of a 65535-wide
    // 32-bit row is about 17 billion bytes.
    format.imageBytes = std::size_t(format.stride) * std::size_t(format.height);
    // Palette and masks are reset because a DibFormat may be parsed twice, as GetDIBits does, and
    // must not keep earlier entries.
    format.palette.clear();
    format.masks = {};
    if (bits <= 8) {
        // The number of entries the bit count can index: 2, 16 or 256.
        const DWORD maximum = 1u << bits;
        if (h.biClrUsed > maximum)
            return false;
        // biClrUsed 0 means a full table; e.g. an 8-bit header with biClrUsed 16 copies 16
        // entries, and the resize below pads the rest to 256.
        const DWORD count = h.biClrUsed != 0 ? h.biClrUsed : maximum;
        const RGBQUAD* table = ColourTable(info);
        format.palette.assign(table, table + count);
        // Values past a short table show black.
        format.palette.resize(maximum, RGBQUAD{0, 0, 0, 0});
        format.layout = PixelLayout::Indexed;
        return true;
    }
    if (h.biCompression == BI_BITFIELDS) {
        DWORD masks[3];
        // With BI_BITFIELDS, the red, green and blue masks are three DWORDs where the colour table
        // would start.
        std::memcpy(masks, ColourTable(info), sizeof(masks));
        if (masks[0] == 0 || masks[1] == 0 || masks[2] == 0)
            return false;
        format.masks = {masks[0], masks[1], masks[2]};
        // Known mask sets map to fixed layouts; any other 32-bit set becomes Masked32, which keeps
        // the masks, while an unknown 16-bit set is rejected.
        if (bits == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F)
            format.layout = PixelLayout::Rgb565;
        else if (bits == 16 && masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F)
            format.layout = PixelLayout::Rgb555;
        else if (bits == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF)
            format.layout = PixelLayout::Xrgb32;
        else if (bits == 32)
            format.layout = PixelLayout::Masked32;
        else
            return false;
        return true;
    }
    // Uncompressed 16-bit DIBs are 5-5-5.
    format.layout = bits == 16 ? PixelLayout::Rgb555 : bits == 24 ? PixelLayout::Rgb24 : PixelLayout::Xrgb32;
    return true;
}

// The view points at the caller's bits without copying them, so it is usable only while those bits
// exist; masks are passed only for Masked32 because the fixed layouts imply theirs.
void ViewDib(const DibFormat& format, const void* bits, PixelBuffer& view) {
    view.AttachExternal(static_cast<std::uint8_t*>(const_cast<void*>(bits)), format.width, format.height,
                        format.bitsPerPixel, format.layout, format.stride, format.bottomUp);
    view.Palette() = format.palette;
    if (format.layout == PixelLayout::Masked32)
        view.SetMasks(format.masks);
}

void AllocateDib(const DibFormat& format, PixelBuffer& pixels) {
    // Rows are DWORD aligned and keep the header's row order, so the buffer matches the DIB layout
    // the caller will write through.
    pixels.Allocate(format.width, format.height, format.bitsPerPixel, format.layout, 4, format.bottomUp);
    pixels.Palette() = format.palette;
    if (format.layout == PixelLayout::Masked32)
        pixels.SetMasks(format.masks);
}

} // namespace platform::gdi

using namespace platform::gdi;

// The DC and the last two arguments are not used; *bits is cleared first so that a failed call
// leaves it null.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    if (bits != nullptr)
        *bits = nullptr;
    DibFormat format;
    if (!ParseDibInfo(info, usage, format))
        return nullptr;
    auto* bitmap = new Bitmap;
    AllocateDib(format, bitmap->pixels);
    bitmap->dibSection = true;
    // The caller's header is kept, normalised to 40 bytes and given the computed image size; e.g.
    // 100x50 at 24 bits has stride 300 and biSizeImage 15000.
    bitmap->dibHeader = info->bmiHeader;
    bitmap->dibHeader.biSize = 40;
    bitmap->dibHeader.biSizeImage = DWORD(format.imageBytes);
    // These stay zero unless the header used BI_BITFIELDS, since ParseDibInfo clears the masks
    // first.
    bitmap->bitfields[0] = format.masks.red;
    bitmap->bitfields[1] = format.masks.green;
    bitmap->bitfields[2] = format.masks.blue;
    RegisterObject(bitmap);
    if (bits != nullptr)
        *bits = bitmap->pixels.Bits();
    return bitmap;
}

// Plain bitmaps are top-down with rows aligned to 2 bytes, and 16 bits means 5-6-5 here, unlike an
// uncompressed 16-bit DIB.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, LPCVOID bits) {
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || planes != 1)
        return nullptr;
    Bitmap* bitmap = nullptr;
    switch (bitsPerPixel) {
    case 1:
        bitmap = NewMonoBitmap(width, height);
        break;
    case 4:
    case 8: {
        bitmap = new Bitmap;
        bitmap->pixels.Allocate(width, height, int(bitsPerPixel), PixelLayout::Indexed, 2, false);
        // A grey ramp stands for the system palette.
        const int count = 1 << bitsPerPixel;
        for (int i = 0; i < count; ++i) {
            // e.g. 4 bits: count 16 and entry i is i*255/15 = 17*i, giving 0, 17, ... 255; at 8
            // bits entry i is simply i.
            const BYTE v = BYTE(i * 255 / (count - 1));
            bitmap->pixels.Palette().push_back({v, v, v, 0});
        }
        RegisterObject(bitmap);
        break;
    }
    case 16:
    case 24:
    case 32: {
        bitmap = new Bitmap;
        const PixelLayout layout = bitsPerPixel == 16   ? PixelLayout::Rgb565
                                   : bitsPerPixel == 24 ? PixelLayout::Rgb24
                                                        : PixelLayout::Xrgb32;
        bitmap->pixels.Allocate(width, height, int(bitsPerPixel), layout, 2, false);
        RegisterObject(bitmap);
        break;
    }
    default:
        return nullptr;
    }
    if (bits != nullptr) {
        const auto* source = static_cast<const std::uint8_t*>(bits);
        // The caller's bits are read as height rows of the bitmap's own Stride(), top row first.
        const std::size_t stride = std::size_t(bitmap->pixels.Stride());
        for (int y = 0; y < height; ++y)
            std::memcpy(bitmap->pixels.Row(y), source + stride * std::size_t(y), stride);
    }
    return bitmap;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || width < 0 || height < 0 || width > 65535 || height > 65535)
        return nullptr;
    // A zero width or height yields a 1x1 monochrome bitmap rather than failing.
    if (width == 0 || height == 0)
        return NewMonoBitmap(1, 1);
    const Canvas canvas = dc->Resolve();
    // A DC whose target cannot be resolved falls back to a display bitmap of the requested size.
    if (!canvas.Valid())
        return NewDisplayBitmap(width, height);
    const PixelBuffer& model = *canvas.pixels;
    if (model.IsMonochrome())
        return NewMonoBitmap(width, height);
    auto* bitmap = new Bitmap;
    // Depth, layout, palette and masks are copied from the target so the new bitmap shares its
    // native pixel format.
    bitmap->pixels.Allocate(width, height, model.BitsPerPixel(), model.Layout(), 2, false);
    bitmap->pixels.Palette() = model.Palette();
    if (model.Layout() == PixelLayout::Masked32)
        bitmap->pixels.SetMasks(model.Masks());
    RegisterObject(bitmap);
    return bitmap;
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    DeviceContext* dc = LookupDC(hdc);
    DibFormat format;
    if (dc == nullptr || bits == nullptr || !ParseDibInfo(info, usage, format))
        return 0;
    const Canvas canvas = dc->Resolve();
    if (!canvas.Valid())
        return 0;
    PixelBuffer view;
    ViewDib(format, bits, view);
    // Source rows of a bottom-up DIB count from the bottom.
    BlitRequest request =
        MakeBlitRequest(x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, rop);
    if (format.bottomUp) {
        // e.g. in a 100-row bottom-up DIB, a source running from row 0 to 10 becomes buffer rows
        // 90 to 100.
        const LONG top = format.height - request.source.bottom;
        const LONG rows = request.source.bottom - request.source.top;
        request.source.top = top;
        request.source.bottom = top + rows;
    }
    SetBlitPattern(request, *dc, *canvas.pixels);
    // Maps native values of the first buffer to the second, as the loops in GetDIBits and
    // SetDIBits use it.
    const SourceMapper mapper(view, *canvas.pixels);
    Transfer(canvas, &view, &mapper, request);
    // The requested source height is returned, not the number of rows drawn; e.g. -20 gives 20.
    return std::abs(sourceHeight);
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
    DeviceContext* dc = LookupDC(hdc);
    DibFormat format;
    if (dc == nullptr || bits == nullptr || !ParseDibInfo(info, usage, format))
        return 0;
    if (startScan >= UINT(format.height) || width > 65535 || height > 65535)
        return 0;
    // e.g. a 100-row DIB with startScan 90 and scanLines 50 supplies only 10 rows.
    const int rows = int(std::min<UINT>(scanLines, UINT(format.height) - startScan));
    if (rows <= 0)
        return 0;
    const Canvas canvas = dc->Resolve();
    if (!canvas.Valid())
        return 0;
    // The bits hold only the scan lines [startScan, startScan + rows).
    DibFormat part = format;
    part.height = rows;
    PixelBuffer view;
    ViewDib(part, bits, view);
    BlitRequest request =
        MakeBlitRequest(x, y, int(width), int(height), sourceX, 0, int(width), int(height), SRCCOPY);
    // Bottom-up sourceY counts from the bottom: rows 100, startScan 0, sourceY 0, height 10 gives
    // top 90. Top-down only startScan is subtracted: sourceY 30, startScan 20 gives row 10 of the
    // partial view.
    const LONG top = format.bottomUp ? LONG(rows) + LONG(startScan) - sourceY - LONG(height)
                                     : LONG(sourceY) - LONG(startScan);
    request.source.top = top;
    request.source.bottom = top + LONG(height);
    const SourceMapper mapper(view, *canvas.pixels);
    Transfer(canvas, &view, &mapper, request);
    // The count of scan lines supplied is returned, whether or not any were drawn.
    return rows;
}

namespace {

// DIB row r (storage order of the header) -> bitmap row from the top.
int BitmapRow(const DibFormat& format, int r) {
    // e.g. a 50-row bottom-up DIB stores bitmap row 49 first.
    return format.bottomUp ? format.height - 1 - r : r;
}

// Writes 2^bits entries at biSize bytes past the header, so the caller's BITMAPINFO must have room
// for the full table; a bitmap with the same indexed depth gives its own palette (zero-padded),
// any other gives a grey ramp.
void WriteDefaultTable(BITMAPINFO* info, const PixelBuffer& pixels, int bits) {
    const int count = 1 << bits;
    RGBQUAD* table =
        reinterpret_cast<RGBQUAD*>(reinterpret_cast<std::uint8_t*>(info) + info->bmiHeader.biSize);
    if (pixels.Layout() == PixelLayout::Indexed && pixels.BitsPerPixel() == bits) {
        for (int i = 0; i < count; ++i)
            table[i] = i < int(pixels.Palette().size()) ? pixels.Palette()[i] : RGBQUAD{};
        return;
    }
    for (int i = 0; i < count; ++i) {
        const BYTE v = BYTE(i * 255 / (count - 1));
        table[i] = {v, v, v, 0};
    }
}

} // namespace

int GetDIBits(HDC hdc, HBITMAP hbitmap, UINT startScan, UINT scanLines, LPVOID bits, BITMAPINFO* info,
              UINT usage) {
    Bitmap* bitmap = LookupObject<Bitmap>(hbitmap);
    if (LookupDC(hdc) == nullptr || bitmap == nullptr || info == nullptr || usage != DIB_RGB_COLORS)
        return 0;
    const PixelBuffer& pixels = bitmap->pixels;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < 40)
        return 0;
    // A null buffer with biBitCount 0 only describes the bitmap: a positive biHeight (bottom-up)
    // and its own depth, and the height is returned.
    if (bits == nullptr && h.biBitCount == 0) {
        h.biWidth = pixels.Width();
        h.biHeight = pixels.Height();
        h.biPlanes = 1;
        h.biBitCount = WORD(pixels.BitsPerPixel());
        h.biCompression = pixels.Layout() == PixelLayout::Rgb565 ? BI_BITFIELDS : BI_RGB;
        h.biSizeImage = DWORD(RowBytes(pixels.Width(), pixels.BitsPerPixel(), 4) * pixels.Height());
        return pixels.Height();
    }
    // biClrUsed is cleared so the parse expects a full 2^bits table, which WriteDefaultTable then
    // fills.
    if (h.biBitCount <= 8 && h.biBitCount != 0)
        h.biClrUsed = 0;
    DibFormat format;
    // From here the header describes the format the caller wants, not the bitmap's own.
    if (!ParseDibInfo(info, usage, format))
        return 0;
    h.biSizeImage = DWORD(format.imageBytes);
    if (format.bitsPerPixel <= 8) {
        WriteDefaultTable(info, pixels, format.bitsPerPixel);
        // Parsed again because the first parse copied the caller's old table entries; the mapper
        // needs the palette just written.
        ParseDibInfo(info, usage, format);
    }
    // With no buffer, only the header and colour table are filled in.
    if (bits == nullptr)
        return format.height;
    if (startScan >= UINT(format.height))
        return 0;
    const int lines = int(std::min<UINT>(scanLines, UINT(format.height) - startScan));
    PixelBuffer view;
    // The view is top-down regardless of the header, because BitmapRow already picks the bitmap
    // row for each stored line.
    view.AttachExternal(static_cast<std::uint8_t*>(bits), format.width, lines, format.bitsPerPixel,
                        format.layout, format.stride, false);
    view.Palette() = format.palette;
    if (format.layout == PixelLayout::Masked32)
        view.SetMasks(format.masks);
    const SourceMapper mapper(pixels, view);
    for (int i = 0; i < lines; ++i) {
        // e.g. a 50-row bottom-up request with startScan 0 fills its first stored line from bitmap
        // row 49.
        const int source = BitmapRow(format, int(startScan) + i);
        std::uint8_t* row = view.Row(i); // the i-th stored line of the caller's buffer
        // Each line is zeroed first, so padding, columns past a narrower bitmap and rows outside
        // it read as zero.
        std::memset(row, 0, std::size_t(format.stride));
        if (source < 0 || source >= pixels.Height())
            continue;
        const int width = std::min(format.width, pixels.Width());
        for (int x = 0; x < width; ++x)
            view.SetNative(x, i, mapper(pixels.GetNative(x, source)));
    }
    // Lines beyond the bitmap's height still count, since they were written as zeros.
    return lines;
}

// The DC is not used; this mirrors GetDIBits, reading stored lines through a top-down view and
// placing each with BitmapRow.
int SetDIBits(HDC, HBITMAP hbitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
    Bitmap* bitmap = LookupObject<Bitmap>(hbitmap);
    DibFormat format;
    if (bitmap == nullptr || bits == nullptr || !ParseDibInfo(info, usage, format))
        return 0;
    if (startScan >= UINT(format.height))
        return 0;
    const int lines = int(std::min<UINT>(scanLines, UINT(format.height) - startScan));
    PixelBuffer view;
    view.AttachExternal(static_cast<std::uint8_t*>(const_cast<void*>(bits)), format.width, lines,
                        format.bitsPerPixel, format.layout, format.stride, false);
    view.Palette() = format.palette;
    if (format.layout == PixelLayout::Masked32)
        view.SetMasks(format.masks);
    PixelBuffer& pixels = bitmap->pixels;
    const SourceMapper mapper(view, pixels);
    // Only columns both images have are copied; the rest of a wider bitmap stays as it was.
    const int width = std::min(format.width, pixels.Width());
    for (int i = 0; i < lines; ++i) {
        const int target = BitmapRow(format, int(startScan) + i);
        // Rows beyond the bitmap are skipped but still counted in the result.
        if (target < 0 || target >= pixels.Height())
            continue;
        for (int x = 0; x < width; ++x)
            pixels.SetNative(x, target, mapper(view.GetNative(x, i)));
    }
    return lines;
}
