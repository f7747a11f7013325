// The render command's progress bar on standard error: drawn only when standard error is a terminal, and only
// once the render has run for a second. Host thread.
#pragma once

#include <chrono>
#include <cstdint>

class ProgressBar {
  public:
    // `total` frames make `audioSeconds` of sound.
    ProgressBar(std::uint64_t total, double audioSeconds);
    // Cheap to call per block; redraws at most ten times a second.
    void Update(std::uint64_t done);
    // Draws the full bar and ends its line, when the bar was shown.
    void Finish();

  private:
    void Draw(std::uint64_t done);

    using Clock = std::chrono::steady_clock;
    std::uint64_t total_;
    double audioSeconds_;
    bool terminal_;
    bool shown_ = false;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};
