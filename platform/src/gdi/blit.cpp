// BitBlt, StretchBlt and PatBlt over the copying engine, and the engine itself.
#include "blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace platform::gdi {

// Implements BitBlt, StretchBlt and PatBlt on one pixel-copying engine. Blit looks up the DCs,
// builds a BlitRequest with MakeBlitRequest and SetBlitPattern, and builds a SourceMapper when the
// raster operation reads a source, then hands everything to Transfer. Transfer clips against the
// canvas's rectangle list and takes the row-copying FastCopy path for unscaled SRCCOPY between
// matching formats. Otherwise it maps each destination pixel back to a source pixel by nearest
// neighbour, converts it with the mapper and combines it with pattern and destination through
// ApplyRop. The third byte of the raster operation is the eight-entry truth table that
// RopUsesSource, RopUsesPattern and ApplyRop all decode.
bool RopUsesSource(DWORD rop) {
    const std::uint32_t code = (rop >> 16) & 0xFF;
    // Shifting by 2 pairs each table entry with the one that differs only in the source bit, and
    // mask 0x33 keeps the entries whose source bit is 0, so any difference means the result
    // depends on the source. For SRCCOPY, 0xCC >> 2 is 0x33, 0x33 ^ 0xCC is 0xFF, and masking with
    // 0x33 leaves 0x33, which is nonzero.
    return (((code >> 2) ^ code) & 0x33) != 0;
}

bool RopUsesPattern(DWORD rop) {
    const std::uint32_t code = (rop >> 16) & 0xFF;
    // The same test for the pattern bit: shifting by 4 pairs entries that differ only in it, and
    // 0x0F selects those with it cleared. For 0xF0 this gives (0x0F ^ 0xF0) & 0x0F = 0x0F, so the
    // pattern is used; for SRCCOPY it gives (0x0C ^ 0xCC) & 0x0F = 0.
    return (((code >> 4) ^ code) & 0x0F) != 0;
}

std::uint32_t ApplyRop(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    const std::uint32_t code = (rop >> 16) & 0xFF;
    // The listed codes are answered directly; every other code falls through to the truth-table
    // loop below.
    switch (code) {
    case 0xCC:
        return s;
    case 0xF0:
        return p;
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFFFFu;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x66:
        return s ^ d;
    case 0x55:
        return ~d;
    case 0x5A:
        return p ^ d;
    default:
        break;
    }
    // Bit i of the code is the result for pattern = bit 2 of i, source = bit 1, destination = bit 0.
    std::uint32_t result = 0;
    // Each set bit adds the minterm of its three inputs, computed bitwise across all 32 bits at
    // once. For code 0xC0 only bits 6 and 7 are set, giving p&s&~d | p&s&d, which is p&s.
    for (int i = 0; i < 8; ++i) {
        if (((code >> i) & 1u) == 0)
            continue;
        // The complements also set bits above the pixel's width, which is why Transfer masks the
        // result with the target's native mask.
        result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return result;
}

SourceMapper::SourceMapper(const PixelBuffer& source, const PixelBuffer& destination)
    : source_(source), destination_(destination) {
    // Both monochrome rules are off, so only the identity, 24-to-32 widening, indexed table and
    // generic modes can be chosen, and the colour arguments go unused.
    Prepare(false, false, 0, 0, 0);
}

SourceMapper::SourceMapper(const PixelBuffer& source, const PixelBuffer& destination,
                           COLORREF destinationText, COLORREF destinationBackground,
                           COLORREF sourceBackground, bool sourceIsDib, bool destinationIsDib)
    : source_(source), destination_(destination) {
    // The monochrome rules apply only to buffers that are not DIB sections.
    Prepare(!sourceIsDib, !destinationIsDib, destinationText, destinationBackground, sourceBackground);
}

void SourceMapper::Prepare(bool monoSourceRules, bool monoTargetRules, COLORREF destinationText,
                           COLORREF destinationBackground, COLORREF sourceBackground) {
    // Identity needs the same layout, depth and red, green and blue masks.
    const bool sameFormat = source_.Layout() == destination_.Layout() &&
                            source_.BitsPerPixel() == destination_.BitsPerPixel() &&
                            source_.Masks().red == destination_.Masks().red &&
                            source_.Masks().green == destination_.Masks().green &&
                            source_.Masks().blue == destination_.Masks().blue;
    // Non-indexed sources skip the palette check; indexed ones need colour tables of equal length
    // with equal RGB entries, ignoring the reserved byte.
    const bool samePalette =
        source_.Layout() != PixelLayout::Indexed ||
        (source_.Palette().size() == destination_.Palette().size() &&
         std::equal(source_.Palette().begin(), source_.Palette().end(), destination_.Palette().begin(),
                    [](const RGBQUAD& a, const RGBQUAD& b) {
                        return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
                    }));
    // A monochrome device source paints its 0 pixels in the destination's text colour and its 1
    // pixels in the destination's background colour, both converted once into table_. The
    // monochrome rules are checked first, so they take precedence over the format-based modes
    // below.
    if (monoSourceRules && source_.IsMonochrome() && !destination_.IsMonochrome()) {
        mode_ = Mode::Table;
        table_[0] = destination_.ToNative(destinationText);
        table_[1] = destination_.ToNative(destinationBackground);
        return;
    }
    // A colour source onto a monochrome device target yields 1 where the pixel equals the source
    // DC's background colour in source format, and 0 elsewhere.
    if (monoTargetRules && destination_.IsMonochrome() && !source_.IsMonochrome()) {
        mode_ = Mode::ToMono;
        monoKey_ = source_.ToNative(sourceBackground);
        return;
    }
    if (sameFormat && samePalette) {
        mode_ = Mode::Identity;
        return;
    }
    // Packed 24-bit pixels onto 32-bit xrgb keep their value and only need wider storage. FastCopy
    // does that through WidenRow, while operator() returns the value unchanged.
    if (source_.Layout() == PixelLayout::Rgb24 && source_.BitsPerPixel() == 24 &&
        destination_.Layout() == PixelLayout::Xrgb32 && destination_.BitsPerPixel() == 32) {
        mode_ = Mode::Widen24To32;
        return;
    }
    // Every palette index is converted once ahead of time, for example 2 entries for 1 bit per
    // pixel and all 256 for 8.
    if (source_.Layout() == PixelLayout::Indexed) {
        mode_ = Mode::Table;
        const int count = 1 << source_.BitsPerPixel();
        for (int i = 0; i < count; ++i)
            table_[i] = destination_.ToNative(source_.ToColor(std::uint32_t(i)));
        return;
    }
    // Any other pairing converts each pixel through a colour at call time, the slowest mode.
    mode_ = Mode::Generic;
}

// Copies blue, green and red bytes in order and zeroes the fourth, so a row of n pixels reads 3n
// bytes and writes 4n.
void WidenRow(const std::uint8_t* from, std::uint8_t* to, int pixels) {
    for (int x = 0; x < pixels; ++x, from += 3, to += 4) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 0;
    }
}

