// Region arithmetic: sets of pixels kept as banded rectangle lists, combined band by band.
#include <algorithm>
#include <cmath>

#include "gdi_objects.h"

namespace platform::gdi {

namespace {

// Half-open span [left, right) on one band.
struct Interval {
    LONG left;
    LONG right;
};
using Intervals = std::vector<Interval>;

// The x intervals of the rectangles that cover the whole band [top, bottom), merged.
Intervals IntervalsInBand(const RectList& rects, LONG top, LONG bottom) {
    // Band edges come from every rectangle's top and bottom, so any rectangle overlapping a band
    // covers all of it. That makes the full-cover test sufficient.
    Intervals result;
    for (const RECT& r : rects)
        if (r.top <= top && r.bottom >= bottom)
            result.push_back({r.left, r.right});
    std::sort(result.begin(), result.end(),
              [](const Interval& a, const Interval& b) { return a.left < b.left; });
    Intervals merged;
    for (const Interval& i : result) {
        // Touching intervals are joined as well as overlapping ones, because the test is <=. For
        // example, [0,5) and [5,8) become [0,8).
        if (!merged.empty() && i.left <= merged.back().right)
            merged.back().right = std::max(merged.back().right, i.right);
        else
            merged.push_back(i);
    }
    return merged;
}

bool Inside(const Intervals& intervals, LONG x) {
    for (const Interval& i : intervals)
        if (x >= i.left && x < i.right)
            return true;
    return false;
}

// Any unknown mode keeps a's membership, which is what RGN_COPY needs.
bool Apply(int mode, bool a, bool b) {
    switch (mode) {
    case RGN_AND:
        return a && b;
    case RGN_OR:
        return a || b;
    case RGN_XOR:
        return a != b;
    case RGN_DIFF:
        return a && !b;
    default:
        return a;
    }
}

// Cuts the line at every edge of both inputs. Membership is constant between consecutive cuts, so
// testing the left cut decides the whole slice. For example, a=[0,10), b=[5,15) with XOR gives
// cuts 0,5,10,15: [0,5) is kept, [5,10) is dropped because both cover it, and [10,15) is kept.
Intervals CombineIntervals(const Intervals& a, const Intervals& b, int mode) {
    std::vector<LONG> xs;
    for (const Interval& i : a)
        xs.insert(xs.end(), {i.left, i.right});
    for (const Interval& i : b)
        xs.insert(xs.end(), {i.left, i.right});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Intervals result;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        if (!Apply(mode, Inside(a, xs[k]), Inside(b, xs[k])))
            continue;
        // A kept slice that starts where the previous kept one ended extends it. This keeps the
        // output merged.
        if (!result.empty() && result.back().right == xs[k])
            result.back().right = xs[k + 1];
        else
            result.push_back({xs[k], xs[k + 1]});
    }
    return result;
}

bool SameIntervals(const Intervals& a, const Intervals& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].left != b[i].left || a[i].right != b[i].right)
            return false;
    return true;
}

// Builds a banded list from bands of intervals, joining equal neighbouring bands.
class BandBuilder {
  public:
    void Add(LONG top, LONG bottom, const Intervals& intervals) {
        if (intervals.empty())
            return;
        // The previous band's rectangles are the last intervals.size() entries, because Add pushes
        // one per interval. They are stretched down instead of new rows being added. An empty band
        // is skipped above, so a gap makes lastBottom_ differ from top and stops the join.
        if (!lastIntervals_.empty() && lastBottom_ == top && SameIntervals(lastIntervals_, intervals)) {
            for (std::size_t i = rects_.size() - intervals.size(); i < rects_.size(); ++i)
                rects_[i].bottom = bottom;
            lastBottom_ = bottom;
            return;
        }
        for (const Interval& i : intervals)
            rects_.push_back({i.left, top, i.right, bottom});
        lastIntervals_ = intervals;
        lastBottom_ = bottom;
    }
    RectList Take() { return std::move(rects_); }

  private:
    RectList rects_;
    Intervals lastIntervals_;
    LONG lastBottom_ = 0;
};

} // namespace

// The y edges of both lists split the plane into bands. Each band is combined as x intervals, so
// the result comes out sorted by top and then left, with equal neighbouring bands merged. Every
// band rescans both full lists.
RectList CombineRects(const RectList& a, const RectList& b, int mode) {
    // Copy returns a unchanged, without rebanding.
    if (mode == RGN_COPY)
        return a;
    std::vector<LONG> ys;
    for (const RECT& r : a)
        ys.insert(ys.end(), {r.top, r.bottom});
    for (const RECT& r : b)
        ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    BandBuilder builder;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const Intervals ia = IntervalsInBand(a, ys[k], ys[k + 1]);
        const Intervals ib = IntervalsInBand(b, ys[k], ys[k + 1]);
        builder.Add(ys[k], ys[k + 1], CombineIntervals(ia, ib, mode));
    }
    return builder.Take();
}

