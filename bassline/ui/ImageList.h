// TImageList: pictures of one size, drawn by index (the editor's button images). Used on the editor's thread.
#pragma once

#include "bassline/ui/BitmapCanvas.h"

#include <vector>

class TImageList {
  public:
    TImageList(int width, int height) : width_(width), height_(height) {}
    // Adds a picture; it must have the list's size.
    void Add(TBitmapCanvas picture) { images_.push_back(std::move(picture)); }
    // Draws image 'index' at (x, y); nothing for an index outside the list.
    void Draw(HDC target, int x, int y, int index) const {
        if (index >= 0 && index < Count())
            images_[static_cast<std::size_t>(index)].DrawTo(target, x, y);
    }
    int Count() const { return static_cast<int>(images_.size()); }
    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    int width_, height_;
    std::vector<TBitmapCanvas> images_;
};