std::uint32_t SourceMapper::operator()(std::uint32_t value) const {
    switch (mode_) {
    case Mode::Identity:
    case Mode::Widen24To32:
        return value;
    case Mode::Table:
        // Only the low byte indexes the table, which keeps the index within its 256 entries.
        return table_[value & 0xFF];
    case Mode::ToMono:
        return value == monoKey_ ? 1u : 0u;
    case Mode::Generic:
    default:
        return destination_.ToNative(source_.ToColor(value));
    }
}

namespace {

// Row copies for the common case: no scaling, no mirroring, SRCCOPY, same format (or 24-bit pixels onto
// 32-bit ones), whole bytes per pixel.
bool FastCopy(const Canvas& canvas, const PixelBuffer& source, const BlitRequest& request, const RECT& device,
              bool widen) {
    // FastCopy is reached only for sources of at least 8 bits per pixel, so bytes is a whole
    // count; it is 3 when widening.
    const int bytes = source.BitsPerPixel() / 8;
    // For example, a source left of 10 drawn at device x 4 gives dx = 6, so device column 4 reads
    // source column 10.
    const int dx = request.source.left - device.left; // source x = device x + dx
    const int dy = request.source.top - device.top;
    PixelBuffer& target = *canvas.pixels;
    std::vector<RECT> parts;
    for (const RECT& clip : *canvas.clip) {
        RECT part;
        if (!IntersectRect(&part, &device, &clip))
            continue;
        // Keep to the source's bounds.
        part.left = std::max<LONG>(part.left, -dx);
        part.top = std::max<LONG>(part.top, -dy);
        part.right = std::min<LONG>(part.right, source.Width() - dx);
        part.bottom = std::min<LONG>(part.bottom, source.Height() - dy);
        if (!IsRectEmpty(&part))
            parts.push_back(part);
    }
    // Comparing Bits as well catches two buffer objects that share the same memory.
    const bool sameBuffer = &target == &source || target.Bits() == source.Bits();
    // With the source above the destination, rows go bottom first, so each source row is read
    // before an earlier copy overwrites it. memmove handles overlap within a row.
    const bool upwards = sameBuffer && dy < 0; // copying downwards in the same buffer: start at the bottom
    for (const RECT& part : parts) {
        if (widen) { // never the same buffer: the formats differ
            for (LONG y = part.top; y < part.bottom; ++y)
                WidenRow(source.Row(y + dy) + std::size_t(part.left + dx) * 3,
                         target.Row(y) + std::size_t(part.left) * 4, part.right - part.left);
            continue;
        }
        const std::size_t length = std::size_t(part.right - part.left) * std::size_t(bytes);
        for (LONG i = 0; i < part.bottom - part.top; ++i) {
            const LONG y = upwards ? part.bottom - 1 - i : part.top + i;
            std::memmove(target.Row(y) + std::size_t(part.left) * bytes,
                         source.Row(y + dy) + std::size_t(part.left + dx) * bytes, length);
        }
    }
    // Always true, so Transfer returns as soon as the fast path is taken.
    return true;
}

} // namespace

