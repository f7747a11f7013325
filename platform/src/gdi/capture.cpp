// Screenshots of DCs and bitmaps, and PNG output through libpng.
#include "capture.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "device_context.h"

namespace platform::gdi {

// Builds plain RGB images from pixel buffers and writes them as PNG files. CaptureDC and
// CaptureBitmap look up their handle and pass the whole buffer to CaptureBuffer, which clips the
// requested area to the buffer and converts each pixel into a 0x00RRGGBB word stored row by row.
// WritePng then splits those words into 8-bit red, green and blue bytes and writes one row at a
// time through libpng.
void CaptureBuffer(const PixelBuffer& pixels, const RECT& area, Image& image) {
    RECT bounded{0, 0, pixels.Width(), pixels.Height()};
    // An area outside the buffer intersects to an empty rectangle, leaving a 0-by-0 image with no
    // pixels.
    IntersectRect(&bounded, &bounded, &area);
    image.width = bounded.right - bounded.left;
    image.height = bounded.bottom - bounded.top;
    image.pixels.assign(std::size_t(image.width) * std::size_t(image.height), 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] =
                ColorToXrgb(pixels.Get(bounded.left + x, bounded.top + y));
}

} // namespace platform::gdi

using namespace platform::gdi;

bool platform::CaptureDC(HDC hdc, Image& image) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return false;
    // The whole pixel buffer behind the DC is captured, not just its clip area.
    const Canvas canvas = dc->Resolve();
    if (!canvas.Valid())
        return false;
    CaptureBuffer(*canvas.pixels, {0, 0, canvas.pixels->Width(), canvas.pixels->Height()}, image);
    return true;
}

bool platform::CaptureBitmap(HBITMAP handle, Image& image) {
    Bitmap* bitmap = LookupObject<Bitmap>(handle);
    if (bitmap == nullptr)
        return false;
    CaptureBuffer(bitmap->pixels, {0, 0, bitmap->pixels.Width(), bitmap->pixels.Height()}, image);
    return true;
}

bool platform::WritePng(const Image& image, const std::string& path) {
    // Empty images are refused before the file is opened, so no empty file is created.
    if (image.width <= 0 || image.height <= 0)
        return false;
    // The unique_ptr closes the file on every return path.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file)
        return false;
    // Everything with a destructor exists before setjmp, so a libpng error jumps over none.
    std::vector<png_byte> row(std::size_t(image.width) * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this setjmp; info may still be null here, so it is
    // passed only when it exists.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t v = image.At(x, y);
            // A word 0x00RRGGBB becomes the bytes RR, GG, BB, matching PNG_COLOR_TYPE_RGB.
            row[std::size_t(x) * 3] = png_byte(v >> 16);
            row[std::size_t(x) * 3 + 1] = png_byte(v >> 8);
            row[std::size_t(x) * 3 + 2] = png_byte(v);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The result reflects whether the buffered data could be flushed; the unique_ptr closes the
    // file afterwards.
    return std::fflush(file.get()) == 0;
}
