// The hand-overs between the main thread's and the audio thread's copies of an instance's state.
#include "bassline/SynthStateBlock.h"

namespace {

// The fields the editor and a state load write: the pattern and the sound parameters.
void CopyEdits(const TSynthState& from, TSynthState& to) {
    to.notes = from.notes;
    to.gates = from.gates;
    to.slides = from.slides;
    to.accents = from.accents;
    to.cutoff = from.cutoff;
    to.envMod = from.envMod;
    to.resonance = from.resonance;
    to.accentLevel = from.accentLevel;
    to.filterAttackDamping = from.filterAttackDamping;
    to.decayTime = from.decayTime;
    to.waveform = from.waveform;
    to.tune = from.tune;
    to.driveMix = from.driveMix;
}

} // namespace

TSynthStateBlock::TSynthStateBlock(const TSynthState& state)
    : edited_(state), rendered_(state), toRender_(Versioned{state, 0}), fromRender_(Versioned{state, 0}) {
    live_.tune.store(state.tune, std::memory_order_relaxed);
    live_.driveMix.store(state.driveMix, std::memory_order_relaxed);
}

void TSynthStateBlock::PublishEdits() {
    live_.tune.store(edited_.tune, std::memory_order_relaxed);
    live_.driveMix.store(edited_.driveMix, std::memory_order_relaxed);
    // The whole of Edited() goes every time: while a whole state waits to be taken, it is still its voice.
    Versioned& back = toRender_.Back();
    back.state = edited_;
    back.wholeStates = wholeStatesHanded_;
    toRender_.Publish();
}

void TSynthStateBlock::PublishWholeState() {
    ++wholeStatesHanded_;
    PublishEdits();
}

TSynthState TSynthStateBlock::Current() {
    fromRender_.Take();
    const Versioned& rendered = fromRender_.Front();
    if (rendered.wholeStates != wholeStatesHanded_)
        return edited_;
    TSynthState current = rendered.state;
    CopyEdits(edited_, current);
    return current;
}

TSynthState& TSynthStateBlock::BeginBlock() {
    if (toRender_.Take()) {
        const Versioned& handed = toRender_.Front();
        if (handed.wholeStates != wholeStatesTaken_) {
            rendered_ = handed.state;
            wholeStatesTaken_ = handed.wholeStates;
        } else {
            CopyEdits(handed.state, rendered_);
        }
    }
    return rendered_;
}

void TSynthStateBlock::EndBlock() {
    Versioned& back = fromRender_.Back();
    back.state = rendered_;
    back.wholeStates = wholeStatesTaken_;
    fromRender_.Publish();
}
