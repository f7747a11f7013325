// Rectangle helpers; right and bottom edges are exclusive.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/gdi.h"

namespace {

// An edge moved past the 32-bit range stops at its end instead of coming round at the other.
LONG Moved(LONG edge, std::int64_t by) {
    // The sum is formed in 64 bits so it cannot wrap before clamping. For example, an edge at
    // 2147483600 moved by 100 stops at 2147483647 instead of turning negative.
    return LONG(std::clamp<std::int64_t>(edge + by, std::numeric_limits<LONG>::min(),
                                         std::numeric_limits<LONG>::max()));
}

} // namespace

// A null rectangle returns FALSE without writing anything. The edges are stored as given, so left
// may end up greater than right.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (rect == nullptr)
        return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT destination, LPCRECT source) {
    if (destination == nullptr || source == nullptr)
        return FALSE;
    *destination = *source;
    return TRUE;
}

// A null pointer counts as empty. Because right and bottom are exclusive, {5, 0, 5, 10} holds no
// pixels and is also empty.
BOOL IsRectEmpty(LPCRECT rect) {
    return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top;
}

// Rectangles that do not overlap give an all-zero destination and FALSE. For example, {0,0,10,10}
// and {10,0,20,10} meet at left 10 and right 10, which is empty.
BOOL IntersectRect(LPRECT destination, LPCRECT a, LPCRECT b) {
    if (destination == nullptr || a == nullptr || b == nullptr)
        return FALSE;
    const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *destination = {0, 0, 0, 0};
        return FALSE;
    }
    *destination = r;
    return TRUE;
}

// An empty input is ignored rather than allowed to stretch the bounds towards its coordinates. The
// return value tells whether the result holds any pixels.
BOOL UnionRect(LPRECT destination, LPCRECT a, LPCRECT b) {
    if (destination == nullptr || a == nullptr || b == nullptr)
        return FALSE;
    if (IsRectEmpty(a)) {
        *destination = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
    } else if (IsRectEmpty(b)) {
        *destination = *a;
    } else {
        *destination = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                        std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(destination);
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (rect == nullptr)
        return FALSE;
    rect->left = Moved(rect->left, dx);
    rect->right = Moved(rect->right, dx);
    rect->top = Moved(rect->top, dy);
    rect->bottom = Moved(rect->bottom, dy);
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (rect == nullptr)
        return FALSE;
    // Left and top move outward by the negated amount. The negation is done in 64 bits so that dx
    // equal to INT_MIN cannot overflow. A negative dx shrinks the rectangle and may leave it
    // empty; edges are never swapped back into order.
    rect->left = Moved(rect->left, -std::int64_t(dx));
    rect->right = Moved(rect->right, dx);
    rect->top = Moved(rect->top, -std::int64_t(dy));
    rect->bottom = Moved(rect->bottom, dy);
    return TRUE;
}

BOOL PtInRect(LPCRECT rect, POINT point) {
    return rect != nullptr && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

BOOL EqualRect(LPCRECT a, LPCRECT b) {
    return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}
