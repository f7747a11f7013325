// The skin's pixel drawing: plain loops over an RGB array, smoothed shapes by 4 x 4 sampling per pixel.
#include "content/SkinImage.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

// Interpolates one channel linearly, then rounds to the nearest integer and clamps to 0..255, so
// an amount outside 0..1 extrapolates but still yields a valid byte; for example a = 0, b = 255,
// amount 0.5 gives 127.5, which rounds to 128.
std::uint8_t Channel(double a, double b, double amount) {
    return std::uint8_t(std::clamp(std::lround(a + (b - a) * amount), 0L, 255L));
}

// Paints every pixel of the bounds by the share of its 16 sample points that `inside` accepts.
template <typename Inside>
void Cover(SkinImage& image, double left, double top, double right, double bottom, Rgb colour,
           Inside inside) {
    // The bounds are rounded outward so that pixels only partly inside the shape's extent are
    // still sampled.
    const int x0 = int(std::floor(left)), y0 = int(std::floor(top));
    const int x1 = int(std::ceil(right)), y1 = int(std::ceil(bottom));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Samples a 4 x 4 grid at offsets 0.125, 0.375, 0.625 and 0.875 within the pixel, so
            // coverage runs in sixteenths.
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0) ? 1 : 0;
            // Pixels with no hits are left untouched, so the background around a shape inside its
            // bounds survives.
            if (hits > 0)
                image.Blend(x, y, colour, hits / 16.0);
        }
}

// The z component of (b - a) x (p - a): its sign tells which side of the line from a to b the
// point p lies on, and it is zero on the line itself.
double Cross(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

} // namespace

Rgb Mix(Rgb a, Rgb b, double amount) {
    return {Channel(a.r, b.r, amount), Channel(a.g, b.g, amount), Channel(a.b, b.b, amount)};
}

SkinImage::SkinImage(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height), fill) {}

// Row-major storage; any coordinate off the picture returns a default Rgb, which is black.
Rgb SkinImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {};
    return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

void SkinImage::Set(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = colour;
}

// Full coverage writes the colour directly and skips the mix, so opaque pixels never go through
// rounding.
void SkinImage::Blend(int x, int y, Rgb colour, double coverage) {
    Set(x, y, coverage >= 1.0 ? colour : Mix(At(x, y), colour, coverage));
}

// Right and bottom are exclusive, so an empty or inverted box draws nothing; pixels off the
// picture are dropped by Set.
void SkinImage::Fill(const Box& box, Rgb colour) {
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            Set(x, y, colour);
}

void SkinImage::FillGradient(const Box& box, Rgb top, Rgb bottom) {
    // Dividing by height - 1 makes the last row exactly the bottom colour; the max keeps a one-row
    // box from dividing by zero. For example, a height of 5 gives amounts 0, 0.25, 0.5, 0.75 and
    // 1.
    const int rows = std::max(1, box.Height() - 1);
    for (int y = box.top; y < box.bottom; ++y)
        Fill({box.left, y, box.right, y + 1}, Mix(top, bottom, double(y - box.top) / rows));
}

void SkinImage::Frame(const Box& box, Rgb colour) {
    Fill({box.left, box.top, box.right, box.top + 1}, colour);
    Fill({box.left, box.bottom - 1, box.right, box.bottom}, colour);
    Fill({box.left, box.top, box.left + 1, box.bottom}, colour);
    Fill({box.right - 1, box.top, box.right, box.bottom}, colour);
}

// Light goes down first on the top row and left column; the dark strips start one pixel in, so the
// top-right and bottom-left corners stay light and only the bottom-right corner is dark.
void SkinImage::Bevel(const Box& box, Rgb light, Rgb dark) {
    Fill({box.left, box.top, box.right, box.top + 1}, light);
    Fill({box.left, box.top, box.left + 1, box.bottom}, light);
    Fill({box.left + 1, box.bottom - 1, box.right, box.bottom}, dark);
    Fill({box.right - 1, box.top + 1, box.right, box.bottom}, dark);
}

void SkinImage::FillDisc(double cx, double cy, double r, Rgb colour) {
    Cover(*this, cx - r, cy - r, cx + r, cy + r, colour,
          [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
}

// Both edges are inclusive, so an inner radius equal to the outer still yields a thin ring of
// samples on the circle.
void SkinImage::Ring(double cx, double cy, double outer, double inner, Rgb colour) {
    Cover(*this, cx - outer, cy - outer, cx + outer, cy + outer, colour, [&](double x, double y) {
        const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= outer * outer && d >= inner * inner;
    });
}

// Each sample is projected onto the segment with t clamped to [0, 1], then tested against half the
// width; the clamping is what rounds the ends. A zero-length segment keeps t at 0 and draws a disc
// of half the width.
void SkinImage::Line(double x0, double y0, double x1, double y1, double width, Rgb colour) {
    const double half = width / 2.0;
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    Cover(*this, std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
          std::max(y0, y1) + half, colour, [&](double x, double y) {
              const double t =
                  length2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0) : 0;
              const double ex = x0 + t * dx - x, ey = y0 + t * dy - y;
              return ex * ex + ey * ey <= half * half;
          });
}

void SkinImage::FillTriangle(double x0, double y0, double x1, double y1, double x2, double y2, Rgb colour) {
    // Normalises the winding so the edge tests work whichever order the vertices come in: a point
    // is inside when it is on the same side of all three edges.
    const double turn = Cross(x0, y0, x1, y1, x2, y2) >= 0 ? 1.0 : -1.0;
    Cover(*this, std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}),
          std::max({y0, y1, y2}), colour, [&](double x, double y) {
              return turn * Cross(x0, y0, x1, y1, x, y) >= 0 && turn * Cross(x1, y1, x2, y2, x, y) >= 0 &&
                     turn * Cross(x2, y2, x0, y0, x, y) >= 0;
          });
}

// Source pixels outside the source read as black, and destination pixels outside this picture are
// dropped.
void SkinImage::CopyFrom(const SkinImage& source, const Box& part, int x, int y) {
    for (int row = 0; row < part.Height(); ++row)
        for (int column = 0; column < part.Width(); ++column)
            Set(x + column, y + row, source.At(part.left + column, part.top + row));
}

} // namespace content
