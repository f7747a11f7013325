// The one copying engine behind BitBlt, StretchBlt, PatBlt and the DIB transfers: clipping, nearest-neighbour
// scaling, format conversion and ternary raster operations.
#pragma once

#include "device_context.h"

namespace platform::gdi {

// Turns source pixel values into destination pixel values.
// Widens 24-bit blue-green-red pixels into 32-bit 0x00RRGGBB words.
void WidenRow(const std::uint8_t* from, std::uint8_t* to, int pixels);

class SourceMapper {
  public:
    // Plain colour conversion (DIB transfers: indexed sources go through their colour tables).
    SourceMapper(const PixelBuffer& source, const PixelBuffer& destination);
    // Device-to-device rules: monochrome device bitmaps as sources take the destination's text and background
    // colours, colour sources onto monochrome device bitmaps compare with the source DC's background colour.
    // DIB sections keep their colour tables.
    SourceMapper(const PixelBuffer& source, const PixelBuffer& destination, COLORREF destinationText,
                 COLORREF destinationBackground, COLORREF sourceBackground, bool sourceIsDib,
                 bool destinationIsDib);

    std::uint32_t operator()(std::uint32_t value) const;
    bool Identity() const { return mode_ == Mode::Identity; }
    // 24-bit blue-green-red pixels onto 0x00RRGGBB words: the same value, four bytes instead of three.
    bool Widens24To32() const { return mode_ == Mode::Widen24To32; }

  private:
    enum class Mode { Identity, Widen24To32, Table, Generic, ToMono };
    void Prepare(bool monoSourceRules, bool monoTargetRules, COLORREF destinationText,
                 COLORREF destinationBackground, COLORREF sourceBackground);

    const PixelBuffer& source_;
    const PixelBuffer& destination_;
    Mode mode_ = Mode::Generic;
    std::uint32_t table_[256] = {};
    std::uint32_t monoKey_ = 0;
};

struct BlitRequest {
    RECT destination;   // logical coordinates, positive size
    RECT source;        // source buffer coordinates (rows from the top), positive size
    bool flipX = false; // mirror horizontally
    bool flipY = false; // mirror vertically
    DWORD rop = SRCCOPY;
    std::uint32_t pattern = 0; // the brush in destination format
    bool patternValid = true;  // false for a null brush
};

// Copies (or just paints, when source is nullptr) into the canvas. Pixels that map outside the source are
// left.
void Transfer(const Canvas& destination, const PixelBuffer* source, const SourceMapper* mapper,
              const BlitRequest& request);

// Normalises negative sizes into mirroring; the source rectangle is (sourceX, sourceY) sized as given. A
// rectangle reaching beyond the coordinate range comes out empty: it lies outside every picture.
BlitRequest MakeBlitRequest(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                            int sourceHeight, DWORD rop);
// The DC's brush as the pattern (a null brush makes pattern operations draw nothing).
void SetBlitPattern(BlitRequest& request, const DeviceContext& dc, const PixelBuffer& target);

bool RopUsesSource(DWORD rop);
bool RopUsesPattern(DWORD rop);
std::uint32_t ApplyRop(DWORD rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t destination);

} // namespace platform::gdi
