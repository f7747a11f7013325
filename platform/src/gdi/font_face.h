// Font faces for text drawing: LOGFONT requests resolved through fontconfig and rendered by FreeType, with a
// glyph cache. All access goes through FontLock(): FreeType faces are not safe to share between threads.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace platform::gdi {

struct Glyph {
    int left = 0; // x of the bitmap's left edge from the pen position
    int top = 0;  // y of the bitmap's top row above the baseline
    int width = 0;
    int height = 0;
    int advance = 0;                    // whole pixels
    std::vector<std::uint8_t> coverage; // width x height, 0..255
};

class FontFace {
  public:
    // Never fails: without any usable font file the face draws nothing and measures 0 wide.
    static std::shared_ptr<FontFace> ForLogFont(const LOGFONTA& logFont);
    ~FontFace();

    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int Height() const { return ascent_ + descent_; }
    int InternalLeading() const { return internalLeading_; }
    int AverageWidth() const { return averageWidth_; }
    int MaxWidth() const { return maxWidth_; }
    LONG Weight() const { return weight_; }
    bool Underline() const { return underline_; }
    bool StrikeOut() const { return strikeOut_; }
    const std::string& FamilyName() const { return family_; }

    // The glyph for a Unicode code point (a missing one gives the face's .notdef glyph).
    const Glyph& GlyphFor(std::uint32_t codePoint);

  private:
    FontFace() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int ascent_ = 0;
    int descent_ = 0;
    int internalLeading_ = 0;
    int averageWidth_ = 0;
    int maxWidth_ = 0;
    LONG weight_ = FW_NORMAL;
    bool underline_ = false;
    bool strikeOut_ = false;
    bool monochrome_ = false;
    std::string family_;
    std::map<std::uint32_t, Glyph> glyphs_;
};

std::mutex& FontLock();

// Code points of a text: UTF-8 when it is valid UTF-8, else Windows-1252 (the instruments' own texts).
std::vector<std::uint32_t> DecodeText(const char* text, std::size_t length);

} // namespace platform::gdi
