// The codec of the setup info's stored image (chunk STNF): every field at its byte offset, little-endian.
#include "DivoDavuza/SetupInfo.h"

#include <algorithm>
#include <array>

#include "DivoDavuza/LittleEndian.h"

namespace {

// One offset table serves both directions: S is a const SetupInfo when encoding and a plain one
// when decoding. tempo is an 8-byte double, so the next member starts at 16, and the member at 52
// ends at byte 56, the image size.
template <class S, class F> void VisitSetupInfoFields(S& s, F&& field) {
    field(0, s.reserved0);
    field(4, s.reserved4);
    field(8, s.tempo);
    field(16, s.reserved16);
    field(20, s.reserved20);
    field(24, s.kind);
    field(28, s.loopLength);
    field(32, s.swing);
    field(36, s.setupListIndex);
    field(40, s.reserved40);
    field(44, s.splitCount);
    field(48, s.modified);
    field(52, s.reserved52);
}

} // namespace

void EncodeSetupInfo(const SetupInfo& info, std::span<BYTE, kSetupInfoImageSize> image) {
    VisitSetupInfoFields(
        info, [&](std::size_t offset, const auto& value) { PutLittleEndian(image, offset, value); });
}

void DecodeSetupInfo(SetupInfo& info, std::span<const BYTE, kSetupInfoImageSize> image) {
    VisitSetupInfoFields(info,
                         [&](std::size_t offset, auto& value) { GetLittleEndian(image, offset, value); });
}

void DecodeSetupInfoBytes(SetupInfo& info, std::span<const BYTE> bytes) {
    std::array<BYTE, kSetupInfoImageSize> image;
    // Encoding the current record first makes the bytes past bytes.size() decode to their present
    // values. For example, a 40-byte chunk changes only the members at 0..36, and input beyond 56
    // bytes is never copied.
    EncodeSetupInfo(info, image);
    std::copy_n(bytes.begin(), std::min(bytes.size(), kSetupInfoImageSize), image.begin());
    DecodeSetupInfo(info, image);
}
