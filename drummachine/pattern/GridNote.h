// One note of the pattern editor: a note-on event paired with its note-off event in the pattern model's copy
// of the pattern, with the span and velocity the editor shows. Editor thread.
#pragma once

#include "DivoDavuza/PatternEvent.h"
#include "platform/types.h"

// Every note the editor writes lasts this many ticks, whatever the length of the note it was read from.
inline constexpr int kNoteLength = 24;
inline constexpr BYTE kDefaultNoteVelocity = 64;

// GridNote::flags
inline constexpr DWORD NOTE_SELECTED = 0x1;

// The editor flags word of a PatternEvent: 0 in the engine's buffer after every rebuild; a commit that keeps
// the selection marks the events of selected notes so that the rebuild selects them again; a deletion marks
// the events it removes.
inline constexpr WORD EVENT_FLAGS_NONE = 0;
inline constexpr WORD EVENT_FLAGS_KEEP_SELECTED = 0xFFFE;
inline constexpr WORD EVENT_FLAGS_DELETED = 0xFFFF;

struct GridNote {
    PatternEvent* noteOn = nullptr;  // into the model's array
    PatternEvent* noteOff = nullptr; // into the model's array
    DWORD flags = 0;                 // NOTE_SELECTED while the note is in the selection
    int start = -1;                  // ticks; -1 until known
    int end = -1;                    // ticks; -1 until known
    BYTE velocity = kDefaultNoteVelocity;

    bool IsSelected() const { return (flags & NOTE_SELECTED) != 0; }
};