RectList RectsFromRect(const RECT& rect) {
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return {};
    return {rect};
}

// Builds one-pixel rows. A row is kept when its pixel centre y+0.5 lies inside the ellipse. The
// span runs from the first column whose centre is at or after cx-half to one past the last column
// at or before cx+half. For the box 0,0,4,4, row 0 gives dy=-0.75, half≈1.32, left=ceil(0.18)=1
// and right=floor(2.82)+1=3, so columns 1 and 2.
RectList EllipseRects(const RECT& box) {
    const LONG width = box.right - box.left, height = box.bottom - box.top;
    if (width <= 0 || height <= 0)
        return {};
    BandBuilder builder;
    const double a = width / 2.0, b = height / 2.0;
    const double cx = box.left + a, cy = box.top + b;
    for (LONG y = box.top; y < box.bottom; ++y) {
        // Pixel centres inside the ellipse.
        const double dy = (y + 0.5 - cy) / b;
        const double inside = 1.0 - dy * dy;
        if (inside < 0)
            continue;
        const double half = a * std::sqrt(inside);
        const LONG left = static_cast<LONG>(std::ceil(cx - half - 0.5));
        const LONG right = static_cast<LONG>(std::floor(cx + half - 0.5)) + 1;
        // Equal neighbouring rows are merged by the builder, so the middle of a wide ellipse
        // becomes one tall rectangle.
        if (right > left)
            builder.Add(y, y + 1, {{std::max(left, box.left), std::min(right, box.right)}});
    }
    return builder.Take();
}

// The bounds are seeded from the first rectangle, so no sentinel values are involved.
RECT BoundsOf(const RectList& rects) {
    if (rects.empty())
        return {0, 0, 0, 0};
    RECT bounds = rects.front();
    for (const RECT& r : rects) {
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    return bounds;
}

// A region that is a single rectangle is simple; anything more is complex.
int RegionType(const RectList& rects) {
    if (rects.empty())
        return NULLREGION;
    return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Every rectangle moves by the same amount, so band order and merging stay intact.
void OffsetRects(RectList& rects, int dx, int dy) {
    for (RECT& r : rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

bool RectsContain(const RectList& rects, int x, int y) {
    for (const RECT& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// The region is registered so that LookupObject can later resolve the returned handle to it.
HRGN NewRegion(RectList rects) {
    auto* region = new Region;
    region->rects = std::move(rects);
    RegisterObject(region);
    return region;
}

} // namespace

// Swapped corners are put in order first. A zero-width or zero-height result gives an empty
// region.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return NewRegion(RectsFromRect(
        {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)}));
}

HRGN CreateRectRgnIndirect(LPCRECT rect) {
    if (rect == nullptr)
        return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// The box is used as given; an inverted box yields an empty region.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return NewRegion(EllipseRects({left, top, right, bottom}));
}

int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode) {
    Region* d = LookupObject<Region>(destination);
    Region* ra = LookupObject<Region>(a);
    // For RGN_COPY, b is never looked up, so it may be null.
    Region* rb = mode == RGN_COPY ? ra : LookupObject<Region>(b);
    if (d == nullptr || ra == nullptr || rb == nullptr || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // The new list is fully built before it is assigned, so destination may be the same region as
    // a or b.
    d->rects = CombineRects(ra->rects, rb->rects, mode);
    return RegionType(d->rects);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    Region* r = LookupObject<Region>(region);
    if (r == nullptr)
        return FALSE;
    // Unlike CreateRectRgn, corners are not reordered here; an inverted rectangle leaves the
    // region empty.
    r->rects = RectsFromRect({left, top, right, bottom});
    return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
    Region* r = LookupObject<Region>(region);
    if (r == nullptr)
        return ERROR;
    OffsetRects(r->rects, dx, dy);
    return RegionType(r->rects);
}

int GetRgnBox(HRGN region, LPRECT box) {
    Region* r = LookupObject<Region>(region);
    if (r == nullptr || box == nullptr)
        return ERROR;
    *box = BoundsOf(r->rects);
    return RegionType(r->rects);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    Region* r = LookupObject<Region>(region);
    return r != nullptr && RectsContain(r->rects, x, y);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    Region* ra = LookupObject<Region>(a);
    Region* rb = LookupObject<Region>(b);
    if (ra == nullptr || rb == nullptr)
        return FALSE;
    // Compares pixel sets, not lists: the XOR is empty exactly when both cover the same pixels.
    // Differently split lists can therefore compare equal.
    return CombineRects(ra->rects, rb->rects, RGN_XOR).empty();
}
