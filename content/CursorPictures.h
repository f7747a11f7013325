// Cursor resources drawn by our own code: each is a drawing made twice, once in its colours and once as its
// mask, and written as the hotspot and a 32 x 32 picture with alpha. Shared by both instruments' resources.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "content/SkinImage.h"

namespace content {

inline constexpr int kCursorSize = 32;

// A cursor: a dark outline drawn first, a light body over it, transparent around them.
struct CursorPicture {
    int hotspotX, hotspotY;
    std::function<void(SkinImage&, Rgb outline, Rgb body)> draw;
};

// The resource bytes of a cursor, in the format the platform's resource table documents.
std::vector<std::uint8_t> CursorBytes(const CursorPicture& cursor);

// The drawings, hotspots included.
CursorPicture CrosshairCursor();
CursorPicture PointingHandCursor();
CursorPicture GrabbingHandCursor();
CursorPicture PencilCursor();
CursorPicture ArrowCursor();
// Double arrows across and up and down, as for dragging a value sideways or a knob up and down.
CursorPicture SideToSideCursor();
CursorPicture UpAndDownCursor();

} // namespace content
