// A plain RGB picture in memory and the few drawing operations the skin and the resource images are made
// with (fills, frames, bevels, discs, lines); make-content and the skin tests use it.
#pragma once

#include <cstdint>
#include <vector>

namespace content {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Left, top, right, bottom in pixels; right and bottom exclusive.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    Box Inset(int by) const { return {left + by, top + by, right - by, bottom - by}; }
    Box Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    friend bool operator==(const Box&, const Box&) = default;
};

// Mixes a into b: amount 0 gives a, 1 gives b.
Rgb Mix(Rgb a, Rgb b, double amount);

class SkinImage {
  public:
    SkinImage(int width, int height, Rgb fill = {});
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row 0 is the top row. Pixels outside the picture read as black and ignore writes.
    Rgb At(int x, int y) const;
    void Set(int x, int y, Rgb colour);
    void Blend(int x, int y, Rgb colour, double coverage);

    void Fill(const Box& box, Rgb colour);
    // Top colour to bottom colour.
    void FillGradient(const Box& box, Rgb top, Rgb bottom);
    // A one-pixel frame along the inside of the box.
    void Frame(const Box& box, Rgb colour);
    // A raised (light top-left, dark bottom-right) or, with the colours swapped, sunken edge.
    void Bevel(const Box& box, Rgb light, Rgb dark);
    // A disc of radius r around the point (cx, cy) in pixel units, edges smoothed.
    void FillDisc(double cx, double cy, double r, Rgb colour);
    void Ring(double cx, double cy, double outer, double inner, Rgb colour);
    // A line of the given width between two points, ends rounded, edges smoothed.
    void Line(double x0, double y0, double x1, double y1, double width, Rgb colour);
    // A solid triangle (used for the transport and arrow symbols).
    void FillTriangle(double x0, double y0, double x1, double y1, double x2, double y2, Rgb colour);
    // Copies a part of another picture to (x, y).
    void CopyFrom(const SkinImage& source, const Box& part, int x, int y);

  private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

} // namespace content