void Transfer(const Canvas& canvas, const PixelBuffer* source, const SourceMapper* mapper,
              const BlitRequest& request) {
    if (!canvas.Valid())
        return;
    const bool usesSource = RopUsesSource(request.rop);
    const bool usesPattern = RopUsesPattern(request.rop);
    // A source-reading operation without a source buffer or mapper draws nothing.
    if (usesSource && (source == nullptr || mapper == nullptr))
        return;
    // A pattern-reading operation with a null brush draws nothing.
    if (usesPattern && !request.patternValid)
        return;
    RECT device = request.destination;
    // Converts the logical destination to device coordinates; the source rectangle is already in
    // buffer coordinates.
    OffsetRect(&device, canvas.originX, canvas.originY);
    const int width = device.right - device.left, height = device.bottom - device.top;
    const int sourceWidth = request.source.right - request.source.left;
    const int sourceHeight = request.source.bottom - request.source.top;
    // An empty destination, or an empty source when one is read, is a no-op. This is where
    // MakeBlitRequest's zeroed rectangles for out-of-range input end.
    if (width <= 0 || height <= 0 || (usesSource && (sourceWidth <= 0 || sourceHeight <= 0)))
        return;

    PixelBuffer& target = *canvas.pixels;
    const bool unscaled = width == sourceWidth && height == sourceHeight && !request.flipX && !request.flipY;
    // Unmirrored, unscaled SRCCOPY between identical formats, or 24-bit onto 32-bit, copies whole
    // rows instead of single pixels.
    if (usesSource && unscaled && (request.rop == SRCCOPY) &&
        (mapper->Identity() || mapper->Widens24To32()) && source->BitsPerPixel() >= 8 &&
        FastCopy(canvas, *source, request, device, mapper->Widens24To32()))
        return;

    // Pixels of an overlapping copy within one buffer must be read before they are written.
    PixelBuffer snapshot;
    const PixelBuffer* from = source;
    // When source and target share memory, the whole source is copied first, keeping its format,
    // palette and masks so the mapper's conversion still fits.
    if (usesSource && source->Bits() == target.Bits()) {
        snapshot.Allocate(source->Width(), source->Height(), source->BitsPerPixel(), source->Layout(), 4,
                          false);
        snapshot.Palette() = source->Palette();
        snapshot.SetMasks(source->Masks());
        for (int y = 0; y < source->Height(); ++y)
            std::memcpy(snapshot.Row(y), source->Row(y), std::min(snapshot.Stride(), source->Stride()));
        from = &snapshot;
    }

    // ApplyRop can set bits above the pixel width, as ~d does, and the native mask clears them;
    // SRCCOPY writes the mapped value without it.
    const std::uint32_t mask = target.NativeMask();
    for (const RECT& clip : *canvas.clip) {
        RECT part;
        if (!IntersectRect(&part, &device, &clip))
            continue;
        for (LONG y = part.top; y < part.bottom; ++y) {
            int sy = 0;
            if (usesSource) {
                // Nearest neighbour by truncation: 4 destination rows over 2 source rows give t =
                // 0, 0, 1, 1, and mirroring turns that into 1, 1, 0, 0.
                const long t = long(y - device.top) * sourceHeight / height;
                sy = request.source.top + int(request.flipY ? sourceHeight - 1 - t : t);
                // Rows and columns that map outside the source leave the destination pixel
                // unchanged.
                if (sy < 0 || sy >= from->Height())
                    continue;
            }
            for (LONG x = part.left; x < part.right; ++x) {
                std::uint32_t s = 0;
                if (usesSource) {
                    const long t = long(x - device.left) * sourceWidth / width;
                    const int sx = request.source.left + int(request.flipX ? sourceWidth - 1 - t : t);
                    if (sx < 0 || sx >= from->Width())
                        continue;
                    // Reads from the snapshot when one was taken, then converts into destination
                    // format.
                    s = (*mapper)(from->GetNative(sx, sy));
                }
                if (request.rop == SRCCOPY) {
                    target.SetNative(x, y, s);
                    continue;
                }
                const std::uint32_t d = target.GetNative(x, y);
                target.SetNative(x, y, ApplyRop(request.rop, request.pattern, s, d) & mask);
            }
        }
    }
}

} // namespace platform::gdi

