// The note pool of an instance: 512 nodes in one block, all on the free list after set-up.
// No lock at open; the loaders empty the lists under the engine lock.
#include <new>

#include "DivoDavuza/DivoDavuza.h"
#include "platform/msgbox.h"

namespace {

// Forgets every recorded note: the nodes stay where they are and belong to no list.
void ClearNoteLists(SetupState& setup) {
    InitNoteList(setup.freeList);
    InitNoteList(setup.activeList);
    for (Split& split : setup.splits)
        InitNoteList(split.heldList);
}

} // namespace

int DivoDavuza::InitNoteLists() {
    return AllocNotePool(); // which empties every list first
}

int DivoDavuza::AllocNotePool() {
    // An earlier pool is taken again, so that emptying the lists allocates nothing; none of its nodes may
    // stay on a list.
    ClearNoteLists(*setup);
    setup->freeCount = 0;
    if (setup->notePool == nullptr)
        setup->notePool = new (std::nothrow) NoteNode[kNotePoolSize]();
    if (setup->notePool == nullptr) {
        MessageBoxA(nullptr, "Not enough memory to allocate", "DivoDavuza", MB_OK);
        return 0;
    }
    setup->poolEnd = setup->notePool + kNotePoolSize;
    for (NoteNode* node = setup->notePool; node != setup->poolEnd; ++node) {
        *node = NoteNode{};
        AddTailNote(setup->freeList, node);
        ++setup->freeCount;
    }
    return 1;
}

void DivoDavuza::FreeNotePool() {
    ClearNoteLists(*setup);
    delete[] setup->notePool;
    setup->notePool = nullptr;
    setup->poolEnd = nullptr;
    setup->freeCount = 0;
}
