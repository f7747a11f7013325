// Expected stored bytes built from the documented layouts, field by field at its offset, independent of the
// engine's codecs: RIFF chunks and lists, the split record (SPLT, WAVI), the mixer track (TRCK), the setup
// info (STNF) and pattern events (MBUF).
#pragma once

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
    explicit Image(std::size_t size) : bytes(size, 0) {}
    Image& U8(std::size_t offset, BYTE value);
    Image& U16(std::size_t offset, WORD value);
    Image& U32(std::size_t offset, DWORD value);
    Image& I32(std::size_t offset, LONG value) { return U32(offset, DWORD(value)); }
    Image& F32(std::size_t offset, float value);
    Image& F64(std::size_t offset, double value);
    Image& Text(std::size_t offset, const std::string& text);
    // A text field of size bytes: the text, then zeros.
    Image& Field(std::size_t offset, std::size_t size, const std::string& text);
    ByteVector bytes;
};

// Chunks: id, size, data, a pad byte after odd data. Lists and forms: id, size, type, children.
ByteVector Chunk(const char* id, const ByteVector& data);
ByteVector List(const char* type, const std::vector<ByteVector>& children);
ByteVector Form(const char* type, const std::vector<ByteVector>& children);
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
