// The persistent state of one drum-machine instance: setup info, the 16 splits, the setup file's path and
// name, the pattern sequencer and the note lists with their pool. It lives in the instance block; the engine
// lays it out and initialises it but does not own it.
#pragma once

#include "DivoDavuza/NoteList.h"
#include "DivoDavuza/PatternSequencer.h"
#include "DivoDavuza/SetupInfo.h"
#include "DivoDavuza/Split.h"
#include "platform/types.h"

struct SetupState {
    SetupInfo info;
    Split splits[kMaxSplits];
    DWORD setupNumber = 0;         // formatted into the default split names
    char setupPath[MAX_PATH] = {}; // the setup file last loaded or saved
    char setupName[MAX_PATH] = {}; // its file name and extension
    PatternSequencer sequencer;
    NoteList freeList;            // nodes of the pool not in use
    NoteList activeList;          // recorded notes and markers, in recording order
    NoteNode* notePool = nullptr; // kNotePoolSize nodes, owned by the engine
    NoteNode* poolEnd = nullptr;  // one past the last node
    WORD freeCount = 0;           // nodes on the free list
};
