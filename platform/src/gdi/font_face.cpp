// FreeType faces found through fontconfig, sized as LOGFONT asks, with their glyphs cached.
#include "font_face.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "../never_destroyed.h"

namespace platform::gdi {

namespace {

// The face the instruments' sans names stand for: metric-compatible with the faces they were drawn with.
constexpr const char* kSansFamily = "Liberation Sans";

// Compares the requested family case-insensitively and maps it to a metric-compatible Liberation
// face. An empty name also goes to the sans face, and any name not listed is passed on unchanged,
// so "Arial" becomes "Liberation Sans" while "Verdana" stays "Verdana".
std::string SubstituteFamily(const char* requested) {
    std::string name(requested);
    std::string lower;
    for (char c : name)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    if (lower.empty() || lower == "arial" || lower == "ms sans serif" || lower == "ms shell dlg" ||
        lower == "helvetica" || lower == "system" || lower == "tahoma" || lower == "microsoft sans serif")
        return kSansFamily;
    if (lower == "times new roman")
        return "Liberation Serif";
    if (lower == "courier new" || lower == "courier")
        return "Liberation Mono";
    return name;
}

FT_Library Library() {
    // FreeType is initialised once, on first use. If that fails, the null library is kept and
    // every later call returns null, which ForLogFont checks before opening a face.
    static FT_Library library = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0)
            return static_cast<FT_Library>(nullptr);
        return created;
    }();
    return library;
}

struct FontFile {
    std::string path;
    int index = 0;
};

// fontconfig for the life of the process; what it keeps is given back at exit.
bool FontconfigReady() {
    static const bool ready = FcInit() == FcTrue;
    // The finisher is a static built after ready, so it is destroyed at process exit and calls
    // FcFini only when FcInit succeeded.
    static const struct Finisher {
        ~Finisher() {
            if (ready)
                FcFini();
        }
    } finisher;
    return ready;
}

