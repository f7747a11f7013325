// The engine's recorded notes: NoteNode, the doubly linked NoteList that holds them, and the list operations
// the MIDI message handler uses. Every caller holds the engine lock (or has raised the loading flag).
#pragma once

#include "platform/types.h"

struct Split;

inline constexpr int kNotePoolSize = 512;        // nodes per instance, all lists together
inline constexpr SHORT kNoVoice = -1;            // a node whose note started no voice
inline constexpr BYTE kNoteStatusBlocked = 0xFE; // marker of a note that a counter or cycle kept silent
inline constexpr BYTE kNoteStatusLayer = 0xFF;   // marker of a note that a layer kept silent
inline constexpr BYTE kNoteStatusFree = 0x00;    // a node on the free list

// The links of a node; the list's two end links are bare NoteLinks, so a node unlinks itself without its
// list.
struct NoteLink {
    NoteLink* next = nullptr;
    NoteLink* prev = nullptr;
};

// One recorded note (or marker).
struct NoteNode : NoteLink {
    BYTE channel = 0;     // MIDI channel of the note-on
    BYTE key = 0;         // key as received
    BYTE velocity = 0;    // velocity after the split's offset
    BYTE status = 0;      // 0x90 | output channel, kNoteStatusBlocked or kNoteStatusLayer; 0 while free
    BYTE outKey = 0;      // key given to the voice
    BYTE outVelocity = 0; // velocity given to the voice
    Split* split = nullptr;
    SHORT voice = kNoVoice; // voice started for the note
    DWORD voiceSerial = 0;  // start serial of that voice: a later note may be given the same voice number
    DWORD onTime = 0;       // timeGetTime at the note-on
};

// A list with two end links: walking from head.next along next reaches tail, whose next is null.
// Nodes belong to one engine's pool, so a copy of a list starts empty and assigning one empties the target
// (a copied split must not share, or later free, another split's nodes).
class NoteList {
  public:
    NoteList() { Clear(); }
    NoteList(const NoteList&) { Clear(); }
    NoteList& operator=(const NoteList&) {
        Clear();
        return *this;
    }

    // Forgets every node (the nodes themselves are not touched).
    void Clear() {
        head.next = &tail;
        head.prev = nullptr;
        tail.next = nullptr;
        tail.prev = &head;
    }
    bool IsEmpty() const { return head.next == &tail; }
    NoteNode* First() const { return IsEmpty() ? nullptr : static_cast<NoteNode*>(head.next); }
    // The node after node in this list, or null at the end.
    NoteNode* Next(const NoteNode* node) const {
        return node->next == &tail ? nullptr : static_cast<NoteNode*>(node->next);
    }

    NoteLink head;
    NoteLink tail;
};

void InitNoteList(NoteList& list);
void RemoveNote(NoteNode* node);
NoteNode* RemoveHeadNote(NoteList& list);
void AddTailNote(NoteList& list, NoteNode* node);
SHORT MaxHeldKey(const NoteList& list); // 0 for an empty list
SHORT MinHeldKey(const NoteList& list); // 127 for an empty list
NoteNode* FindNote(int key, int channel, const NoteList& list);
