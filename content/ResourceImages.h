// The drum machine's own resources, drawn and written by make-content: the grid's note and marker pictures,
// the bar and beat labels, the menu separator, the editor's cursors, the options menu and the About dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/ResourceSource.h"
#include "content/SkinImage.h"

namespace content {

inline constexpr unsigned kSeparatorBitmap = 340;
inline constexpr unsigned kSelectedNoteBitmap = 678;
inline constexpr unsigned kNoteBitmap = 679;
inline constexpr unsigned kMarkerBitmap = 680;
inline constexpr unsigned kBarOneBitmap = 696;
inline constexpr unsigned kBarTwoBitmap = 697;
inline constexpr unsigned kBarThreeBitmap = 698;
inline constexpr unsigned kBarFourBitmap = 693;
inline constexpr unsigned kTwoFourBitmap = 699;
inline constexpr unsigned kThreeFourBitmap = 694;
inline constexpr unsigned kFourFourBitmap = 695;

inline constexpr unsigned kEditPointCursor = 675;
inline constexpr unsigned kPointingHandCursor = 676;
inline constexpr unsigned kGrabbingHandCursor = 677;
inline constexpr unsigned kPaintCursor = 682;

inline constexpr unsigned kOptionsMenu = 684;
inline constexpr unsigned kAboutDialog = 112;

inline constexpr int kNoteWidth = 14, kNoteHeight = 22;
inline constexpr int kBarLabelWidth = 31, kBarLabelHeight = 20;
inline constexpr int kBeatLabelWidth = 24, kBeatLabelHeight = 9;
inline constexpr int kSeparatorWidth = 53, kSeparatorHeight = 12;

struct ResourceImage {
    unsigned id;
    SkinImage picture;
};

// Every bitmap resource with its picture, in the order of their ids' use: notes, bar labels, beat labels,
// separator.
std::vector<ResourceImage> ResourceBitmaps();

// All of them as table entries: bitmaps as packed DIBs (the separator with 16 colours), cursors as hotspot
// and a 32-bit picture with alpha, the menu and the dialog as their resource texts.
std::vector<BuiltResource> BuildResources();

// The text of SkinResources.cpp: the resources as byte tables and the table entries
// (content/SkinResources.h).
std::string SkinResourceSource();

} // namespace content
