// TSynthStateBlock: one bassline instance, the block the host holds in lpInstance. The host's audio thread
// renders while its main thread (host requests, the editor) edits, loads and saves, so each side works on its
// own copy of the TSynthState and the two meet only in lock-free hand-overs: the edits go to the render,
// which takes them at its next block; the render gives back its state after every block for the main thread
// to read.
#pragma once

#include "bassline/SynthEngine.h"
#include "bassline/SynthLiveParameters.h"
#include "bassline/SynthSnapshot.h"
#include "bassline/TripleBuffer.h"

#include <cstdint>

// The size reported to the host in cbInstance; the host only stores it.
inline constexpr int kInstanceBlockSize = 2752;

class TSynthStateBlock {
  public:
    // Both sides start from state.
    explicit TSynthStateBlock(const TSynthState& state);
    TSynthStateBlock(const TSynthStateBlock&) = delete;
    TSynthStateBlock& operator=(const TSynthStateBlock&) = delete;

    // ---- Main thread

    // The state the editor edits and the host's requests write; its voice fields are those of the last open
    // or load. Changes reach the render only through PublishEdits or PublishWholeState.
    TSynthState& Edited() { return edited_; }
    // Hands the pattern and parameters of Edited() to the render: they take effect at its next block, the
    // tune at its next step and the drive amount at once.
    void PublishEdits();
    // Hands the whole of Edited(), voice included, to the render, which goes on from it at its next block
    // (after an open or a load has pre-rendered it).
    void PublishWholeState();
    // The instance as it stands: the render's state after its last block, with the edits made since; Edited()
    // itself while a whole state handed over has not been taken yet.
    TSynthState Current();

    // The image last packed for saving or last read from the host's stream.
    TSynthSnapshot snapshot{};

    // ---- Audio thread

    // Takes what was handed over since the last block and answers the render's own state for this block.
    TSynthState& BeginBlock();
    // Gives the state back for Current() once the block is rendered.
    void EndBlock();
    const SynthLiveParameters& Live() const { return live_; }

  private:
    // A state with the count of whole states the main thread had handed over when it was written.
    struct Versioned {
        TSynthState state;
        std::uint32_t wholeStates;
    };

    // Main thread's.
    TSynthState edited_;
    std::uint32_t wholeStatesHanded_ = 0;
    // Audio thread's.
    TSynthState rendered_;
    std::uint32_t wholeStatesTaken_ = 0;

    TripleBuffer<Versioned> toRender_;
    TripleBuffer<Versioned> fromRender_;
    SynthLiveParameters live_;
};
