// Preparing the lists' item images: skin pieces, the bold item font, and clipped, fitted white text.
// Editor window thread only.
#include "drummachine/controls/ItemImages.h"

#include <cstdlib>

namespace {

constexpr int kItemFontHeight = -11;
constexpr int kItemFontWeight = 800;
constexpr DWORD kVariablePitchSwiss = 4;
constexpr COLORREF kItemTextColour = RGB(255, 255, 255);
constexpr int kMarginWithoutFont = 2;

// The width in pixels of the first length characters in the font selected into the DC, or 0 if the
// measurement fails.
int TextWidth(CDC& dc, const std::string& text, std::size_t length) {
    SIZE size{0, 0};
    GetTextExtentPoint32(dc.m_hDC, text.c_str(), int(length), &size);
    return size.cx;
}

} // namespace

// A negative height asks CreateFont for a character height. The height kept is read back from the
// created font and is left unchanged when creation or the read fails.
ItemFont::ItemFont(BYTE clipPrecision) {
    font_.Attach(CreateFont(kItemFontHeight, 0, 0, 0, kItemFontWeight, FALSE, FALSE, FALSE, ANSI_CHARSET,
                            OUT_TT_PRECIS, clipPrecision, PROOF_QUALITY, kVariablePitchSwiss, "Arial"));
    LOGFONTA description{};
    if (font_.GetSafeHandle() != nullptr && font_.GetLogFont(&description) != 0)
        height_ = std::abs(int(description.lfHeight));
}

// Centres the font's height in the image: an image 20 high with a font height of 11 gives (20 - 11
// + 1) / 2 = 5. With no height, or an image no taller than the font, the margin is 2.
int ItemFont::BaselineMargin(int imageHeight) const {
    if (height_ == 0)
        return kMarginWithoutFont;
    return imageHeight > height_ ? (imageHeight - height_ + 1) / 2 : kMarginWithoutFont;
}

// Copies the width-by-height area at from in source to the origin of a new image made compatible
// with model. Returns false, with nothing copied, when the image cannot be created.
bool MakeItemImage(CDrawSurface& image, CDrawSurface& model, CDrawSurface& source, POINT from, int width,
                   int height) {
    if (!image.CreateCompatible(model, width, height))
        return false;
    const RECT area{from.x, from.y, from.x + width, from.y + height};
    const POINT origin{0, 0};
    source.BlitSurface(image, &origin, &area, nullptr);
    return true;
}

void DrawItemText(CDrawSurface& image, ItemFont& font, const std::string& text, int x, int baseline,
                  int fitWidth) {
    CDC* dc = image.GetDC();
    if (dc == nullptr)
        return;
    dc->SetMapMode(MM_TEXT);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kItemTextColour);
    dc->SetTextAlign(TA_BASELINE);
    CFont* previous = dc->SelectObject(&font.Font());
    std::size_t length = text.size();
    // A negative fitWidth skips fitting. Otherwise characters are dropped from the end until the
    // rest fits, possibly down to none.
    if (fitWidth >= 0)
        while (length > 0 && TextWidth(*dc, text, length) > fitWidth)
            --length;
    const RECT whole{0, 0, image.GetWidth(), image.GetHeight()};
    // The text is drawn with its baseline at the given y, starting at x, and clipped to the whole
    // image.
    dc->ExtTextOut(x, baseline, ETO_CLIPPED, &whole, text.c_str(), UINT(length), nullptr);
    if (previous != nullptr)
        dc->SelectObject(previous);
    image.ReleaseDC(dc);
}
