// The codec of a split's stored image (chunks SPLT and WAVI): every stored field at its byte offset,
// little-endian; pointer fields are written as 0 and never read back.
#include "DivoDavuza/Split.h"

#include <algorithm>
#include <array>

#include "DivoDavuza/LittleEndian.h"

namespace {

// Calls field(offset, member) for every stored member that is not a pointer, in image order.
template <class S, class F> void VisitSplitFields(S& s, F&& field) {
    // Array members (map, name, learnStates, learnSlots, wavePath) are passed whole, so each
    // covers its full byte width. For example, map spans 52..179 and wavePath spans 304..563.
    field(0, s.inUse);
    field(4, s.reserved4);
    field(8, s.inputChannel);
    field(12, s.outputChannel);
    field(16, s.transpose);
    field(20, s.velocityOffset);
    field(24, s.velocityLow);
    field(28, s.velocityHigh);
    field(32, s.keyLow);
    field(36, s.keyHigh);
    field(40, s.reserved40);
    field(44, s.reserved44);
    field(48, s.flags);
    field(52, s.map);
    field(180, s.reserved180);
    field(184, s.name);
    field(204, s.reserved204);
    // 208..219: the held list (pointers)
    field(220, s.reserved220[0]);
    field(224, s.reserved220[1]);
    field(228, s.counter);
    field(232, s.counterLimit);
    field(236, s.cycleLength);
    field(240, s.cycleCounter);
    field(244, s.cycleStart);
    field(248, s.learnStates);
    // The byte members at 253, 254 and 255 are packed with no padding; the 37 learn slots end at
    // 291, and playMode starts at 292.
    field(253, s.reserved253);
    field(254, s.learnIndex);
    field(255, s.learnSlots);
    field(292, s.playMode);
    field(296, s.unloadOnFailure);
    field(300, s.rootKey);
    field(304, s.wavePath);
    field(564, s.fileNameOffset);
    field(568, s.waveState);
    field(572, s.reserved572);
    field(576, s.reserved576);
    field(580, s.reserved580);
    field(584, s.reserved584);
    field(588, s.reserved588);
    field(592, s.reserved592);
    field(596, s.number);
    field(600, s.setupFlags);
    field(604, s.reserved604);
    field(608, s.reserved608);
    field(612, s.startOffset);
    field(616, s.startPending);
    field(620, s.reserved620);
    field(624, s.tune);
    // 632: the setup pointer
    field(636, s.reserved636);
    field(640, s.secondTune);
    // 648: the wave data pointer
    field(652, s.waveSize);
    // 656: the wave format pointer
    field(660, s.volume);
    field(664, s.waveRate);
    field(668, s.pan);
    field(672, s.reserved672);
    field(676, s.reserved676);
    field(680, s.reserved680);
    field(684, s.releaseTime);
    field(688, s.reserved688);
    field(692, s.effectiveVolume);
    field(696, s.waveFlags);
    field(700, s.voiceFlags);
    // lastVoice is 2 bytes at 704, followed by the 2-byte reserved word at 706.
    field(704, s.lastVoice);
    field(706, s.reserved706);
    field(708, s.loopStart);
    // mixerTrack fills 712..715 and so ends the 716-byte image; reserved716 is never visited.
    field(712, s.mixerTrack);
}

} // namespace

void EncodeSplit(const Split& split, std::span<BYTE, kSplitImageSize> image) {
    // The zero fill gives every skipped pointer slot (208, 632, 648, 656) a zero in the image.
    std::ranges::fill(image, BYTE{0});
    VisitSplitFields(split,
                     [&](std::size_t offset, const auto& value) { PutLittleEndian(image, offset, value); });
}

void DecodeSplit(Split& split, std::span<const BYTE, kSplitImageSize> image) {
    VisitSplitFields(split, [&](std::size_t offset, auto& value) { GetLittleEndian(image, offset, value); });
    // A stored image can fill the name and the path with no terminator, so the last byte of each
    // is forced to zero.
    split.name[kSplitNameSize - 1] = '\0';
    split.wavePath[MAX_PATH - 1] = '\0';
}

void DecodeSplitBytes(Split& split, std::size_t offset, std::span<const BYTE> bytes) {
    // Returning here also keeps kSplitImageSize - offset from wrapping below zero.
    if (offset >= kSplitImageSize)
        return;
    std::array<BYTE, kSplitImageSize> image;
    // Encoding first makes the bytes outside the copied range decode to their present values. A
    // WAVI chunk at offset 648 copies min(68, 716 - 648) = 68 bytes over 648..715, while SPLT
    // copies 652 bytes over 0..651.
    EncodeSplit(split, image);
    const std::size_t count = std::min(bytes.size(), kSplitImageSize - offset);
    std::copy_n(bytes.begin(), count, image.begin() + static_cast<std::ptrdiff_t>(offset));
    DecodeSplit(split, image);
}
