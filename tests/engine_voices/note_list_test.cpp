// Note lists: linking, unlinking, search by key and channel, and the held-key extremes the layers use.
#include <gtest/gtest.h>

#include <vector>

#include "DivoDavuza/NoteList.h"

namespace {

// Walks the list from First through Next and collects each key in link order, so a test can check
// the whole order in one comparison.
std::vector<int> Keys(const NoteList& list) {
    std::vector<int> keys;
    for (const NoteNode* node = list.First(); node != nullptr; node = list.Next(node))
        keys.push_back(node->key);
    return keys;
}

struct NoteListTest : ::testing::Test {
    NoteList list;
    NoteNode nodes[4];
    void SetUp() override {
        // Key 36 appears twice, on channel 1 and then on channel 0, so a search that checks only
        // the key would stop at nodes[1].
        const BYTE keys[4] = {40, 36, 52, 36};
        const BYTE channels[4] = {0, 1, 0, 0};
        for (int i = 0; i < 4; ++i) {
            nodes[i].key = keys[i];
            nodes[i].channel = channels[i];
            AddTailNote(list, &nodes[i]);
        }
    }
};

TEST_F(NoteListTest, AddsAtTheEndAndRemovesFromAnywhere) {
    EXPECT_EQ(Keys(list), (std::vector<int>{40, 36, 52, 36}));
    // RemoveNote takes only the node and no list, so it can unlink a node from the middle, the
    // tail or the head.
    RemoveNote(&nodes[2]);
    EXPECT_EQ(Keys(list), (std::vector<int>{40, 36, 36}));
    RemoveNote(&nodes[3]); // the last node
    RemoveNote(&nodes[0]); // the first node
    EXPECT_EQ(Keys(list), (std::vector<int>{36}));
    // RemoveHeadNote returns the node it unlinked; on the now empty list the next call returns
    // nullptr.
    EXPECT_EQ(RemoveHeadNote(list), &nodes[1]);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(RemoveHeadNote(list), nullptr);
    // A node that was unlinked can be linked again, here into a list that had been emptied.
    AddTailNote(list, &nodes[2]);
    EXPECT_EQ(Keys(list), (std::vector<int>{52}));
}

TEST_F(NoteListTest, FindsTheFirstNodeOfKeyAndChannel) {
    // nodes[1] has key 36 but channel 1, so the first match for channel 0 is the later nodes[3].
    EXPECT_EQ(FindNote(36, 0, list), &nodes[3]);
    EXPECT_EQ(FindNote(36, 1, list), &nodes[1]);
    EXPECT_EQ(FindNote(41, 0, list), nullptr);
}

TEST_F(NoteListTest, HeldKeyExtremes) {
    EXPECT_EQ(MaxHeldKey(list), 52);
    EXPECT_EQ(MinHeldKey(list), 36);
    // Once InitNoteList has emptied the list, the maximum falls back to 0 and the minimum to 127.
    InitNoteList(list);
    EXPECT_EQ(MaxHeldKey(list), 0);
    EXPECT_EQ(MinHeldKey(list), 127);
}

// Key 200 raises the maximum, but the minimum stays at its starting value 127 because 200 is not
// below it.
TEST(NoteListKeys, KeysAboveTheMidiRangeCompareAsBytes) {
    NoteList list;
    NoteNode high;
    high.key = 200;
    AddTailNote(list, &high);
    EXPECT_EQ(MaxHeldKey(list), 200);
    EXPECT_EQ(MinHeldKey(list), 127);
}

} // namespace
