// Text output and measurement: TextOut, ExtTextOut, DrawText and the text metrics, drawn with FreeType
// glyphs.
#include <algorithm>
#include <cstring>
#include <string>

#include "device_context.h"
#include "font_face.h"

using namespace platform::gdi;

namespace {

// With no font selected, the stock system font is used. The face is created once and cached on the
// Font, so later calls reuse it. Callers hold FontLock around this.
std::shared_ptr<FontFace> FaceOf(DeviceContext& dc) {
    Font* font = dc.font != nullptr ? dc.font : static_cast<Font*>(GetStockObject(SYSTEM_FONT));
    if (!font->face)
        font->face = FontFace::ForLogFont(font->logFont);
    return font->face;
}

// A negative length means the text is NUL-terminated.
int TextLength(LPCSTR text, int length) {
    if (text == nullptr)
        return 0;
    return length < 0 ? int(std::strlen(text)) : length;
}

// One run of text on one baseline.
struct Run {
    std::vector<std::uint32_t> codes;
    // Runs parallel to codes, but may be shorter, which DrawRun allows for.
    std::vector<bool> underlined; // per code, from '&' prefixes
};

// Sums the glyph advances. When dx is given, it must have one entry per code and replaces the
// advances.
int RunWidth(FontFace& face, const std::vector<std::uint32_t>& codes, const INT* dx = nullptr) {
    int width = 0;
    for (std::size_t i = 0; i < codes.size(); ++i)
        width += dx != nullptr ? dx[i] : face.GlyphFor(codes[i]).advance;
    return width;
}

// Coverage runs from 0 to 255. Full coverage writes the native value without reading the pixel
// under it. Otherwise each channel is mixed with rounding: coverage 128 of 255 over 0 gives
// (32640+127)/255 = 128.
void BlendPixel(PixelBuffer& pixels, int x, int y, COLORREF colour, std::uint32_t native, int coverage) {
    if (coverage >= 255) {
        pixels.SetNative(x, y, native);
        return;
    }
    const COLORREF under = pixels.Get(x, y);
    auto mix = [coverage](int a, int b) { return BYTE((a * coverage + b * (255 - coverage) + 127) / 255); };
    pixels.Set(x, y,
               RGB(mix(GetRValue(colour), GetRValue(under)), mix(GetGValue(colour), GetGValue(under)),
                   mix(GetBValue(colour), GetBValue(under))));
}

// Clip rectangles of the canvas limited to an optional logical rectangle, in buffer coordinates.
RectList ClipFor(const Canvas& canvas, const RECT* limit) {
    // The limit is logical, so it is shifted by the origin into buffer coordinates before being
    // intersected with the canvas clip.
    if (limit == nullptr)
        return *canvas.clip;
    RECT device = *limit;
    OffsetRect(&device, canvas.originX, canvas.originY);
    return CombineRects(*canvas.clip, RectsFromRect(device), RGN_AND);
}

// The rectangle is in buffer coordinates. Only its parts inside the clip rectangles are filled.
void FillDeviceRect(PixelBuffer& pixels, const RectList& clip, RECT rect, std::uint32_t native) {
    for (const RECT& c : clip) {
        RECT part;
        if (!IntersectRect(&part, &rect, &c))
            continue;
        for (LONG y = part.top; y < part.bottom; ++y)
            pixels.FillSpan(y, part.left, part.right, native);
    }
}

// Draws a run with its pen starting at (x, baseline), logical coordinates.
void DrawRun(const Canvas& canvas, const RectList& clip, FontFace& face, COLORREF colour, const Run& run,
             int x, int baseline, const INT* dx) {
    PixelBuffer& pixels = *canvas.pixels;
    const std::uint32_t native = pixels.ToNative(colour);
    // The bounds reject whole glyph rows cheaply before the per-pixel RectsContain test.
    const RECT bounds = BoundsOf(clip);
    int pen = x;
    // The underline sits one pixel below the baseline when Descent is at least 2, and on the
    // baseline when it is 0 or 1.
    const int underlineY = baseline + std::min(1, std::max(0, face.Descent() - 1)) + canvas.originY;
    for (std::size_t i = 0; i < run.codes.size(); ++i) {
        const Glyph& glyph = face.GlyphFor(run.codes[i]);
        const int advance = dx != nullptr ? dx[i] : glyph.advance;
        const int left = pen + glyph.left + canvas.originX;
        // Glyph top is measured upward from the baseline, hence the subtraction.
        const int top = baseline - glyph.top + canvas.originY;
        for (int gy = 0; gy < glyph.height; ++gy) {
            const int y = top + gy;
            if (y < bounds.top || y >= bounds.bottom)
                continue;
            for (int gx = 0; gx < glyph.width; ++gx) {
                // The coverage is stored row-major, glyph.width bytes per row.
                const int coverage =
                    glyph.coverage[std::size_t(gy) * std::size_t(glyph.width) + std::size_t(gx)];
                if (coverage == 0)
                    continue;
                const int px = left + gx;
                if (!RectsContain(clip, px, y))
                    continue;
                BlendPixel(pixels, px, y, colour, native, coverage);
            }
        }
        // The underline comes from the font or from an '&' prefix on this code. It spans the
        // glyph's advance, not its bitmap width.
        const bool underline = face.Underline() || (i < run.underlined.size() && run.underlined[i]);
        if (underline)
            FillDeviceRect(pixels, clip,
                           {pen + canvas.originX, underlineY, pen + advance + canvas.originX, underlineY + 1},
                           native);
        if (face.StrikeOut()) {
            // The strike-out line is drawn a third of the ascent above the baseline.
            const int y = baseline - face.Ascent() / 3 + canvas.originY;
            FillDeviceRect(pixels, clip, {pen + canvas.originX, y, pen + advance + canvas.originX, y + 1},
                           native);
        }
        pen += advance;
    }
}

BOOL OutputText(HDC hdc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT length, const INT* dx) {
    DeviceContext* dc = LookupDC(hdc);
    // Null text is accepted when the length is zero.
    if (dc == nullptr || (text == nullptr && length > 0))
        return FALSE;
    const Canvas canvas = dc->Resolve();
    if (!canvas.Valid())
        return FALSE;
    // With no text, only the opaque rectangle is painted and the current position is left alone.
    if (length == 0) {
        // Only the opaque rectangle (FillSolidRect's way of filling).
        if ((options & ETO_OPAQUE) && rect != nullptr) {
            RECT device = *rect;
            OffsetRect(&device, canvas.originX, canvas.originY);
            FillDeviceRect(*canvas.pixels, *canvas.clip, device, canvas.pixels->ToNative(dc->bkColour));
        }
        return TRUE;
    }
    // The lock is held until return, covering face creation and every GlyphFor call during
    // drawing.
    std::lock_guard lock(FontLock());
    std::shared_ptr<FontFace> face = FaceOf(*dc);
    Run run;
    run.codes = DecodeText(text, length);
    // dx is used only when decoding produced one code per input byte. Otherwise its entries would
    // not line up with the codes, so natural advances are used.
    const INT* advances = dx != nullptr && run.codes.size() == length ? dx : nullptr;
    const int width = RunWidth(*face, run.codes, advances);
    if (dc->textAlign & TA_UPDATECP) {
        x = dc->position.x;
        y = dc->position.y;
    }
    // TA_CENTER as a mask covers both horizontal alignment bits, so the result is TA_LEFT,
    // TA_RIGHT or TA_CENTER. TA_BASELINE plays the same role for the vertical bits below.
    const UINT horizontal = dc->textAlign & TA_CENTER;
    if (horizontal == TA_RIGHT)
        x -= width;
    else if (horizontal == TA_CENTER)
        x -= width / 2;
    const UINT vertical = dc->textAlign & TA_BASELINE;
    // The position is converted to a baseline. For example, TA_TOP with y=10 and an ascent of 12
    // puts the baseline at 22.
    const int baseline = vertical == TA_BASELINE ? y
                         : vertical == TA_BOTTOM ? y - face->Descent()
                                                 : y + face->Ascent();
    // After right-aligned text, the current position stays at the text's left edge; otherwise it
    // moves past the text. y is not updated.
    if (dc->textAlign & TA_UPDATECP)
        dc->position.x = horizontal == TA_RIGHT ? x : x + width;

    const RectList clip = ClipFor(canvas, (options & ETO_CLIPPED) && rect != nullptr ? rect : nullptr);
    // The opaque rectangle uses the canvas clip, not the ETO_CLIPPED clip.
    if ((options & ETO_OPAQUE) && rect != nullptr) {
        RECT device = *rect;
        OffsetRect(&device, canvas.originX, canvas.originY);
        FillDeviceRect(*canvas.pixels, *canvas.clip, device, canvas.pixels->ToNative(dc->bkColour));
    }
    if (dc->bkMode == OPAQUE && !run.codes.empty()) {
        // The background cell is the run width wide and ascent plus descent tall.
        RECT cell{x, baseline - face->Ascent(), x + width, baseline + face->Descent()};
        OffsetRect(&cell, canvas.originX, canvas.originY);
        FillDeviceRect(*canvas.pixels, clip, cell, canvas.pixels->ToNative(dc->bkColour));
    }
    DrawRun(canvas, clip, *face, dc->textColour, run, x, baseline, advances);
    return TRUE;
}

// Removes '&' prefixes: "&&" is one '&', "&x" underlines x.
Run PrefixedRun(const std::vector<std::uint32_t>& codes, bool prefixes) {
    Run run;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (prefixes && codes[i] == '&') {
            if (i + 1 < codes.size()) {
                ++i;
                run.codes.push_back(codes[i]);
                run.underlined.push_back(codes[i] != '&');
            }
            continue;
        }
        run.codes.push_back(codes[i]);
        run.underlined.push_back(false);
    }
    return run;
}