// Asks fontconfig for the best scalable file for the family, weight and slant. Returns an empty
// path when fontconfig is unavailable or nothing matches, and ForLogFont treats that as having no
// face.
FontFile Match(const std::string& family, bool bold, bool italic) {
    const bool initialised = FontconfigReady();
    FontFile result;
    if (!initialised)
        return result;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Config substitution and then default substitution must run before FcFontMatch, so the
    // pattern carries the fields that matching compares.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &status);
    if (match != nullptr) {
        FcChar8* file = nullptr;
        int index = 0;
        // The file string belongs to match, so it is copied into result before match is destroyed
        // below.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            result.path = reinterpret_cast<char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            result.index = index;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return result;
}

// Rounds to nearest with halves away from zero: RoundDiv(7, 2) is 4 and RoundDiv(-7, 2) is -4.
int RoundDiv(long numerator, long denominator) {
    return int(std::lround(double(numerator) / double(denominator)));
}

// Indexed by byte minus 0x80, for bytes 0x80 through 0x9F, when DecodeText falls back to single
// bytes.
const std::uint16_t kWindows1252[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                        0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

} // namespace

// Owns the FreeType face. A null face means no font file could be opened; GlyphFor then returns
// empty glyphs and the metrics stay 0.
struct FontFace::Impl {
    FT_Face face = nullptr;
    // Set when bold was asked for but the matched face carries no bold style, so GlyphFor thickens
    // the outlines itself.
    bool emboldenSynthetic = false;
    ~Impl() {
        if (face != nullptr)
            FT_Done_Face(face);
    }
};

std::mutex& FontLock() {
    static platform::detail::NeverDestroyed<std::mutex> mutex;
    return *mutex;
}

FontFace::~FontFace() = default;

std::shared_ptr<FontFace> FontFace::ForLogFont(const LOGFONTA& logFont) {
    // Faces are shared between fonts asking for the same thing.
    static platform::detail::NeverDestroyed<std::map<std::string, std::weak_ptr<FontFace>>> faces;
    auto& cache = *faces;
    const std::string family = SubstituteFamily(logFont.lfFaceName);
    const bool bold = logFont.lfWeight >= 600;
    const bool italic = logFont.lfItalic != 0;
    const bool mono = logFont.lfQuality == NONANTIALIASED_QUALITY;
    // Weights from 600 up count as bold. For example, the bold SYSTEM_FONT gives "Liberation
    // Sans|-13|bra--". Fonts that differ only in fields outside the key, such as lfWidth or
    // lfCharSet, share one face.
    const std::string key = family + '|' + std::to_string(logFont.lfHeight) + '|' + (bold ? 'b' : 'n') +
                            (italic ? 'i' : 'r') + (mono ? 'm' : 'a') + (logFont.lfUnderline ? 'u' : '-') +
                            (logFont.lfStrikeOut ? 's' : '-');
    // operator[] inserts an empty weak_ptr for a new key, and lock() also returns null once every
    // holder has released the face. Both cases fall through and build a new face.
    if (auto found = cache[key].lock())
        return found;

    std::shared_ptr<FontFace> face(new FontFace);
    face->impl_ = std::make_unique<Impl>();
    face->weight_ = logFont.lfWeight == 0 ? FW_NORMAL : logFont.lfWeight;
    face->underline_ = logFont.lfUnderline != 0;
    face->strikeOut_ = logFont.lfStrikeOut != 0;
    face->monochrome_ = mono;
    face->family_ = family;
    const FontFile file = Match(family, bold, italic);
    FT_Face ft = nullptr;
    if (!file.path.empty() && Library() != nullptr &&
        FT_New_Face(Library(), file.path.c_str(), file.index, &ft) == 0) {
        face->impl_->face = ft;
        face->impl_->emboldenSynthetic = bold && (ft->style_flags & FT_STYLE_FLAG_BOLD) == 0;
        const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        // Falls back to 2048 units per em when the face reports none, so the divisions below never
        // divide by zero. The OS/2 win metrics are preferred; otherwise the face's ascender and
        // negated descender are used.
        const long unitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
        const long winAscent = os2 != nullptr ? os2->usWinAscent : ft->ascender;
        const long winDescent = os2 != nullptr ? os2->usWinDescent : -ft->descender;
        // Negative heights are the em size, positive ones the cell (ascent + descent).
        long em = 12;
        // Worked example for a positive height: with 1000 units per em, winAscent 900 and
        // winDescent 200, lfHeight 22 gives em = 22*1000/1100 = 20. That yields ascent 18, descent
        // 4 and internal leading 22 - 20 = 2. A height of 0 keeps the 12-pixel default.
        if (logFont.lfHeight < 0)
            em = -long(logFont.lfHeight);
        else if (logFont.lfHeight > 0)
            em = std::max(1, RoundDiv(long(logFont.lfHeight) * unitsPerEm, winAscent + winDescent));
        // The pixel size passed to FreeType is capped at 2048, but the metrics below use the
        // uncapped em.
        FT_Set_Pixel_Sizes(ft, 0, FT_UInt(std::min<long>(em, 2048)));
        face->ascent_ = RoundDiv(winAscent * em, unitsPerEm);
        face->descent_ = RoundDiv(winDescent * em, unitsPerEm);
        // Internal leading is the part of the cell beyond the em, never below 0.
        face->internalLeading_ = std::max(0, face->ascent_ + face->descent_ - int(em));
        face->averageWidth_ =
            os2 != nullptr ? RoundDiv(long(os2->xAvgCharWidth) * em, unitsPerEm) : int(em / 2);
        face->maxWidth_ = RoundDiv(long(ft->max_advance_width) * em, unitsPerEm);
    }
    // Faces without a usable file are cached as well, so a failed match is not retried while
    // anyone still holds that face.
    cache[key] = face;
    return face;
}

// Each code point is rendered once and kept for the face's life. The returned reference stays
// valid because std::map nodes do not move when others are inserted.
const Glyph& FontFace::GlyphFor(std::uint32_t codePoint) {
    auto found = glyphs_.find(codePoint);
    if (found != glyphs_.end())
        return found->second;
    Glyph glyph;
    FT_Face face = impl_->face;
    if (face != nullptr) {
        // A code point absent from the face gives index 0, which FreeType loads as the .notdef
        // glyph.
        const FT_UInt index = FT_Get_Char_Index(face, codePoint);
        const FT_Int32 loadFlags = monochrome_ ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) : FT_LOAD_DEFAULT;
        if (FT_Load_Glyph(face, index, loadFlags) == 0) {
            if (impl_->emboldenSynthetic && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
                FT_Outline_Embolden(&face->glyph->outline, face->size->metrics.x_ppem * 4);
            // The advance is 26.6 fixed point; adding 32 before the shift rounds to nearest. For
            // example, 1000 (15.625 px) gives 16.
            glyph.advance = int((face->glyph->advance.x + 32) >> 6);
            if (FT_Render_Glyph(face->glyph, monochrome_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) ==
                0) {
                const FT_Bitmap& bitmap = face->glyph->bitmap;
                glyph.left = face->glyph->bitmap_left;
                glyph.top = face->glyph->bitmap_top;
                glyph.width = int(bitmap.width);
                glyph.height = int(bitmap.rows);
                // Copies into a tight width-by-height array, since the FreeType bitmap's pitch can
                // differ from its width.
                glyph.coverage.assign(std::size_t(glyph.width) * std::size_t(glyph.height), 0);
                for (int y = 0; y < glyph.height; ++y) {
                    const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
                    for (int x = 0; x < glyph.width; ++x) {
                        // Monochrome rows pack 8 pixels per byte, most significant bit first. Each
                        // bit is widened to 0 or 255 so both render modes give coverage on the
                        // same scale.
                        const std::uint8_t value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                                       ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                                       : row[x];
                        glyph.coverage[std::size_t(y) * std::size_t(glyph.width) + std::size_t(x)] = value;
                    }
                }
            }
        }
    }
    // A glyph that fails to load or render is stored as an empty glyph with zero advance, so the
    // failure is not retried.
    return glyphs_.emplace(codePoint, std::move(glyph)).first->second;
}

std::vector<std::uint32_t> DecodeText(const char* text, std::size_t length) {
    std::vector<std::uint32_t> result;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    bool valid = true;
    for (std::size_t i = 0; i < length && valid;) {
        const unsigned char c = bytes[i];
        const int extra = c < 0x80             ? 0
                          : (c & 0xE0) == 0xC0 ? 1
                          : (c & 0xF0) == 0xE0 ? 2
                          : (c & 0xF8) == 0xF0 ? 3
                                               : -1;
        // A lead byte needing extra continuation bytes must have them all before length; for
        // example, 0xE9 as the last byte of "caf\xE9" asks for 2 more and fails. For ASCII the
        // added 1 makes this test always false.
        if (extra < 0 || i + std::size_t(extra) >= length + (extra == 0 ? 1 : 0)) {
            valid = false;
            break;
        }
        // Masking the lead byte by 0x3F >> extra keeps its payload bits: 5 for two-byte, 4 for
        // three-byte and 3 for four-byte sequences.
        std::uint32_t code = extra == 0 ? c : (c & (0x3Fu >> extra));
        for (int k = 1; k <= extra && valid; ++k) {
            const unsigned char next = bytes[i + std::size_t(k)];
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (valid)
            result.push_back(code);
        i += std::size_t(extra) + 1;
    }
    // One bad sequence sends the whole text to the single-byte path, so "caf\xE9" decodes as 0x63
    // 0x61 0x66 0xE9 rather than partly as UTF-8.
    if (valid)
        return result;
    result.clear();
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = bytes[i];
        // Bytes 0x80 to 0x9F go through the table; every other byte becomes the code point of the
        // same value.
        result.push_back(c >= 0x80 && c < 0xA0 ? kWindows1252[c - 0x80] : c);
    }
    return result;
}

} // namespace platform::gdi
