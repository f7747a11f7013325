// A device-independent bitmap in memory: a BITMAPINFO block (header and room for 256 colours) and its pixel
// rows, read from BMP files (Windows or OS/2 headers) or copied from bitmap resources, drawn with
// StretchDIBits. Failures are reported in German message boxes. Used on the editor window's thread.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/framework_gdi.h"

// TRUE unless the header's size field (its first 32 bits) is 12 (an OS/2 core header).
BOOL IsWindowsHeader(const void* header);
// Colours of the header's colour table: 1 bit -> 2, 4 -> 16, 8 -> 256, others 0; a non-zero biClrUsed of a
// Windows header replaces that number.
DWORD GetColorCount(const void* header);

class CDIB : public CObject {
    DECLARE_DYNCREATE(CDIB)

  public:
    // A black 16 x 16 picture of 8 bits per pixel with the grey colour table.
    CDIB();
    ~CDIB() override;
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;

    // A blank picture: every pixel 0, colour i = grey i. A failed Create leaves no picture.
    virtual BOOL Create(int width, int height, int bytesPerPixel);
    // A BMP file from the file's current position; a failure shows its message and keeps the old picture.
    // Uncompressed 1, 4, 8, 16, 24 and 32 bits, bottom-up or top-down; the pixels must all be in the file.
    virtual BOOL Read(CFile& file);
    // A bitmap resource of the module; FALSE without a message when there is none (or it is malformed).
    virtual BOOL LoadBitmapResource(LPCSTR name);
    // StretchDIBits of a source part (source y as StretchDIBits counts it) into the destination rectangle.
    virtual int DrawStretched(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY,
                              int sourceWidth, int sourceHeight);
    virtual int DrawPart(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY);
    virtual int Draw(CDC* dc, int x, int y);
    // 24-bit pictures pixel by pixel without their magenta (255, 0, 255) pixels; others as Draw.
    virtual void DrawKeyed(CDC* dc, int x, int y);
    // 24-bit pictures pixel by pixel in grey ((blue + green + red) / 3); others as Draw.
    virtual void DrawGrey(CDC* dc, int x, int y);
    virtual int GetWidth() const;
    // The number of rows (top-down pictures too).
    virtual int GetHeight() const;

    // The header block (BITMAPINFO with 256 colour entries) and the rows; nullptr when there is no picture.
    const BITMAPINFO* GetInfo() const { return reinterpret_cast<const BITMAPINFO*>(header_.get()); }
    const BYTE* GetBits() const { return bits_.get(); }
    std::size_t GetBitsSize() const { return bitsSize_; }

    static constexpr std::size_t kHeaderBlockSize = 40 + 256 * 4;

  private:
    // The header block: 1064 bytes, kept as words so the BITMAPINFO inside is aligned.
    using HeaderBlock = std::unique_ptr<std::uint32_t[]>;
    using PixelBlock = std::unique_ptr<BYTE[]>;
    BITMAPINFOHEADER* Header() const { return reinterpret_cast<BITMAPINFOHEADER*>(header_.get()); }
    void Replace(HeaderBlock header, PixelBlock bits, std::size_t bitsSize);
    void SetPixels(CDC* dc, int x, int y, bool grey);

    HeaderBlock header_;
    PixelBlock bits_;
    std::size_t bitsSize_ = 0;
};
