// Device-independent bitmaps: blank pictures, BMP files (every size and count checked against the file before
// use), bitmap resources, and drawing through StretchDIBits or pixel by pixel.
#include "drummachine/graphics/CDIB.h"

#include <cstring>
#include <new>

// The dynamic-creation macro pairs with DECLARE_DYNCREATE in the header, so MFC can build a CDIB
// from its runtime class record through the default constructor.
IMPLEMENT_DYNCREATE(CDIB, CObject)

namespace {

// These message texts are shown by Fail. Each one names the step of Create, Read or
// LoadBitmapResource that stopped.
constexpr char kNoMemoryHeader[] = "Kein Speicher für DIB-Header!";
constexpr char kNoMemoryBits[] = "Kein Speicher für DIB-Bits!";
constexpr char kFileHeaderShort[] = "Fehler beim Lesen des Dateivorspannes der Hintergrund-Bitmap-Datei!";
constexpr char kNotBitmap[] = "Keine Bitmap-Datei";
constexpr char kInfoHeaderShort[] = "Fehler beim Lesen des BITMAPINFOHEADER";
constexpr char kNotDibFormat[] = "Datei hat kein Windows oder PM DIB-Format";
constexpr char kCoreHeaderShort[] = "Fehler beim Lesen des BITMAPCOREHEADER";
constexpr char kNoMemoryFileHeader[] = "Nicht genügend Speicher für den Bitmap-Vorspann!";
constexpr char kColourTableShort[] = "Fehler beim Lesen der Farbtabelle!";
constexpr char kTriplesShort[] = "Fehler beim Lesen der RGBTRIPLE!";
constexpr char kNoMemoryFileBits[] = "Nicht genügend Speicher für die DIB-Bits";
constexpr char kPixelsShort[] = "Fehler beim Lesen der Bildbit's";

// The header block held as 32-bit words is 1064 / 4 = 266 words. That is the 40-byte header
// followed by 256 four-byte colour entries.
constexpr std::size_t kHeaderWords = CDIB::kHeaderBlockSize / 4;
// This is the largest width, and the largest height in either direction, that Supported accepts.
constexpr LONG kMaxSide = 65535;

// U16 and U32 assemble little-endian values byte by byte. Results do not depend on host byte order
// or on the alignment of the buffer.
std::uint32_t U16(const BYTE* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
}
std::uint32_t U32(const BYTE* p) {
    return U16(p) | (U16(p + 2) << 16);
}

// Fail shows the message and returns FALSE, so every failure path can end with a single `return
// Fail(...)`.
BOOL Fail(const char* message) {
    AfxMessageBox(message, MB_OK);
    return FALSE;
}

// The 40-byte header at the start of 'bytes' (little-endian fields).
BITMAPINFOHEADER DecodeInfoHeader(const BYTE* bytes) {
    // Zero-initialising the header and then decoding each field from its fixed offset means the
    // source bytes need no particular alignment.
    BITMAPINFOHEADER h{};
    h.biSize = U32(bytes);
    h.biWidth = LONG(U32(bytes + 4));
    h.biHeight = LONG(U32(bytes + 8));
    h.biPlanes = WORD(U16(bytes + 12));
    h.biBitCount = WORD(U16(bytes + 14));
    h.biCompression = U32(bytes + 16);
    h.biSizeImage = U32(bytes + 20);
    h.biXPelsPerMeter = LONG(U32(bytes + 24));
    h.biYPelsPerMeter = LONG(U32(bytes + 28));
    h.biClrUsed = U32(bytes + 32);
    h.biClrImportant = U32(bytes + 36);
    return h;
}

// What this class can hold and draw: uncompressed rows of a known bit count, sizes StretchDIBits accepts.
bool Supported(const BITMAPINFOHEADER& h) {
    // A negative height marks a top-down picture and is accepted. A width of 0 or a height of 0 is
    // rejected, as is any compression other than BI_RGB.
    const WORD bits = h.biBitCount;
    return h.biPlanes == 1 && h.biCompression == BI_RGB && h.biWidth > 0 && h.biWidth <= kMaxSide &&
           h.biHeight != 0 && h.biHeight >= -kMaxSide && h.biHeight <= kMaxSide &&
           (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

// At most 256 table entries, and no more than the bit count can index.
bool ColourCountFits(const BITMAPINFOHEADER& h, DWORD colours) {
    // For example, a 4-bit picture whose biClrUsed is 20 fails, because 20 > 1 << 4 = 16. Pictures
    // of 16, 24 or 32 bits may carry up to 256 entries, the most the header block has room for.
    return colours <= 256 && (h.biBitCount > 8 || colours <= (DWORD(1) << h.biBitCount));
}

// Rows are padded to whole 32-bit words. For example, width 10 at 24 bits gives (240 + 31) / 32 =
// 8 words, which is 32 bytes. The 64-bit product guards against overflow before the division.
std::size_t Stride(const BITMAPINFOHEADER& h) {
    return std::size_t((std::int64_t(h.biWidth) * h.biBitCount + 31) / 32 * 4);
}
// This is the magnitude of biHeight. For example, -20 (a top-down picture) and 20 both give 20
// rows.
std::size_t Rows(const BITMAPINFOHEADER& h) {
    return std::size_t(h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight);
}

} // namespace

// Only a size field of exactly 12 counts as a core header. Every other value, including malformed
// ones, is treated as a Windows header.
BOOL IsWindowsHeader(const void* header) {
    return U32(static_cast<const BYTE*>(header)) != 12 ? TRUE : FALSE;
}

DWORD GetColorCount(const void* header) {
    const auto* bytes = static_cast<const BYTE*>(header);
    const bool windows = IsWindowsHeader(header);
    // The bit count sits at offset 14 in the 40-byte Windows header and at offset 10 in the
    // 12-byte core header.
    const std::uint32_t bits = windows ? U16(bytes + 14) : U16(bytes + 10);
    DWORD colours = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    // biClrUsed, at offset 32, overrides the count derived from the bit count. This applies to 16,
    // 24 and 32-bit pictures too.
    if (windows && U32(bytes + 32) != 0)
        colours = U32(bytes + 32);
    return colours;
}

CDIB::CDIB() {
    // Row size here is 16 bytes (already a multiple of 4), so 256 pixel bytes. If that allocation
    // fails, the object holds no picture.
    Create(16, 16, 1);
}

CDIB::~CDIB() = default;

void CDIB::Replace(HeaderBlock header, PixelBlock bits, std::size_t bitsSize) {
    header_ = std::move(header);
    bits_ = std::move(bits);
    bitsSize_ = bitsSize;
}

BOOL CDIB::Create(int width, int height, int bytesPerPixel) {
    // The old picture is dropped first, so any failure below leaves the object empty rather than
    // holding the previous picture.
    Replace(nullptr, nullptr, 0);
    // The trailing () zero-fills the block. This leaves biCompression at BI_RGB (0) and every
    // unset field at 0.
    HeaderBlock header(new (std::nothrow) std::uint32_t[kHeaderWords]());
    if (header == nullptr)
        return Fail(kNoMemoryHeader);
    // The row size is rounded up to a multiple of 4. For example, width 10 at 3 bytes gives 30 + 3
    // = 33, which masks down to 32, then is multiplied by height. A negative height makes the size
    // negative and ends in the no-memory message. A zero height still gets a valid empty block.
    const std::int64_t size = ((std::int64_t(width) * bytesPerPixel + 3) & ~std::int64_t(3)) * height;
    PixelBlock bits(size >= 0 ? new (std::nothrow) BYTE[std::size_t(size)]() : nullptr);
    if (bits == nullptr)
        return Fail(kNoMemoryBits);
    auto* info = reinterpret_cast<BITMAPINFO*>(header.get());
    info->bmiHeader.biSize = 40;
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = WORD(8 * bytesPerPixel);
    // The colour table starts at word 10, which is byte 40, directly after the 40-byte header.
    auto* table = reinterpret_cast<RGBQUAD*>(header.get() + 10);
    // All 256 entries get the grey ramp whatever the bit count, so entry i is (i, i, i).
    for (int i = 0; i < 256; ++i)
        table[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    Replace(std::move(header), std::move(bits), std::size_t(size));
    return TRUE;
}

BOOL CDIB::Read(CFile& file) {
    // The pixel offset stored in the file header counts from the start of the file header, so that
    // position is kept here.
    const ULONGLONG start = file.GetPosition();
    BYTE fileHeader[14];
    if (file.Read(fileHeader, sizeof(fileHeader)) != sizeof(fileHeader))
        return Fail(kFileHeaderShort);
    // These are the two BMP signature bytes, read little-endian.
    if (U16(fileHeader) != 0x4D42)
        return Fail(kNotBitmap);
    // The file header's offset-of-pixels field is at byte 10.
    const DWORD pixelOffset = U32(fileHeader + 10);
    BYTE infoBytes[40];
    if (file.Read(infoBytes, sizeof(infoBytes)) != sizeof(infoBytes))
        return Fail(kInfoHeaderShort);
    BITMAPINFOHEADER h{};
    bool core = false;
    // Forty bytes are always read first. A core file shorter than 14 + 40 bytes therefore fails
    // with the info-header message.
    if (U32(infoBytes) == 40) {
        h = DecodeInfoHeader(infoBytes);
    } else if (U32(infoBytes) == 12) {
        // The core header is only 12 bytes. Seeking back to just after the file header and
        // rereading exactly 12 bytes leaves the file positioned at its colour table.
        core = true;
        file.Seek(LONGLONG(start + 14), CFile::begin);
        BYTE coreBytes[12];
        if (file.Read(coreBytes, sizeof(coreBytes)) != sizeof(coreBytes))
            return Fail(kCoreHeaderShort);
        // The core fields are widened into a Windows header. Compression stays at BI_RGB (0) from
        // the zeroed h, and the unsigned 16-bit height always reads as bottom-up.
        h.biSize = 40;
        h.biWidth = LONG(U16(coreBytes + 4));
        h.biHeight = LONG(U16(coreBytes + 6));
        h.biPlanes = WORD(U16(coreBytes + 8));
        h.biBitCount = WORD(U16(coreBytes + 10));
    } else {
        return Fail(kNotDibFormat);
    }
    // Compressed, bit-field and odd-sized pictures could not be drawn from these blocks.
    if (!Supported(h))
        return Fail(kNotDibFormat);
    // The count comes from the converted header. For core files biClrUsed is 0, so only the bit
    // count decides.
    const DWORD colours = GetColorCount(&h);
    if (!ColourCountFits(h, colours))
        return Fail(kColourTableShort);

    HeaderBlock header(new (std::nothrow) std::uint32_t[kHeaderWords]());
    if (header == nullptr)
        return Fail(kNoMemoryFileHeader);
    // The decoded header is stored with biSize 40 even for core files. This way GetInfo always
    // describes a Windows header.
    reinterpret_cast<BITMAPINFO*>(header.get())->bmiHeader = h;
    auto* table = reinterpret_cast<BYTE*>(header.get() + 10);
    if (!core) {
        // Windows colour entries are 4-byte RGBQUADs that directly follow the 40-byte header, so
        // they are read straight into the table.
        if (file.Read(table, UINT(colours * 4)) != colours * 4)
            return Fail(kColourTableShort);
    } else {
        // Core entries are 3-byte RGBTRIPLEs. Each is widened to 4 bytes with a zero reserved
        // byte.
        for (DWORD i = 0; i < colours; ++i) {
            BYTE triple[3];
            if (file.Read(triple, 3) != 3)
                return Fail(kTriplesShort);
            table[i * 4] = triple[0];
            table[i * 4 + 1] = triple[1];
            table[i * 4 + 2] = triple[2];
            table[i * 4 + 3] = 0;
        }
    }
    // Every row the header announces must be in the file, so no drawing reads past the pixels.
    const std::size_t pixelBytes = Stride(h) * Rows(h);
    const ULONGLONG pixelsAt = start + pixelOffset;
    const ULONGLONG length = file.GetLength();
    // The bound is tested by subtraction, so pixelsAt + pixelBytes can never overflow.
    if (pixelsAt > length || length - pixelsAt < pixelBytes)
        return Fail(kPixelsShort);
    // The block is not zeroed because the read below overwrites every byte.
    PixelBlock bits(new (std::nothrow) BYTE[pixelBytes]);
    if (bits == nullptr)
        return Fail(kNoMemoryFileBits);
    file.Seek(LONGLONG(pixelsAt), CFile::begin);
    if (file.Read(bits.get(), UINT(pixelBytes)) != pixelBytes)
        return Fail(kPixelsShort);
    // The picture is replaced only here, after every step succeeded. Any earlier return keeps the
    // old header and pixels.
    Replace(std::move(header), std::move(bits), pixelBytes);
    return TRUE;
}

BOOL CDIB::LoadBitmapResource(LPCSTR name) {
    const HINSTANCE module = AfxGetInstanceHandle();
    // A bitmap resource holds the info header, colour table and rows, with no 14-byte file header.
    HRSRC resource = FindResourceA(module, name, RT_BITMAP);
    if (resource == nullptr)
        return FALSE;
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    const std::size_t size = SizeofResource(module, resource);
    // The checks are: at least a 40-byte header, not a core header, and a size field between 40
    // and the resource size. Larger headers are accepted, and their table starts at biSize.
    if (data == nullptr || size < 40 || !IsWindowsHeader(data) || U32(data) < 40 || U32(data) > size)
        return FALSE;
    BITMAPINFOHEADER h = DecodeInfoHeader(data);
    const DWORD colours = GetColorCount(data);
    if (!Supported(h) || !ColourCountFits(h, colours))
        return FALSE;
    // For example, an 8-bit picture with 256 colours and biSize 40 has its table at 40 and its
    // rows at 40 + 1024 = 1064.
    const std::size_t tableAt = h.biSize, rowsAt = tableAt + std::size_t(colours) * 4;
    const std::size_t pixelBytes = Stride(h) * Rows(h);
    if (rowsAt > size || size - rowsAt < pixelBytes)
        return FALSE;
    HeaderBlock header(new (std::nothrow) std::uint32_t[kHeaderWords]());
    if (header == nullptr)
        return Fail(kNoMemoryFileHeader);
    // Only the first 40 header bytes go into the block, so biSize is stored as 40 to match.
    h.biSize = 40;
    reinterpret_cast<BITMAPINFO*>(header.get())->bmiHeader = h;
    std::memcpy(header.get() + 10, data + tableAt, std::size_t(colours) * 4);
    PixelBlock bits(new (std::nothrow) BYTE[pixelBytes]);
    if (bits == nullptr)
        return Fail(kNoMemoryFileBits);
    std::memcpy(bits.get(), data + rowsAt, pixelBytes);
    Replace(std::move(header), std::move(bits), pixelBytes);
    return TRUE;
}

int CDIB::DrawStretched(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY,
                        int sourceWidth, int sourceHeight) {
    if (header_ == nullptr || bits_ == nullptr)
        return 0;
    // StretchDIBits returns the number of scan lines copied, or 0 when it fails. With no picture
    // this returns 0 without drawing.
    return StretchDIBits(SafeHdc(dc), x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight,
                         bits_.get(), GetInfo(), DIB_RGB_COLORS, SRCCOPY);
}

int CDIB::DrawPart(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY) {
    if (header_ == nullptr || bits_ == nullptr)
        return 0;
    // The source and destination are the same size, so the part is copied one to one.
    return StretchDIBits(SafeHdc(dc), x, y, width, height, sourceX, sourceY, width, height, bits_.get(),
                         GetInfo(), DIB_RGB_COLORS, SRCCOPY);
}

int CDIB::Draw(CDC* dc, int x, int y) {
    if (header_ == nullptr || bits_ == nullptr)
        return 0;
    // The whole picture is drawn at its own size with its top-left corner at (x, y).
    const int width = GetWidth(), height = GetHeight();
    return StretchDIBits(SafeHdc(dc), x, y, width, height, 0, 0, width, height, bits_.get(), GetInfo(),
                         DIB_RGB_COLORS, SRCCOPY);
}

void CDIB::SetPixels(CDC* dc, int x, int y, bool grey) {
    // SetPixels requires 24 bits per pixel, reading 3 bytes per pixel in blue, green, red order.
    // DrawKeyed and DrawGrey check this before calling it.
    const BITMAPINFOHEADER& h = *Header();
    const int width = GetWidth(), height = GetHeight();
    const std::size_t stride = Stride(h);
    // In a bottom-up picture the first stored row is the bottom one, so row 0 is drawn at y +
    // height - 1.
    const bool bottomUp = h.biHeight > 0;
    for (int row = 0; row < height; ++row) {
        const BYTE* line = bits_.get() + std::size_t(row) * stride;
        const int py = bottomUp ? y + height - 1 - row : y + row;
        for (int column = 0; column < width; ++column) {
            const BYTE blue = line[column * 3], green = line[column * 3 + 1], red = line[column * 3 + 2];
            if (grey) {
                // For example, (30 + 60 + 90) / 3 gives 60. In grey mode magenta pixels are drawn
                // too, as (255 + 0 + 255) / 3 = 170.
                const BYTE value = BYTE((blue + green + red) / 3);
                ::SetPixel(SafeHdc(dc), x + column, py, RGB(value, value, value));
            } else if (!(red == 255 && green == 0 && blue == 255)) {
                ::SetPixel(SafeHdc(dc), x + column, py, RGB(red, green, blue));
            }
        }
    }
}

void CDIB::DrawKeyed(CDC* dc, int x, int y) {
    if (header_ == nullptr || bits_ == nullptr)
        return;
    // Other bit counts are drawn whole, with no key and no grey conversion.
    if (Header()->biBitCount != 24) {
        Draw(dc, x, y);
        return;
    }
    SetPixels(dc, x, y, false);
}

void CDIB::DrawGrey(CDC* dc, int x, int y) {
    if (header_ == nullptr || bits_ == nullptr)
        return;
    if (Header()->biBitCount != 24) {
        Draw(dc, x, y);
        return;
    }
    SetPixels(dc, x, y, true);
}

int CDIB::GetWidth() const {
    return header_ != nullptr ? Header()->biWidth : 0;
}

int CDIB::GetHeight() const {
    if (header_ == nullptr)
        return 0;
    // Top-down pictures store a negative height, so the magnitude is returned.
    const LONG height = Header()->biHeight;
    return height < 0 ? -height : height;
}
