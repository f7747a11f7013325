// The layout table against what the editor's controls and grid need of it: every section once, every
// rectangle inside the window, the grid's rows, the labels' room, the thumbs, rows and digits that fit.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/DrumKits.h"
#include "content/ResourceImages.h"
#include "content/SkinLayout.h"

using namespace content;

namespace {

const Box& Rect(const char* section) {
    const SkinElement* element = FindSkinElement(section);
    EXPECT_NE(element, nullptr) << section;
    static const Box none{};
    return element != nullptr ? element->bbox : none;
}

bool Inside(const Box& inner, const Box& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// What a control covers on the window: its rectangle, and a spin field's up/down area beside it.
std::vector<Box> Covered(const SkinElement& e) {
    if (e.kind == SkinKind::SpinField)
        return {e.bbox, e.second};
    return {e.bbox};
}

TEST(SkinLayoutTest, HasEverySectionOnceWithItsSecondKey) {
    struct Expected {
        const char* section;
        const char* secondKey;
    };
    const Expected expected[] = {
        {"barOne", nullptr},          {"barTwo", nullptr},           {"barFour", nullptr},
        {"linkSwitch", nullptr},      {"stopBtn", nullptr},          {"playSwitch", nullptr},
        {"recSwitch", nullptr},       {"onSwitch", nullptr},         {"optionSwitch", nullptr},
        {"randVolBtn", nullptr},      {"randRythBtn", nullptr},      {"zoomInBtn", nullptr},
        {"zoomOutBtn", nullptr},      {"shuffleSlider", "thumb"},    {"veloSlider", "thumb"},
        {"volumeSlider", "thumb"},    {"distortionKnob", nullptr},   {"cutoffKnob", nullptr},
        {"resoKnob", nullptr},        {"panKnob", nullptr},          {"pitchBtn", "darea"},
        {"distortionField", nullptr}, {"cutOffField", nullptr},      {"resoField", nullptr},
        {"panField", nullptr},        {"volumeField", nullptr},      {"veloField", nullptr},
        {"shuffleField", nullptr},    {"quantList", "openR"},        {"drumSets", "openR"},
        {"trackNameWnd", nullptr},    {"measureNumberWnd", nullptr}, {"editWnd", nullptr},
        {"titleWnd", nullptr},        {"sliderWnd", "thumb"},
    };
    ASSERT_EQ(SkinElements().size(), std::size(expected));
    std::set<std::string> seen;
    for (const SkinElement& e : SkinElements())
        EXPECT_TRUE(seen.insert(e.section).second) << e.section << " twice";
    for (const Expected& x : expected) {
        const SkinElement* e = FindSkinElement(x.section);
        ASSERT_NE(e, nullptr) << x.section;
        EXPECT_STREQ(e->secondKey == nullptr ? "" : e->secondKey, x.secondKey == nullptr ? "" : x.secondKey)
            << x.section;
    }
}

TEST(SkinLayoutTest, EveryRectangleLiesInsideTheWindowAndStartsWithANonZeroNumber) {
    const Box window{0, 0, kSkinWidth, kSkinHeight};
    for (const SkinElement& e : SkinElements()) {
        std::vector<Box> boxes{e.bbox};
        if (e.secondKey != nullptr)
            boxes.push_back(e.second);
        for (const Box& box : boxes) {
            EXPECT_TRUE(Inside(box, window)) << e.section;
            EXPECT_GT(box.Width(), 0) << e.section;
            EXPECT_GT(box.Height(), 0) << e.section;
            // The layout reader leaves a value that starts with the digit 0 undefined.
            EXPECT_GT(box.left, 0) << e.section;
        }
    }
}

TEST(SkinLayoutTest, GridRowsNamesLabelsAndScrollBarLineUp) {
    const Box& grid = Rect("editWnd");
    const Box& names = Rect("trackNameWnd");
    const Box& strip = Rect("measureNumberWnd");
    const Box& bar = Rect("sliderWnd");
    // Rows no less than a marker's height plus one keep the rows' hit strips apart.
    EXPECT_EQ(grid.Height() % kTrackRows, 0);
    EXPECT_GE(grid.Height() / kTrackRows, kNoteHeight + 1);
    EXPECT_GE(grid.Width(), 600);
    // The names are the grid's rows: same top, same height, beside it.
    EXPECT_EQ(names.top, grid.top);
    EXPECT_EQ(names.Height(), grid.Height());
    EXPECT_LE(names.right, grid.left);
    // The bar labels stand directly over the grid, as wide as it and high enough for a bar label.
    EXPECT_EQ(strip.bottom, grid.top);
    EXPECT_EQ(strip.left, grid.left);
    EXPECT_EQ(strip.right, grid.right);
    EXPECT_GE(strip.Height(), kBarLabelHeight);
    // The scroll bar runs under the grid along its whole width.
    EXPECT_GE(bar.top, grid.bottom);
    EXPECT_EQ(bar.left, grid.left);
    EXPECT_EQ(bar.right, grid.right);
}

TEST(SkinLayoutTest, ControlsOverlapNeitherEachOtherNorTheGridTitleOrLabels) {
    std::vector<std::pair<std::string, Box>> covered;
    for (const SkinElement& e : SkinElements())
        for (const Box& box : Covered(e))
            covered.emplace_back(e.section, box);
    for (std::size_t i = 0; i < covered.size(); ++i)
        for (std::size_t j = i + 1; j < covered.size(); ++j)
            EXPECT_FALSE(Overlap(covered[i].second, covered[j].second))
                << covered[i].first << " and " << covered[j].first;
}

TEST(SkinLayoutTest, ThumbPicturesFitTheirTracksAndLieInsideThem) {
    for (const char* section : {"shuffleSlider", "veloSlider", "volumeSlider", "sliderWnd"}) {
        const SkinElement& e = *FindSkinElement(section);
        EXPECT_TRUE(Inside(e.second, e.bbox)) << section << ": its on image shows nothing else there";
        if (e.kind == SkinKind::VerticalSlider) {
            EXPECT_EQ(e.second.Width(), e.bbox.Width()) << section;
            EXPECT_LT(e.second.Height(), e.bbox.Height() / 2) << section;
        } else {
            // The scroll bar draws its thumb at the bar's top, tiling the middle between 5-pixel caps.
            EXPECT_EQ(e.second.Height(), e.bbox.Height()) << section;
            EXPECT_LT(e.second.Width(), e.bbox.Width() / 2) << section;
            if (e.kind == SkinKind::ScrollBar) {
                EXPECT_GT(e.second.Width(), 10) << section;
            }
        }
    }
}

TEST(SkinLayoutTest, DropListRowsAreTheBoxAndTheOpenListsHaveRoom) {
    struct Case {
        const char* section;
        int items;
        bool opensDown;
    };
    const Case cases[] = {{"quantList", 4, false}, {"drumSets", int(DrumKits().size()), true}};
    for (const Case& c : cases) {
        const SkinElement& e = *FindSkinElement(c.section);
        EXPECT_EQ(e.second.Width(), e.bbox.Width()) << c.section << ": rows are as wide as the box";
        EXPECT_EQ(e.second.Height(), e.bbox.Height()) << c.section << ": the closed box is one row picture";
        const int span = c.items * e.second.Height();
        if (c.opensDown)
            EXPECT_LE(e.bbox.bottom + span, kSkinHeight) << c.section;
        else
            EXPECT_GE(e.bbox.top - span, 0) << c.section;
    }
}

TEST(SkinLayoutTest, ValueFieldsHoldEveryNumberTheyShow) {
    struct Case {
        const char* section;
        int displayMin, displayMax;
    };
    const Case cases[] = {{"distortionField", 0, 999}, {"cutOffField", 0, 999}, {"resoField", 0, 999},
                          {"panField", -100, 100},     {"volumeField", 0, 999}, {"veloField", 1, 127},
                          {"shuffleField", 0, 100},    {"pitchBtn", -24, 24}};
    for (const Case& c : cases) {
        const Box& box = Rect(c.section);
        // The digits' size follows the field's height; they are drawn from one pixel inside its corner.
        const int digitWidth = int(box.Height() * 0.4), digitHeight = int(box.Height() * 0.8);
        const int step = digitWidth + 1;
        const std::size_t characters =
            std::max(std::to_string(c.displayMin).size(), std::to_string(c.displayMax).size());
        EXPECT_LE(1 + int(characters) * step, box.Width()) << c.section;
        EXPECT_LE(1 + digitHeight, box.Height()) << c.section;
    }
}

TEST(SkinLayoutTest, KnobsHoldTheirPointerAndTheSpinAreaStandsBesideItsField) {
    for (const char* section : {"distortionKnob", "cutoffKnob", "resoKnob", "panKnob"}) {
        const Box& knob = Rect(section);
        EXPECT_GE(knob.Width(), 2 * 6 + 4) << section;
        EXPECT_GE(knob.Height(), 2 * 6 + 4) << section;
    }
    const SkinElement& pitch = *FindSkinElement("pitchBtn");
    EXPECT_FALSE(Overlap(pitch.bbox, pitch.second));
    EXPECT_GE(pitch.second.Height(), 2 * 12) << "two halves a finger can hit";
}

} // namespace