using namespace platform::gdi;

BlitRequest platform::gdi::MakeBlitRequest(int x, int y, int width, int height, int sourceX, int sourceY,
                                           int sourceWidth, int sourceHeight, DWORD rop) {
    BlitRequest request;
    request.rop = rop;
    // The edges of one side, from start over size pixels. A negative size mirrors: the side then runs from
    // the given pixel back towards smaller coordinates. False when an edge or the length passes the range.
    auto side = [](int start, int size, LONG& low, LONG& high, bool& flip) {
        // For example, start 10 with size -3 gives first 8 and end 11, so the side covers pixels 8
        // to 10 and the flip flag toggles.
        std::int64_t first = start, end = std::int64_t{start} + size;
        if (size < 0) {
            first = end + 1;
            end = std::int64_t{start} + 1;
            // Destination and source of one axis toggle the same flag, so negative sizes on both
            // sides cancel out.
            flip = !flip;
        }
        // The 64-bit arithmetic lets start plus size be checked against LONG and the length
        // against int before narrowing.
        if (first < std::numeric_limits<LONG>::min() || end > std::numeric_limits<LONG>::max() ||
            end - first > std::numeric_limits<int>::max())
            return false;
        low = static_cast<LONG>(first);
        high = static_cast<LONG>(end);
        return true;
    };
    RECT& to = request.destination;
    RECT& from = request.source;
    // A rectangle reaching beyond the coordinate range lies outside every picture: the request draws nothing.
    if (!side(x, width, to.left, to.right, request.flipX) ||
        !side(y, height, to.top, to.bottom, request.flipY) ||
        !side(sourceX, sourceWidth, from.left, from.right, request.flipX) ||
        !side(sourceY, sourceHeight, from.top, from.bottom, request.flipY))
        to = from = RECT{0, 0, 0, 0};
    return request;
}

void platform::gdi::SetBlitPattern(BlitRequest& request, const DeviceContext& dc, const PixelBuffer& target) {
    if (dc.brush == nullptr || dc.brush->style == BS_NULL) {
        request.patternValid = false;
        return;
    }
    // The brush colour is stored in the target's native format; patternValid keeps its default
    // true.
    request.pattern = target.ToNative(dc.brush->colour);
}

namespace {

BOOL Blit(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
          int sourceWidth, int sourceHeight, DWORD rop) {
    DeviceContext* dst = LookupDC(destination);
    if (dst == nullptr)
        return FALSE;
    const Canvas canvas = dst->Resolve();
    if (!canvas.Valid())
        return FALSE;
    BlitRequest request =
        MakeBlitRequest(x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, rop);
    SetBlitPattern(request, *dst, *canvas.pixels);
    // Pattern-only and constant operations never look at the source DC, so any value is accepted
    // for it then.
    if (!RopUsesSource(rop)) {
        Transfer(canvas, nullptr, nullptr, request);
        return TRUE;
    }
    DeviceContext* src = LookupDC(source);
    if (src == nullptr)
        return FALSE;
    const Canvas from = src->Resolve();
    if (!from.Valid())
        return FALSE;
    // Source coordinates are logical coordinates of the source DC.
    OffsetRect(&request.source, from.originX, from.originY);
    // Only memory DCs holding a DIB-section bitmap count as DIBs; every other DC gets the
    // monochrome rules.
    auto isDib = [](const DeviceContext* dc) {
        return dc->kind == DeviceContext::Kind::Memory && dc->bitmap != nullptr && dc->bitmap->dibSection;
    };
    const SourceMapper mapper(*from.pixels, *canvas.pixels, dst->textColour, dst->bkColour, src->bkColour,
                              isDib(src), isDib(dst));
    Transfer(canvas, from.pixels, &mapper, request);
    // TRUE even when clipping or bounds leave nothing drawn.
    return TRUE;
}

} // namespace

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
    // The source size equals the destination size, so BitBlt never scales; a negative size mirrors
    // both sides alike, which cancels.
    return Blit(destination, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    return Blit(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    // Operations that read a source are refused, since PatBlt passes no source DC.
    if (RopUsesSource(rop))
        return FALSE;
    return Blit(dc, x, y, width, height, nullptr, 0, 0, width, height, rop);
}
