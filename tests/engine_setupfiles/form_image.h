// Expected stored bytes built from the documented layouts, field by field at its offset, independent of the
// engine's codecs: RIFF chunks and lists, the split record (SPLT, WAVI), the mixer track (TRCK), the setup
// info (STNF) and pattern events (MBUF).
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "DivoDavuza/MixTrack.h"
#include "DivoDavuza/PatternEvent.h"
#include "platform/types.h"

using ByteVector = std::vector<BYTE>;

// A little-endian image of a fixed size.
class Image {
  public:
    // Every byte starts at zero, so a field no setter touches reads as 0.
    explicit Image(std::size_t size) : bytes(size, 0) {}
    // Each setter returns the image so calls can be chained. Each one writes through bytes.at, so
    // an offset past the size throws std::out_of_range and fails the test instead of writing out
    // of bounds.
    Image& U8(std::size_t offset, BYTE value);
    Image& U16(std::size_t offset, WORD value);
    Image& U32(std::size_t offset, DWORD value);
    // A negative value is stored as its two's-complement bits, so -1 becomes FF FF FF FF.
    Image& I32(std::size_t offset, LONG value) { return U32(offset, DWORD(value)); }
    Image& F32(std::size_t offset, float value);
    Image& F64(std::size_t offset, double value);
    // Only the characters are written, with no terminator. A terminator comes only from the zeros
    // already in place.
    Image& Text(std::size_t offset, const std::string& text);
    // A text field of size bytes: the text, then zeros.
    Image& Field(std::size_t offset, std::size_t size, const std::string& text);
    ByteVector bytes;
};

// Chunks: id, size, data, a pad byte after odd data. Lists and forms: id, size, type, children.
ByteVector Chunk(const char* id, const ByteVector& data);
// List wraps the children in a "LIST" chunk and Form in a "RIFF" chunk. Both go through Container,
// so their size fields count the 4-byte type plus all the children.
ByteVector List(const char* type, const std::vector<ByteVector>& children);
ByteVector Form(const char* type, const std::vector<ByteVector>& children);
// Plain concatenation with no header, used for runs of chunks or raw file parts.
ByteVector Join(const std::vector<ByteVector>& parts);

inline constexpr std::size_t kSplitImageBytes = 716;
// The 716 stored bytes of split i after InitSetup (16 splits, drum mode), pointer slots 0.
Image DefaultSplitImage(int i);
// The stored 144 bytes of a track, each field from the record, the work-buffer pointer as 0.
ByteVector TrackImage(const MixTrack& track);
ByteVector SetupInfoImage(double tempo, DWORD kind, DWORD loopLength, DWORD swing, LONG listIndex,
                          DWORD splitCount, DWORD modified);
ByteVector EventImage(const PatternEvent& event);

// The LIST STUP of a setup: SPLT and WAVI per split, TRCK per track, MBUF when events are given, STNF.
ByteVector SetupList(const std::vector<ByteVector>& splitImages, const std::vector<ByteVector>& trackImages,
                     const std::optional<std::vector<PatternEvent>>& events, const ByteVector& setupInfo);
// The whole form QUAV: PROJ with 0, then the list.
ByteVector ProjectForm(const ByteVector& setupList);

// ---- Definitions ----

inline Image& Image::U8(std::size_t offset, BYTE value) {
    bytes.at(offset) = value;
    return *this;
}

inline Image& Image::U16(std::size_t offset, WORD value) {
    // The low byte goes first: 0x0102 is stored as 02 01.
    for (int i = 0; i < 2; ++i)
        bytes.at(offset + i) = BYTE(value >> (8 * i));
    return *this;
}

inline Image& Image::U32(std::size_t offset, DWORD value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = BYTE(value >> (8 * i));
    return *this;
}

inline Image& Image::F32(std::size_t offset, float value) {
    return U32(offset, std::bit_cast<std::uint32_t>(value));
}

// The double's 64 bits are written as two little-endian 32-bit halves, the low half at offset and
// the high half at offset + 4.
inline Image& Image::F64(std::size_t offset, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    U32(offset, DWORD(bits));
    return U32(offset + 4, DWORD(bits >> 32));
}

inline Image& Image::Text(std::size_t offset, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes.at(offset + i) = BYTE(text[i]);
    return *this;
}

// The text is zero-padded to size bytes. Text of size bytes or more is cut at size with no
// terminator, which the reader test uses for unterminated names.
inline Image& Image::Field(std::size_t offset, std::size_t size, const std::string& text) {
    for (std::size_t i = 0; i < size; ++i)
        bytes.at(offset + i) = i < text.size() ? BYTE(text[i]) : 0;
    return *this;
}

namespace form_image_detail {

inline void PutU32(ByteVector& out, DWORD value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(value >> (8 * i)));
}

// The 4-byte type comes first, then the children back to back.
inline ByteVector Container(const char* id, const char* type, const std::vector<ByteVector>& children) {
    ByteVector data(type, type + 4);
    for (const ByteVector& child : children)
        data.insert(data.end(), child.begin(), child.end());
    return Chunk(id, data);
}

} // namespace form_image_detail

