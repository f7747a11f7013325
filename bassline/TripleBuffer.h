// TripleBuffer: hands the latest value from one writer thread to one reader thread without a lock and without
// either side ever waiting. Each side owns one of three slots; publishing and taking swap a slot with the one
// in the middle, so neither ever sees a value the other is still writing.
#pragma once

#include <array>
#include <atomic>

template <class T> class TripleBuffer {
  public:
    // Every slot starts as a copy of initial, and nothing is published yet.
    explicit TripleBuffer(const T& initial) : slots_{initial, initial, initial} {}
    TripleBuffer(const TripleBuffer&) = delete;
    TripleBuffer& operator=(const TripleBuffer&) = delete;

    // Writer: the slot to fill, then Publish. What it held is stale: fill it whole.
    T& Back() { return slots_[back_]; }
    // Writer: makes the filled slot the latest value; a value the reader has not taken yet is dropped.
    void Publish() { back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & kIndex; }

    // Reader: takes the latest value when one was published since the last take; answers whether it did.
    bool Take() {
        if ((middle_.load(std::memory_order_relaxed) & kFresh) == 0)
            return false;
        front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kIndex;
        return true;
    }
    // Reader: the value taken last (the initial value before any).
    const T& Front() const { return slots_[front_]; }

  private:
    static constexpr unsigned kIndex = 3;
    static constexpr unsigned kFresh = 4;

    std::array<T, 3> slots_;
    unsigned back_ = 0;                // the writer's
    std::atomic<unsigned> middle_ = 1; // the slot between them, with kFresh while it holds an untaken value
    unsigned front_ = 2;               // the reader's
};