// Copies the half-open range [begin, end); it requires begin <= end <= codes.size().
Run Slice(const Run& run, std::size_t begin, std::size_t end) {
    Run part;
    part.codes.assign(run.codes.begin() + std::ptrdiff_t(begin), run.codes.begin() + std::ptrdiff_t(end));
    part.underlined.assign(run.underlined.begin() + std::ptrdiff_t(begin),
                           run.underlined.begin() + std::ptrdiff_t(end));
    return part;
}

// Splits into lines at '\n' and, with word breaks, between words so that each line fits the width.
std::vector<Run> LayOutLines(FontFace& face, const Run& text, UINT format, int width) {
    std::vector<Run> lines;
    if (format & DT_SINGLELINE) {
        Run line = text;
        for (auto& code : line.codes)
            if (code == '\n' || code == '\r')
                code = ' ';
        lines.push_back(line);
        return lines;
    }
    std::size_t start = 0;
    // Index codes.size() acts as a final break, so text without a trailing '\n' still emits its
    // last paragraph, and empty text yields one empty line.
    for (std::size_t i = 0; i <= text.codes.size(); ++i) {
        if (i < text.codes.size() && text.codes[i] != '\n')
            continue;
        std::size_t end = i;
        // A '\r' before the '\n' is dropped, so CRLF breaks like LF.
        if (end > start && text.codes[end - 1] == '\r')
            --end;
        const Run paragraph = Slice(text, start, end);
        if (!(format & DT_WORDBREAK)) {
            lines.push_back(paragraph);
        } else {
            const std::size_t n = paragraph.codes.size();
            std::size_t lineStart = 0;
            // The do-while runs at least once, so an empty paragraph still produces an empty line.
            do {
                // Take words while they fit; a word too long for the line stands alone.
                std::size_t next = lineStart, lastFit = lineStart;
                bool any = false;
                for (;;) {
                    std::size_t wordEnd = next;
                    while (wordEnd < n && paragraph.codes[wordEnd] != ' ')
                        ++wordEnd;
                    // The first word is always taken, so an over-wide word forms its own line and
                    // the loop keeps advancing. For example, with width 50 and "ab cd" at 30 per
                    // word, "ab cd" measures over 50, so the line is "ab".
                    if (any && RunWidth(face, Slice(paragraph, lineStart, wordEnd).codes) > width)
                        break;
                    lastFit = wordEnd;
                    any = true;
                    if (wordEnd >= n)
                        break;
                    next = wordEnd + 1;
                }
                lines.push_back(Slice(paragraph, lineStart, lastFit));
                // lastFit stops before the separating spaces; they are skipped so the next line
                // starts on a word.
                lineStart = lastFit;
                while (lineStart < n && paragraph.codes[lineStart] == ' ')
                    ++lineStart;
            } while (lineStart < n);
        }
        start = i + 1;
    }
    return lines;
}

} // namespace

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    return OutputText(dc, x, y, 0, nullptr, text, UINT(TextLength(text, length)), nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT length, const INT* dx) {
    // Null text forces length 0, so only the opaque fill can happen.
    return OutputText(dc, x, y, options, rect, text, text == nullptr ? 0 : length, dx);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, LPSIZE size) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || size == nullptr || length < 0 || (text == nullptr && length > 0))
        return FALSE;
    std::lock_guard lock(FontLock());
    std::shared_ptr<FontFace> face = FaceOf(*dc);
    // cy is always the face height, even for empty text, whose cx is 0.
    size->cx = RunWidth(*face, DecodeText(text, std::size_t(length)));
    size->cy = face->Height();
    return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || metrics == nullptr)
        return FALSE;
    std::lock_guard lock(FontLock());
    std::shared_ptr<FontFace> face = FaceOf(*dc);
    *metrics = {};
    metrics->tmHeight = face->Height();
    metrics->tmAscent = face->Ascent();
    metrics->tmDescent = face->Descent();
    metrics->tmInternalLeading = face->InternalLeading();
    metrics->tmAveCharWidth = face->AverageWidth();
    metrics->tmMaxCharWidth = face->MaxWidth();
    metrics->tmWeight = face->Weight();
    return TRUE;
}

