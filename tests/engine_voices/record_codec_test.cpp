// Split and setup-info codecs: every stored byte round-trips, pointer slots are written as 0, partial chunks
// overlay only their bytes, and hostile text fields come back terminated.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>

#include "DivoDavuza/SetupInfo.h"
#include "DivoDavuza/Split.h"

namespace {

using SplitImage = std::array<BYTE, kSplitImageSize>;

// Byte ranges of the split image that hold pointers in memory.
bool IsPointerSlot(std::size_t offset) {
    // Twelve bytes from 208 and four bytes each at 632, 648 and 656.
    return (offset >= 208 && offset < 220) || (offset >= 632 && offset < 636) ||
           (offset >= 648 && offset < 652) || (offset >= 656 && offset < 660);
}

// Byte i is seed + 7i modulo 256, so neighbouring bytes always differ: with seed 0x35, bytes 0 and
// 1 are 0x35 and 0x3C.
SplitImage PatternImage(BYTE seed) {
    SplitImage image;
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<BYTE>(seed + i * 7);
    return image;
}

TEST(SplitCodec, EveryByteButPointersAndTerminatorsRoundTrips) {
    const SplitImage input = PatternImage(0x35);
    Split split;
    DecodeSplit(split, input);
    SplitImage output;
    EncodeSplit(split, output);
    for (std::size_t i = 0; i < kSplitImageSize; ++i) {
        SCOPED_TRACE(i);
        // Byte 203 closes the 20-byte name at 184, and byte 563 closes the wave path at 304;
        // decoding forces a terminator there.
        if (IsPointerSlot(i))
            EXPECT_EQ(output[i], 0);
        else if (i == 184 + 19 || i == 304 + 259) // last byte of the name and of the wave path
            EXPECT_EQ(output[i], 0);
        else
            EXPECT_EQ(output[i], input[i]);
    }
}

// Each multi-byte value is stored low byte first: -2 becomes FE FF FF FF at 16, map[127] sits at
// 52 + 127 = 179, and the top two bytes of the double 1.5 are F8 3F at 630 and 631.
TEST(SplitCodec, FieldsSitAtTheirOffsetsLittleEndian) {
    Split split;
    split.outputChannel = 0x0A0B0C0D;
    split.transpose = -2;
    split.map[0] = 0x11;
    split.map[127] = 0x22;
    split.learnIndex = 0x33;
    split.tune = 1.5; // 0x3FF8000000000000
    split.lastVoice = -3;
    split.mixerTrack = 0x01020304;
    CopyBoundedText(split.name, "Kick");
    SplitImage image;
    EncodeSplit(split, image);
    EXPECT_EQ((std::array<BYTE, 4>{image[12], image[13], image[14], image[15]}),
              (std::array<BYTE, 4>{0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ((std::array<BYTE, 4>{image[16], image[17], image[18], image[19]}),
              (std::array<BYTE, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(image[52], 0x11);
    EXPECT_EQ(image[179], 0x22);
    EXPECT_EQ(image[254], 0x33);
    EXPECT_EQ(image[630], 0xF8);
    EXPECT_EQ(image[631], 0x3F);
    EXPECT_EQ(image[704], 0xFD);
    EXPECT_EQ(image[705], 0xFF);
    EXPECT_EQ(image[712], 0x04);
    EXPECT_EQ(image[715], 0x01);
    EXPECT_EQ(std::memcmp(&image[184], "Kick\0", 5), 0);
}

TEST(SplitCodec, PointersAreWrittenAsZeroAndKeptOnReading) {
    Split split;
    BYTE samples[4] = {};
    WAVEFORMATEX format{};
    split.waveData = samples;
    split.waveFormat = &format;
    // The split's own address serves only as a distinct non-null value to check for after
    // decoding.
    split.setup = reinterpret_cast<SetupState*>(&split);
    SplitImage image;
    EncodeSplit(split, image);
    for (std::size_t i = 0; i < kSplitImageSize; ++i) {
        if (IsPointerSlot(i)) {
            EXPECT_EQ(image[i], 0) << i;
        }
    }
    SplitImage hostile = PatternImage(0x99);
    DecodeSplit(split, hostile);
    EXPECT_EQ(split.waveData, samples);
    EXPECT_EQ(split.waveFormat, &format);
    EXPECT_EQ(split.setup, reinterpret_cast<SetupState*>(&split));
}

TEST(SplitCodec, UnterminatedTextsComeBackTerminated) {
    SplitImage image;
    // No byte is zero, so neither text field carries a terminator of its own in the image.
    image.fill('A');
    Split split;
    DecodeSplit(split, image);
    EXPECT_EQ(std::strlen(split.name), kSplitNameSize - 1);
    EXPECT_EQ(std::strlen(split.wavePath), MAX_PATH - 1);
}

TEST(SplitCodec, ChunkBytesOverlayOnlyTheirRange) {
    Split split;
    split.volume = 1234;
    split.inUse = 7;
    // A short SPLT chunk of 8 bytes: in use and reserved 4; everything else stays.
    const std::array<BYTE, 8> head = {1, 0, 0, 0, 9, 0, 0, 0};
    // The bytes land at the given offset: the first four go to inUse and the next four to
    // reserved4.
    DecodeSplitBytes(split, 0, head);
    EXPECT_EQ(split.inUse, 1u);
    EXPECT_EQ(split.reserved4, 9u);
    EXPECT_EQ(split.volume, 1234);
    // A WAVI chunk longer than the image: its bytes from 648 on, the surplus ignored.
    std::array<BYTE, 100> wavi{};
    wavi[660 - kWaveInfoOffset] = 0x00;
    // Volume sits at 660 little-endian, so 0x00 then 0x40 gives 0x4000, which is 16384.
    wavi[661 - kWaveInfoOffset] = 0x40; // volume 16384
    wavi[712 - kWaveInfoOffset] = 5;    // mixer track
    DecodeSplitBytes(split, kWaveInfoOffset, wavi);
    EXPECT_EQ(split.volume, 16384);
    EXPECT_EQ(split.mixerTrack, 5);
    EXPECT_EQ(split.inUse, 1u);
    // An offset at the end of the image leaves no room, so the split stays as it was.
    DecodeSplitBytes(split, kSplitImageSize, wavi); // beyond the image: nothing
    EXPECT_EQ(split.volume, 16384);
}

TEST(SplitCodec, CopiedSplitStartsWithAnEmptyHeldList) {
    Split split;
    NoteNode node;
    AddTailNote(split.heldList, &node);
    // Both copy construction and copy assignment leave the copy's held list empty while the source
    // keeps its node.
    Split copy = split;
    EXPECT_TRUE(copy.heldList.IsEmpty());
    EXPECT_EQ(split.heldList.First(), &node);
    copy = split;
    EXPECT_TRUE(copy.heldList.IsEmpty());
}

TEST(BoundedText, LongTextIsCutAndTheFieldZeroed) {
    char field[8];
    std::memset(field, 'x', sizeof field);
    // An 8-byte field keeps seven characters and the terminator.
    CopyBoundedText(field, "abcdefghij");
    EXPECT_STREQ(field, "abcdefg");
    CopyBoundedText(field, "ab");
    // Shorter text zero-fills the rest of the field, not just one byte after it.
    EXPECT_EQ(std::memcmp(field, "ab\0\0\0\0\0\0", 8), 0);
    CopyBoundedText(field, nullptr);
    EXPECT_EQ(field[0], '\0');
}

TEST(SetupInfoCodec, EveryByteRoundTrips) {
    std::array<BYTE, kSetupInfoImageSize> input;
    // The bytes count up from 0x80 and wrap after 0xFF back to 0x00.
    std::iota(input.begin(), input.end(), BYTE{0x80});
    SetupInfo info;
    DecodeSetupInfo(info, input);
    std::array<BYTE, kSetupInfoImageSize> output;
    EncodeSetupInfo(info, output);
    EXPECT_EQ(output, input);
}

TEST(SetupInfoCodec, ShortChunkOverlaysItsBytesOnly) {
    SetupInfo info;
    info.loopLength = 3072;
    info.swing = 50;
    std::array<BYTE, 16> head{};
    // Tempo is a double at offsets 8 to 15; its top bytes 0x5E and 0x40 make 0x405E000000000000,
    // which is 120.0.
    head[8 + 6] = 0x5E;
    head[8 + 7] = 0x40; // tempo 120.0
    DecodeSetupInfoBytes(info, head);
    EXPECT_EQ(info.tempo, 120.0);
    // The 16-byte chunk ends before the loop length and the swing, so both keep their earlier
    // values.
    EXPECT_EQ(info.loopLength, 3072u);
    EXPECT_EQ(info.swing, 50u);
}

} // namespace
