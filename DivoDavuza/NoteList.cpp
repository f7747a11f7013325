// The note-list operations of the MIDI message handler. No allocation: nodes come from the engine's pool.
#include "DivoDavuza/NoteList.h"

void InitNoteList(NoteList& list) {
    list.Clear();
}

// Unlinks through the node's own links, so the list is not needed; the node must be on a list,
// because both neighbours are dereferenced. Its links are nulled afterwards.
void RemoveNote(NoteNode* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = nullptr;
    node->prev = nullptr;
}

NoteNode* RemoveHeadNote(NoteList& list) {
    NoteNode* node = list.First();
    if (node != nullptr)
        RemoveNote(node);
    return node;
}

void AddTailNote(NoteList& list, NoteNode* node) {
    // The last real node, or the head link when the list is empty; the node goes between it and
    // the tail link.
    NoteLink* last = list.tail.prev;
    node->prev = last;
    node->next = &list.tail;
    last->next = node;
    list.tail.prev = node;
}

SHORT MaxHeldKey(const NoteList& list) {
    // Starting at 0 makes an empty list answer 0.
    SHORT highest = 0;
    for (const NoteNode* node = list.First(); node != nullptr; node = list.Next(node))
        if (node->key > highest)
            highest = node->key;
    return highest;
}

SHORT MinHeldKey(const NoteList& list) {
    // Starting at 127 makes an empty list answer 127, and keys above 127 never lower it.
    SHORT lowest = 127;
    for (const NoteNode* node = list.First(); node != nullptr; node = list.Next(node))
        if (node->key < lowest)
            lowest = node->key;
    return lowest;
}

// Walks from the head, so with tail insertion the oldest matching note is found first.
NoteNode* FindNote(int key, int channel, const NoteList& list) {
    for (NoteNode* node = list.First(); node != nullptr; node = list.Next(node))
        if (node->key == key && node->channel == channel)
            return node;
    return nullptr;
}