// With a null buffer, returns the size needed including the NUL. Otherwise it copies at most
// size-1 characters and returns the count without the NUL; "Arial" with size 4 gives "Ari" and 3.
int GetTextFaceA(HDC hdc, int size, LPSTR name) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr)
        return 0;
    std::lock_guard lock(FontLock());
    const std::string family = FaceOf(*dc)->FamilyName();
    if (name == nullptr)
        return int(family.size()) + 1;
    if (size <= 0)
        return 0;
    const std::size_t count = std::min<std::size_t>(family.size(), std::size_t(size - 1));
    std::memcpy(name, family.data(), count);
    name[count] = '\0';
    return int(count);
}

int DrawTextA(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || rect == nullptr)
        return 0;
    const int count = TextLength(text, length);
    std::lock_guard lock(FontLock());
    std::shared_ptr<FontFace> face = FaceOf(*dc);
    const Run all = PrefixedRun(DecodeText(text, std::size_t(count)), !(format & DT_NOPREFIX));
    // Word breaking wraps to the rectangle's width.
    const std::vector<Run> lines = LayOutLines(*face, all, format, rect->right - rect->left);
    const int lineHeight = face->Height();
    const int height = lineHeight * int(lines.size());
    // DT_CALCRECT only sets right to the widest line and bottom to the total height; nothing is
    // drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Run& line : lines)
            widest = std::max(widest, RunWidth(*face, line.codes));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    const Canvas canvas = dc->Resolve();
    if (!canvas.Valid())
        return height;
    int top = rect->top;
    // Vertical alignment applies only to single-line text. For example, a rectangle from 0 to 30
    // with 12-pixel lines gives top 9.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = (rect->top + rect->bottom - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }
    // Drawing is clipped to the rectangle unless DT_NOCLIP is set.
    const RectList clip = ClipFor(canvas, (format & DT_NOCLIP) ? nullptr : rect);
    for (const Run& line : lines) {
        const int width = RunWidth(*face, line.codes);
        int x = rect->left;
        if (format & DT_CENTER)
            x = (rect->left + rect->right - width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - width;
        if (dc->bkMode == OPAQUE) {
            RECT cell{x, top, x + width, top + lineHeight};
            OffsetRect(&cell, canvas.originX, canvas.originY);
            FillDeviceRect(*canvas.pixels, clip, cell, canvas.pixels->ToNative(dc->bkColour));
        }
        // Each line's baseline is its top plus the ascent, and natural advances are always used.
        DrawRun(canvas, clip, *face, dc->textColour, line, x, top + face->Ascent(), nullptr);
        top += lineHeight;
    }
    return height;
}
