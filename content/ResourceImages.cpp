// Drawing the drum machine's small resource pictures and cursors, and its menu and dialog texts.
#include "content/ResourceImages.h"

#include "content/CursorPictures.h"
#include "content/ResourceSource.h"
#include "content/SkinBmp.h"
#include "content/SkinFont.h"
#include "content/SkinPalette.h"

namespace content {
namespace {

using namespace palette;

// A marker, note or selected note, on the lane colour of the grid row it is copied into.
SkinImage GridPicture(unsigned id) {
    SkinImage image(kNoteWidth, kNoteHeight, kLane);
    const double cx = kNoteWidth / 2.0, cy = kNoteHeight / 2.0;
    if (id == kMarkerBitmap) {
        image.FillDisc(cx, cy, 2.0, kMarker);
        return image;
    }
    const bool selected = id == kSelectedNoteBitmap;
    const Rgb face = selected ? kNoteSelected : kNote;
    image.FillDisc(cx, 6.0, 4.5, kEdgeDark);
    image.FillDisc(cx, kNoteHeight - 6.0, 4.5, kEdgeDark);
    image.Fill({int(cx) - 5, 6, int(cx) + 5, kNoteHeight - 6}, kEdgeDark);
    image.FillDisc(cx, 6.0, 3.5, face);
    image.FillDisc(cx, kNoteHeight - 6.0, 3.5, face);
    image.Fill({int(cx) - 4, 6, int(cx) + 4, kNoteHeight - 6}, face);
    image.Fill({int(cx) - 2, 5, int(cx) + 1, kNoteHeight - 8}, selected ? kWhite : kNoteLight);
    if (selected) {
        image.Ring(cx, 6.0, 5.5, 4.5, kWhite);
        image.Ring(cx, kNoteHeight - 6.0, 5.5, 4.5, kWhite);
        image.Fill({int(cx) - 6, 6, int(cx) - 5, kNoteHeight - 6}, kWhite);
        image.Fill({int(cx) + 5, 6, int(cx) + 6, kNoteHeight - 6}, kWhite);
    }
    return image;
}

// A framed digit of the bar count, on the colour of the strip over the grid.
SkinImage BarLabel(char digit) {
    SkinImage image(kBarLabelWidth, kBarLabelHeight, kLabelStrip);
    const Box face{0, 0, kBarLabelWidth, kBarLabelHeight};
    image.Fill(face, kBarLabelFace);
    image.Frame(face, kBarLabelFrame);
    DrawTextCentred(image, face, std::string(1, digit), kBarLabelDigit, 2);
    return image;
}

SkinImage BeatLabel(const char* text) {
    SkinImage image(kBeatLabelWidth, kBeatLabelHeight, kLabelStrip);
    DrawTextCentred(image, {0, 0, kBeatLabelWidth, kBeatLabelHeight}, text, kBeatLabel);
    return image;
}

const std::vector<Rgb>& SeparatorPalette() {
    static const std::vector<Rgb> colours{kMenuBack, {12, 18, 27}, {74, 98, 132}};
    return colours;
}

// A groove across the menu: a dark line over a light one, ends faded into the background.
SkinImage Separator() {
    SkinImage image(kSeparatorWidth, kSeparatorHeight, kMenuBack);
    image.Fill({2, 5, kSeparatorWidth - 2, 6}, SeparatorPalette()[1]);
    image.Fill({2, 6, kSeparatorWidth - 2, 7}, SeparatorPalette()[2]);
    return image;
}

constexpr char kOptionsMenuText[] = "POPUP \"Options\"\n"
                                    "    ITEM 32855 \"&Load DrumKit\"\n"
                                    "    ITEM 32856 \"&Save DrumKit\"\n"
                                    "    SEPARATOR\n"
                                    "    ITEM 1283 \"&Import Rhythm...\"\n"
                                    "    ITEM 1284 \"&Export Rhythm...\"\n"
                                    "    ITEM 32857 \"&Clear Rhythm\"\n"
                                    "    SEPARATOR\n"
                                    "    ITEM 32859 \"&Metronom\"\n"
                                    "    SEPARATOR\n"
                                    "    ITEM 57664 \"&About Tamboro ...\"\n"
                                    "END\n";

constexpr char kAboutDialogText[] = "CAPTION About Tamboro\n"
                                    "CONTROL -1 Tamboro drum machine\n"
                                    "CONTROL -1 Version 1.0\n"
                                    "CONTROL 1 OK\n";

std::vector<std::uint8_t> TextBytes(const char* text) {
    return std::vector<std::uint8_t>(text, text + std::char_traits<char>::length(text));
}

} // namespace

std::vector<ResourceImage> ResourceBitmaps() {
    std::vector<ResourceImage> bitmaps;
    for (unsigned id : {kSelectedNoteBitmap, kNoteBitmap, kMarkerBitmap})
        bitmaps.push_back({id, GridPicture(id)});
    bitmaps.push_back({kBarOneBitmap, BarLabel('1')});
    bitmaps.push_back({kBarTwoBitmap, BarLabel('2')});
    bitmaps.push_back({kBarThreeBitmap, BarLabel('3')});
    bitmaps.push_back({kBarFourBitmap, BarLabel('4')});
    bitmaps.push_back({kTwoFourBitmap, BeatLabel("2/4")});
    bitmaps.push_back({kThreeFourBitmap, BeatLabel("3/4")});
    bitmaps.push_back({kFourFourBitmap, BeatLabel("4/4")});
    bitmaps.push_back({kSeparatorBitmap, Separator()});
    return bitmaps;
}

std::vector<BuiltResource> BuildResources() {
    std::vector<BuiltResource> resources;
    for (const ResourceImage& bitmap : ResourceBitmaps()) {
        if (bitmap.id == kSeparatorBitmap)
            resources.push_back(
                {kResourceBitmap, bitmap.id, EncodePackedDib4(bitmap.picture, SeparatorPalette()).value()});
        else
            resources.push_back({kResourceBitmap, bitmap.id, EncodePackedDib24(bitmap.picture)});
    }
    const CursorPicture cursors[] = {CrosshairCursor(), PointingHandCursor(), GrabbingHandCursor(),
                                     PencilCursor()};
    const unsigned cursorIds[] = {kEditPointCursor, kPointingHandCursor, kGrabbingHandCursor, kPaintCursor};
    for (std::size_t i = 0; i < std::size(cursors); ++i)
        resources.push_back({kResourceCursor, cursorIds[i], CursorBytes(cursors[i])});
    resources.push_back({kResourceMenu, kOptionsMenu, TextBytes(kOptionsMenuText)});
    resources.push_back({kResourceDialog, kAboutDialog, TextBytes(kAboutDialogText)});
    return resources;
}

std::string SkinResourceSource() {
    return ResourceTableSource(
        BuildResources(),
        "Generated by make-content: the drum machine's bitmaps, cursors, options menu and "
        "About dialog.\nDo not edit; change content/ResourceImages.cpp.",
        "content/SkinResources.h", "kSkinResources");
}

} // namespace content
