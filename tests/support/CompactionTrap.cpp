#include "tests/support/CompactionTrap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "runtime/Application.h"
#include "runtime/MemoryManager.h"
#include "runtime/WordSize.h"

namespace {
constexpr intptr_t kWord = static_cast<intptr_t>(ObjectRuntime::kWordSize);
// Room the spare hole keeps beyond the victim, enough to stay a block of its own.
constexpr intptr_t kSpareSlack = 12 * kWord;

intptr_t roundUp(size_t n) {
    return static_cast<intptr_t>((n + kWord - 1) & ~static_cast<size_t>(kWord - 1));
}
}  // namespace

CompactionTrap::CompactionTrap(size_t request)
    : m_heap(Application::instance()->m_movableHeap), m_filler(nullptr) {
    // The second hole is one word short of what the request needs. The first
    // is as small as a block can be, so that the request's block, which
    // starts there, covers the victim's old place: the allocation zeroes it,
    // and whatever still read the victim there reads zeros.
    const intptr_t needed = m_heap->headerSize() + roundUp(request);
    m_holeData = static_cast<size_t>(needed - kWord - m_heap->headerSize());
    m_firstHole = m_heap->alloc(static_cast<size_t>(kWord));
}

void CompactionTrap::victimMade(const void* victim) {
    ASSERT_TRUE(m_heap->contains(victim)) << "the victim is not in the movable heap";
    intptr_t size;
    memcpy(&size, static_cast<const unsigned char*>(victim) - m_heap->headerSize(), sizeof size);
    const intptr_t victimBlock = -size;
    void* secondHole = m_heap->alloc(m_holeData);
    ASSERT_EQ(m_heap->freeBlockCount(), 1) << "the heap must be unfragmented for the trap";
    const intptr_t spare = victimBlock + kSpareSlack;
    ASSERT_LT(spare, static_cast<intptr_t>(m_holeData) + m_heap->headerSize())
        << "the victim is too large for the request";
    const intptr_t tail = m_heap->heapSize() - m_heap->heapUsed();
    m_filler = m_heap->alloc(static_cast<size_t>(tail - spare - m_heap->headerSize()));
    ASSERT_EQ(m_heap->heapSize() - m_heap->heapUsed(), spare);
    m_heap->free(m_firstHole);
    m_heap->free(secondHole);
    m_firstHole = nullptr;
    MemoryManager::setWorldStopped(true);
}

CompactionTrap::~CompactionTrap() {
    MemoryManager::setWorldStopped(false);
    if (m_firstHole) m_heap->free(m_firstHole);
    if (m_filler) m_heap->free(m_filler);
}
