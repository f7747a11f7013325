// Drawing the progress bar of a render. Host thread.
#include "host/ProgressBar.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {
constexpr int kBarWidth = 40;
constexpr auto kDelay = std::chrono::seconds(1);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
} // namespace

// Whether standard error is a terminal is checked once, here; lastDraw_ starts at start_.
ProgressBar::ProgressBar(std::uint64_t total, double audioSeconds)
    : total_(total), audioSeconds_(audioSeconds), terminal_(isatty(STDERR_FILENO) == 1), start_(Clock::now()),
      lastDraw_(start_) {}

void ProgressBar::Update(std::uint64_t done) {
    if (!terminal_)
        return;
    const auto now = Clock::now();
    // Nothing is drawn in the first second, and after that at most every 100 ms: an update at 0.5
    // s is skipped, one at 1.0 s draws, and the next draw comes at 1.1 s or later.
    if (now - start_ < kDelay || now - lastDraw_ < kRedrawInterval)
        return;
    lastDraw_ = now;
    Draw(done);
}

void ProgressBar::Finish() {
    // When no bar was drawn (a short render or no terminal), standard error stays untouched.
    if (!shown_)
        return;
    Draw(total_);
    std::fputc('\n', stderr);
}

void ProgressBar::Draw(std::uint64_t done) {
    shown_ = true;
    // A total of 0 counts as complete, which avoids a division by zero.
    const double fraction = total_ > 0 ? double(done) / double(total_) : 1.0;
    const int filled = int(fraction * kBarWidth);
    std::string bar(std::size_t(filled), '#');
    bar.append(std::size_t(kBarWidth - filled), '.');
    // The carriage return brings each draw back over the last one. With 30 of 120 frames done, the
    // fraction is 0.25: 10 '#' and 30 '.', " 25%", and with 8 s of audio, "2.0 of 8.0 s".
    std::fprintf(stderr, "\r[%s] %3d%%  %.1f of %.1f s", bar.c_str(), int(fraction * 100.0),
                 fraction * audioSeconds_, audioSeconds_);
    std::fflush(stderr);
}
