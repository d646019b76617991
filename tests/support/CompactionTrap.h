// Lays out the running application's movable heap so that one coming
// allocation fits only after compaction has moved a chosen block, the
// "victim": a small hole, the victim, a second hole, a filler up to a spare
// hole that can take the victim. Neither hole alone holds the request; both
// with the victim's place between them do, and the request's block then
// covers that place. The world counts as stopped (so the heap may compact)
// until the trap goes.
#pragma once

#include <cstddef>

class MemoryManager;

class CompactionTrap {
public:
    // request: the byte count of the allocation that must compact. Make the
    // victim right after constructing the trap.
    explicit CompactionTrap(size_t request);
    ~CompactionTrap();
    CompactionTrap(const CompactionTrap&) = delete;
    CompactionTrap& operator=(const CompactionTrap&) = delete;

    // Call with the victim block's data address once it exists (its owner
    // recorded, as every movable block of an object is).
    void victimMade(const void* victim);

private:
    MemoryManager* m_heap;
    size_t m_holeData;
    void* m_firstHole;
    void* m_filler;
};
