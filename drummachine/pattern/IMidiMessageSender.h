// What the pattern model needs of the instance controller: a way to sound and release notes at once while the
// transport plays. The controller implements it by passing the message to the engine under the engine lock.
// Editor thread; the model never calls it while it holds the sequencer lock.
#pragma once

#include "platform/types.h"

class IMidiMessageSender {
  public:
    virtual ~IMidiMessageSender() = default;
    // A MIDI short message: status | key << 8 | velocity << 16.
    virtual void SendMidiMessage(DWORD message) = 0;
};