// The size field holds the data length without the pad byte. For example, 3 bytes of data give 4 +
// 4 + 3 + 1 = 12 bytes in all, with a size field of 3.
inline ByteVector Chunk(const char* id, const ByteVector& data) {
    ByteVector out(id, id + 4);
    form_image_detail::PutU32(out, DWORD(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2 != 0)
        out.push_back(0);
    return out;
}

inline ByteVector List(const char* type, const std::vector<ByteVector>& children) {
    return form_image_detail::Container("LIST", type, children);
}

inline ByteVector Form(const char* type, const std::vector<ByteVector>& children) {
    return form_image_detail::Container("RIFF", type, children);
}

inline ByteVector Join(const std::vector<ByteVector>& parts) {
    ByteVector out;
    for (const ByteVector& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Fields are set at their byte offsets and everything else stays zero. Bytes 52 to 179 hold the
// identity map 0..127. The name at 184 counts splits from 1, while the text at 304 counts from 0.
// Both texts come from a 32-byte buffer, and the zero bytes of the image end them.
inline Image DefaultSplitImage(int i) {
    Image split(kSplitImageBytes);
    char text[32];
    split.U32(12, DWORD(i % 16)).I32(28, 127).I32(32, 36 + i).I32(36, 36 + i);
    for (int k = 0; k < 128; ++k)
        split.U8(52 + k, BYTE(k));
    split.U32(180, 1);
    std::snprintf(text, sizeof text, "Setup 0 Split %d", i + 1);
    split.Text(184, text);
    split.I32(232, 1).I32(236, 2).I32(240, i).I32(244, 1);
    for (int k = 0; k < 5; ++k)
        split.U8(248 + k, 1);
    split.U32(292, 1).I32(300, 36 + i);
    std::snprintf(text, sizeof text, "Split%d", i);
    split.Text(304, text);
    split.U32(568, 1).U32(576, 8).U32(580, 120).U32(584, 120).U32(592, 63).U32(596, DWORD(i));
    split.I32(660, 32768).U32(664, 22050).I32(668, 400).I32(684, 10).I32(692, 32768).I32(712, i % 16);
    return split;
}

inline ByteVector TrackImage(const MixTrack& t) {
    // Offset 0 is never set, so it keeps the zero the constructor gave it.
    Image track(kMixTrackImageSize);
    track.U32(4, t.tr_BufferSize).U32(8, t.tr_Position).U32(12, t.tr_Reserved12).I32(16, t.tr_Active);
    track.U32(20, t.tr_Index).I32(24, t.tr_VoiceCount).I32(28, t.tr_Volume).I32(32, t.tr_Pan);
    track.I32(36, t.tr_Reserved36).I32(40, t.tr_Cutoff).I32(44, t.tr_LastCutoff);
    const ResonFilter& f = t.tr_Reson;
    // The filter's two floats and three coefficients as doubles, followed on the next line by the
    // two-element history arrays, each at its own offset.
    track.F32(48, f.rf_Frequency).F32(52, f.rf_Bandwidth).F64(56, f.rf_C1).F64(64, f.rf_C2).F64(72, f.rf_C3);
    track.F64(80, f.rf_Y1[0]).F64(88, f.rf_Y1[1]).F64(96, f.rf_Y2[0]).F64(104, f.rf_Y2[1]);
    track.U32(112, t.tr_Reserved112[0]).U32(116, t.tr_Reserved112[1]).U32(120, t.tr_FormatId);
    track.U32(124, t.tr_Reserved124).F32(128, t.tr_Q).U32(132, t.tr_Reserved132);
    track.I32(136, t.tr_Distortion).I32(140, t.tr_LastDistortion);
    return track.bytes;
}

inline ByteVector SetupInfoImage(double tempo, DWORD kind, DWORD loopLength, DWORD swing, LONG listIndex,
                                 DWORD splitCount, DWORD modified) {
    // Offsets 0 to 7, 16 to 23, 40 to 43 and 52 to 55 are left zero.
    Image info(56);
    info.F64(8, tempo).U32(24, kind).U32(28, loopLength).U32(32, swing).I32(36, listIndex);
    info.U32(44, splitCount).U32(48, modified);
    return info.bytes;
}

// data3 goes to byte 11, the byte the codec test expects to be 0 when data3 is left
// value-initialised.
inline ByteVector EventImage(const PatternEvent& e) {
    Image event(12);
    event.U16(0, e.bar).U16(2, e.beat).U16(4, e.tick).U16(6, e.flags);
    event.U8(8, e.status).U8(9, e.data1).U8(10, e.data2).U8(11, e.data3);
    return event.bytes;
}

// Each split image must hold at least 716 bytes. SPLT takes bytes 0 to 651 and WAVI takes 648 to
// 715, so bytes 648 to 651 appear in both chunks. MBUF is written whenever events holds a value,
// even an empty vector, which gives a chunk of size 0. STNF always comes last.
inline ByteVector SetupList(const std::vector<ByteVector>& splitImages,
                            const std::vector<ByteVector>& trackImages,
                            const std::optional<std::vector<PatternEvent>>& events,
                            const ByteVector& setupInfo) {
    std::vector<ByteVector> chunks;
    for (const ByteVector& split : splitImages) {
        chunks.push_back(Chunk("SPLT", ByteVector(split.begin(), split.begin() + 652)));
        chunks.push_back(Chunk("WAVI", ByteVector(split.begin() + 648, split.begin() + 716)));
    }
    for (const ByteVector& track : trackImages)
        chunks.push_back(Chunk("TRCK", track));
    if (events) {
        ByteVector data;
        for (const PatternEvent& event : *events) {
            const ByteVector one = EventImage(event);
            data.insert(data.end(), one.begin(), one.end());
        }
        chunks.push_back(Chunk("MBUF", data));
    }
    chunks.push_back(Chunk("STNF", setupInfo));
    return List("STUP", chunks);
}

inline ByteVector ProjectForm(const ByteVector& setupList) {
    return Form("QUAV", {Chunk("PROJ", ByteVector(4, 0)), setupList});
}
