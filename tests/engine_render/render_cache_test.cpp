// The render cache: which requests mix a new block and which block and channel each answer is copied from,
// for the orders in which hosts ask for the two channels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CaseNames.h"
#include "render_rig.h"

namespace {

inline constexpr int kBlock = 256;

// Splits play long waves whose left and right differ and change every frame, so that every block and
// channel is told apart.
void SetUpDistinctSound(RenderRig& rig) {
    std::vector<SHORT> wave(size_t(kHostRate) * 2 * 2);
    for (size_t frame = 0; frame < wave.size() / 2; ++frame) {
        wave[frame * 2] = SHORT(1 + frame % 20000);
        wave[frame * 2 + 1] = SHORT(-1 - int(frame % 15000));
    }
    rig.SetWave(0, wave);
    rig.SetPattern({NoteOnAt(0, 0)});
    rig.Start();
}

struct Ask {
    int channel;
    int block;  // position in blocks of kBlock frames
    int source; // the answer is this rendered block (in rendering order) ...
    bool fresh; // ... rendered by this very request
};

struct CacheCase {
    const char* name;
    std::vector<Ask> asks;
};

void PrintTo(const CacheCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderCacheTest : public ::testing::TestWithParam<CacheCase> {};

TEST_P(RenderCacheTest, ServesEachAnswerFromTheRightBlock) {
    const CacheCase& c = GetParam();
    RenderRig rig;
    SetUpDistinctSound(rig);
    std::vector<RenderRig::Reply> replies;
    std::vector<int> renderedAt; // block position of each rendered block, in order
    for (const Ask& ask : c.asks) {
        replies.push_back(rig.Request(ask.channel, ask.block * kBlock, kBlock));
        if (replies.back().rendered)
            renderedAt.push_back(ask.block);
    }

    // The same blocks rendered straight, in the same order, by an engine in the same state.
    RenderRig reference;
    SetUpDistinctSound(reference);
    std::vector<std::vector<SHORT>> blocks;
    for (int block : renderedAt) {
        std::vector<BYTE> bytes(kBlock * 4);
        reference.record.nPosition = block * kBlock;
        reference.record.nSamples = kBlock;
        DivoDavuza::LockScope lock(*reference.engine);
        reference.engine->RenderStereoBlock(bytes.data(), DWORD(bytes.size()), &reference.record);
        blocks.emplace_back(kBlock * 2);
        std::memcpy(blocks.back().data(), bytes.data(), bytes.size());
    }

    int rendered = 0;
    for (size_t i = 0; i < c.asks.size(); ++i) {
        const Ask& ask = c.asks[i];
        SCOPED_TRACE("request " + std::to_string(i));
        EXPECT_EQ(replies[i].rendered, ask.fresh);
        rendered += replies[i].rendered;
        ASSERT_LT(size_t(ask.source), blocks.size());
        const std::vector<SHORT>& block = blocks[ask.source];
        const int offset = ask.channel == 0 ? 0 : 1;
        bool same = true;
        for (int s = 0; s < kBlock; ++s)
            same = same && replies[i].samples[s] == block[size_t(s) * 2 + offset];
        EXPECT_TRUE(same) << "not channel " << offset << " of block " << ask.source;
    }
}

const std::vector<CacheCase> kCacheCases = {
    CacheCase{"LeftThenRightRendersOneBlockPerPosition",
              {{0, 0, 0, true},
               {1, 0, 0, false},
               {0, 1, 1, true},
               {1, 1, 1, false},
               {0, 2, 2, true},
               {1, 2, 2, false}}},
    CacheCase{"RightThenLeftRendersOneBlockPerPosition",
              {{1, 0, 0, true}, {0, 0, 0, false}, {1, 1, 1, true}, {0, 1, 1, false}}},
    CacheCase{"NextPositionFirstServesTheOlderBlockFromTheSecondBuffer",
              {{0, 0, 0, true}, {0, 1, 1, true}, {1, 0, 0, false}, {1, 1, 1, false}}},
    CacheCase{"SameChannelAtNewPositionsRendersEachTime",
              {{0, 0, 0, true}, {0, 1, 1, true}, {0, 2, 2, true}, {0, 3, 3, true}, {0, 4, 4, true}}},
    // After the fourth request of one channel the other channel is served from the block in hand,
    // whatever position it was rendered for.
    CacheCase{"FallbackServesTheOtherChannelFromTheBlockInHand",
              {{0, 0, 0, true}, {0, 1, 1, true}, {0, 2, 2, true}, {0, 3, 3, true}, {1, 4, 3, false}}},
    CacheCase{"RightAskedTwiceIsServedFromTheCache",
              {{1, 0, 0, true}, {1, 0, 0, false}, {1, 1, 1, true}, {1, 1, 1, false}}},
    // nChannel 5 is the right channel, but only exactly 1 resets the repeat count: the fourth request
    // of it falls back and renders again.
    CacheCase{"ChannelFiveIsServedAsRight",
              {{0, 0, 0, true}, {5, 0, 0, false}, {0, 1, 1, true}, {5, 1, 1, false}}},
    CacheCase{"ChannelFiveAskedTwiceFallsBackOnTheFourth",
              {{5, 0, 0, true}, {5, 0, 0, false}, {5, 1, 1, true}, {5, 1, 2, true}}}};

INSTANTIATE_TEST_SUITE_P(Table, RenderCacheTest, ::testing::ValuesIn(kCacheCases), casenames::RowName());

} // namespace
